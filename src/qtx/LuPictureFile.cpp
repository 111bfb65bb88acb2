#include "qtx/LuPictureFile.h"

#include <QFile>
#include <QImageReader>

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// What the row-by-row PNG decoder works with. Only plain data lives across libpng's long
// jump back to the decoder when it gives up; its message is kept here.
struct sPngInput_t
{
    std::FILE* pFile = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    char szError[200] = {};
};

struct sPngHeader_t
{
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool boInterlaced = false;
    bool boAlpha = false;
    size_t rowBytes = 0;
};

void pngError(png_structp png, png_const_charp message)
{
    auto* pIn = static_cast<sPngInput_t*>(png_get_error_ptr(png));
    std::snprintf(pIn->szError, sizeof pIn->szError, "%s", message);
    png_longjmp(png, 1);
}

// Qt's reader is silent about what it can still read; so is this one.
void pngWarning(png_structp, png_const_charp) { }

// Reads the header and has libpng give every row as 8-bit red, green, blue and alpha.
bool boReadPngHeader(sPngInput_t& in, sPngHeader_t& header)
{
    if (setjmp(png_jmpbuf(in.png)) != 0)
        return false;
    png_init_io(in.png, in.pFile);
    png_read_info(in.png, in.info);
    int depth = 0;
    int colour = 0;
    int interlace = 0;
    png_get_IHDR(in.png, in.info, &header.width, &header.height, &depth, &colour, &interlace, nullptr, nullptr);
    header.boInterlaced = interlace != PNG_INTERLACE_NONE;
    header.boAlpha = (colour & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(in.png, in.info, PNG_INFO_tRNS) != 0;
    // Colour tables and grey below 8 bits to 8-bit channels, a transparent colour to alpha.
    png_set_expand(in.png);
    png_set_scale_16(in.png);
    png_set_gray_to_rgb(in.png);
    png_set_filler(in.png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(in.png, in.info);
    header.rowBytes = png_get_rowbytes(in.png, in.info);
    return true;
}

// Decodes the rows in their order into one row buffer; each row that a row of the shrunk
// picture takes its pixels from (pSourceRow, increasing) is sampled into it at the columns
// pSourceColumn, the others are dropped. Ends after the last row the picture needs, or false
// when stopped answers true before a row or libpng gives up.
bool boReadPngRows(sPngInput_t& in, png_uint_32 height, png_bytep pRow, uchar* pOut, qsizetype outBytesPerLine,
                   const int* pSourceColumn, int outWidth, const int* pSourceRow, int outHeight, bool boAlpha,
                   const std::function<bool()>* pStopped)
{
    if (setjmp(png_jmpbuf(in.png)) != 0)
        return false;
    int next = 0;
    for (png_uint_32 y = 0; y < height && next < outHeight; ++y) {
        if ((*pStopped)())
            return false;
        png_read_row(in.png, pRow, nullptr);
        if (png_uint_32(pSourceRow[next]) != y)
            continue;
        QRgb* pDst = reinterpret_cast<QRgb*>(pOut + next * outBytesPerLine);
        for (int x = 0; x < outWidth; ++x) {
            const png_bytep p = pRow + 4 * pSourceColumn[x];
            pDst[x] = qRgba(p[0], p[1], p[2], boAlpha ? p[3] : 0xFF);
        }
        ++next;
    }
    return true;
}

// The source line of each of n lines shrunk from full: the one under the middle of it.
std::vector<int> sourceLines(int n, int full)
{
    std::vector<int> lines(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        lines[size_t(i)] = int((2 * qint64(i) + 1) * full / (2 * qint64(n)));
    return lines;
}

// Qt's PNG reader decodes the whole picture before it can be shrunk: a photo of 48 MP takes
// 192 MB that way. Here the rows come one after the other through one row buffer into the
// shrunk picture. An interlaced file holds its rows in seven passes over the whole picture:
// boRowByRow false, it is left to the whole decode.
QImage readPngShrunk(const QString& file, const QSize& area, const std::function<bool()>& stopped, bool& boRowByRow,
                     QString& reason)
{
    boRowByRow = true;
    sPngInput_t in;
    in.pFile = std::fopen(QFile::encodeName(file).constData(), "rb");
    if (!in.pFile) {
        reason = QString::fromLocal8Bit(std::strerror(errno));
        return QImage();
    }
    in.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &in, pngError, pngWarning);
    in.info = in.png ? png_create_info_struct(in.png) : nullptr;
    QImage image;
    sPngHeader_t header;
    if (!in.info) {
        reason = QStringLiteral("no memory for the PNG decoder");
    } else if (!boReadPngHeader(in, header)) {
        reason = QString::fromLatin1(in.szError);
    } else if (header.boInterlaced) {
        boRowByRow = false;
    } else {
        // libpng refuses sides beyond a million pixels.
        const QSize full(int(header.width), int(header.height));
        const QSize target = full.width() > area.width() || full.height() > area.height()
            ? full.scaled(area, Qt::KeepAspectRatio).expandedTo(QSize(1, 1))
            : full;
        image = QImage(target, header.boAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        std::vector<png_byte> row(header.rowBytes);
        const std::vector<int> columns = sourceLines(target.width(), full.width());
        const std::vector<int> rows = sourceLines(target.height(), full.height());
        if (image.isNull()) {
            reason =
                QStringLiteral("no memory for a picture of %1 x %2 pixels").arg(target.width()).arg(target.height());
        } else if (!boReadPngRows(in, header.height, row.data(), image.bits(), image.bytesPerLine(), columns.data(),
                                  target.width(), rows.data(), target.height(), header.boAlpha, &stopped)) {
            // Empty when it was stopped.
            reason = QString::fromLatin1(in.szError);
            image = QImage();
        }
    }
    png_destroy_read_struct(&in.png, &in.info, nullptr);
    std::fclose(in.pFile);
    return image;
}

} // namespace

QImage shrunkToFit(const QImage& image, const QSize& area)
{
    if (image.width() > area.width() || image.height() > area.height())
        return image.scaled(area, Qt::KeepAspectRatio, Qt::FastTransformation);
    return image;
}

QImage readShrunkToFit(const QString& file, const QSize& area, const std::function<bool()>& stopped, QString& reason)
{
    reason.clear();
    QImageReader reader(file);
    const QSize full = reader.size();
    const bool boLarger = full.width() > area.width() || full.height() > area.height();
    if (boLarger && reader.format() == "png") {
        bool boRowByRow = true;
        const QImage image = readPngShrunk(file, area, stopped, boRowByRow, reason);
        if (boRowByRow)
            return image;
    }
    if (boLarger && reader.format() == "jpeg") {
        // The JPEG decoder reduces while it decodes. The size shrunkToFit would give; a line of
        // a picture keeps at least one pixel.
        reader.setScaledSize(full.scaled(area, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
        // What the decoder's reduction leaves is shrunk nearest pixel, fast, as shrunkToFit does.
        reader.setQuality(0);
    } else if (full.isValid()) {
        // The other readers decode the whole picture, four bytes a pixel, before it is shrunk.
        const qint64 mb = (qint64(full.width()) * full.height() * 4 + (1 << 20) - 1) >> 20;
        if (mb > cPictureDecodeLimitMB) {
            reason = QStringLiteral("%1 x %2 pixels take %3 MB to decode, more than the limit of %4 MB")
                         .arg(full.width())
                         .arg(full.height())
                         .arg(mb)
                         .arg(cPictureDecodeLimitMB);
            return QImage();
        }
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        reason = reader.errorString();
        return image;
    }
    return shrunkToFit(image, area);
}
