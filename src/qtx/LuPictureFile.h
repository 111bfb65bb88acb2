#ifndef LUPICTUREFILE_H
#define LUPICTUREFILE_H

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

// The most a picture file may take to decode when its decoder cannot shrink it while it
// reads: a photo of a camera is decoded into the size of the screen, never at its own size.
inline constexpr int cPictureDecodeLimitMB = 32;

// A picture larger than the area, shrunk into it with its aspect ratio kept (nearest
// pixel, fast); one that fits stays as it is, never enlarged.
QImage shrunkToFit(const QImage& image, const QSize& area);

// The picture of the file (BMP, PNG, JPEG), shrunk into the area as shrunkToFit does, decoded
// with bounded memory: JPEG and PNG shrink while they are read, other pictures are decoded
// whole only within cPictureDecodeLimitMB. Null when the file cannot be read; reason then
// tells why. A PNG photo takes long: its decode asks stopped after each row and ends with a
// null picture (and an empty reason) once it answers true.
QImage readShrunkToFit(const QString& file, const QSize& area, const std::function<bool()>& stopped, QString& reason);

#endif
