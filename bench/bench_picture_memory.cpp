// The memory a photo takes while it is decoded into the picture view's 320 x 240: the process's
// peak resident size during the decode above its size before, for PNG photos of 30, 48 and
// 80 MP in true colour and JPEG photos of the same sizes, as the screen saver and the single
// picture's preview read them. The files are written at run time, row by row. Prints figures;
// asserts nothing. Under the sanitizer build the figures hold its bookkeeping too.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "qtx/LuPictureFile.h"

namespace {
const QSize cViewSize(320, 240);

// A field of /proc/self/status in kB.
long statusKb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLong();
    return -1;
}

// Sets the peak resident size back to the present one.
bool boResetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// A sky from blue to orange with a little noise, as a photo has: 8-bit RGB, one row in memory.
bool boWritePng(const QString& file, int w, int h)
{
    std::FILE* pFile = std::fopen(QFile::encodeName(file).constData(), "wb");
    if (!pFile)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_byte> row(size_t(w) * 3);
    bool boOk = false;
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, pFile);
        png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, 1);
        png_write_info(png, info);
        quint32 v = 1;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                v = v * 1664525u + 1013904223u;
                const int d = int(v >> 29) - 4;
                row[size_t(x) * 3] = png_byte(qBound(0, 30 + 220 * x / w + d, 255));
                row[size_t(x) * 3 + 1] = png_byte(qBound(0, 80 + 110 * y / h + d, 255));
                row[size_t(x) * 3 + 2] = png_byte(qBound(0, 170 - 50 * y / h + d, 255));
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, info);
        boOk = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(pFile) == 0 && boOk;
}

// The same sky from a picture of one bit per pixel, which the JPEG writer converts row by row.
bool boWriteJpeg(const QString& file, int w, int h)
{
    QImage image(w, h, QImage::Format_Mono);
    image.setColorTable({qRgb(30, 80, 170), qRgb(250, 190, 120)});
    image.fill(0);
    for (int y = h / 2; y < h; ++y)
        std::memset(image.scanLine(y), 0xFF, size_t(image.bytesPerLine()));
    return image.save(file, "JPEG", 90);
}

void measure(const QString& file, const char* what)
{
    boResetPeak();
    const long before = statusKb("VmRSS");
    QElapsedTimer clock;
    clock.start();
    QString reason;
    const QImage image = readShrunkToFit(
        file, cViewSize, [] { return false; }, reason);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    const long peak = statusKb("VmHWM");
    if (image.isNull()) {
        std::printf("%s: not read (%s)\n", what, qPrintable(reason));
        return;
    }
    std::printf("%s -> %dx%d: peak %.1f MB above the %.1f MB before, %.0f ms\n", what, image.width(), image.height(),
                double(peak - before) / 1024.0, double(before) / 1024.0, ms);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir dir;
    if (!boResetPeak())
        std::printf("the peak resident size cannot be set back here: each figure is the peak so far\n");
    const struct
    {
        const char* name;
        int w;
        int h;
    } sizes[] = {{"30 MP", 6336, 4752}, {"48 MP", 8000, 6000}, {"80 MP", 10000, 8000}};
    for (const auto& s : sizes) {
        const QString png = dir.filePath(QStringLiteral("photo.png"));
        const QString jpeg = dir.filePath(QStringLiteral("photo.jpg"));
        if (!boWritePng(png, s.w, s.h) || !boWriteJpeg(jpeg, s.w, s.h)) {
            std::printf("%s: cannot write the photos\n", s.name);
            return 1;
        }
        measure(png, qPrintable(QStringLiteral("PNG %1 (%2x%3)").arg(QLatin1String(s.name)).arg(s.w).arg(s.h)));
        measure(jpeg, qPrintable(QStringLiteral("JPEG %1 (%2x%3)").arg(QLatin1String(s.name)).arg(s.w).arg(s.h)));
        QFile::remove(png);
        QFile::remove(jpeg);
    }
    return 0;
}
