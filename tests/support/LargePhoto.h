#ifndef LARGEPHOTO_H
#define LARGEPHOTO_H

#include <QImage>
#include <QSize>
#include <QString>

// A photo of the given size written as a file of the format (JPEG, PNG, BMP) at run time:
// grey, with a white quarter at the top left that shows its orientation in any reduction.
// Made from a picture of one bit per pixel, so that even one of 80 MP takes 10 MB while it is
// written (the PNG and BMP writers write its rows as they stand); its large areas of one
// colour keep the file small.
inline bool boWriteLargePhoto(const QString& file, const QSize& size, const char* format = "JPEG")
{
    QImage image(size, QImage::Format_Mono);
    image.setColorTable({qRgb(0x80, 0x80, 0x80), qRgb(0xFF, 0xFF, 0xFF)});
    image.fill(0);
    for (int y = 0; y < size.height() / 4; ++y) {
        for (int x = 0; x < size.width() / 4; ++x)
            image.setPixel(x, y, 1);
    }
    return image.save(file, format);
}

// The photo's grey, as a JPEG decoder gives it back: within a few steps of each channel.
inline bool boPhotoGrey(QRgb pixel)
{
    return qAbs(qRed(pixel) - 0x80) <= 4 && qAbs(qGreen(pixel) - 0x80) <= 4 && qAbs(qBlue(pixel) - 0x80) <= 4;
}

inline bool boPhotoWhite(QRgb pixel)
{
    return qRed(pixel) >= 0xFB && qGreen(pixel) >= 0xFB && qBlue(pixel) >= 0xFB;
}

#endif
