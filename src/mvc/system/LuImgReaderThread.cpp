#include "mvc/system/LuImgReaderThread.h"

#include <QMutexLocker>

#include "qtx/LuPictureFile.h"
#include "util/LuLog.h"

namespace {
// The display's colour depth: 4 bits of red, 5 of green, 4 of blue.
enum : int { cMaskRed = 0xF0, cMaskGreen = 0xF8, cMaskBlue = 0xF0 };

QRgb quantised(QRgb p)
{
    return qRgb(qRed(p) & cMaskRed, qGreen(p) & cMaskGreen, qBlue(p) & cMaskBlue);
}

int withError(int channel, int error, int weight)
{
    return qBound(0, channel + (weight * error + 8) / 16, 255);
}

// Adds its share of a quantised pixel's error to a neighbour.
void diffuse(QRgb& neighbour, QRgb original, QRgb written, int weight)
{
    neighbour = qRgb(withError(qRed(neighbour), qRed(original) - qRed(written), weight),
                     withError(qGreen(neighbour), qGreen(original) - qGreen(written), weight),
                     withError(qBlue(neighbour), qBlue(original) - qBlue(written), weight));
}
}

QLuImgReaderThread::QLuImgReaderThread()
    : QLuReleasableThread("ImgRd")
    , m_boRestart(false)
    , m_boAbort(false)
    , m_boDither(false)
    , m_boClip(false)
{ }

void QLuImgReaderThread::readImage(const QString& file, const QSize& size, bool dither, bool clip)
{
    LU_LOG(enLogItemPixmap, enLogModeVerbose,
           QStringLiteral("ImageReaderThread::readImage: init loading pix '%1'").arg(file));
    QMutexLocker lock(&m_Mutex);
    m_strFile = file;
    m_Size = size;
    m_boDither = dither;
    m_boClip = clip;
    if (isRunning()) {
        m_boRestart = true;
        m_Condition.wakeOne();
    } else {
        start(QThread::LowPriority);
    }
}

void QLuImgReaderThread::requestStop()
{
    QMutexLocker lock(&m_Mutex);
    m_boAbort = true;
    m_Condition.wakeAll();
}

void QLuImgReaderThread::run()
{
    while (!m_boAbort) {
        m_Mutex.lock();
        const QString file = m_strFile;
        const QSize size = m_Size;
        const bool dither = m_boDither;
        const bool clip = m_boClip;
        m_Mutex.unlock();

        const QImage image = doReadImage(file, size, dither, clip);
        if (!boInterrupted() && !image.isNull())
            emit sigImageReadReady(image);

        QMutexLocker lock(&m_Mutex);
        // A wake-up without a request would read the same picture again.
        while (!boInterrupted())
            m_Condition.wait(&m_Mutex);
        m_boRestart = false;
    }
}

QImage QLuImgReaderThread::doReadImage(const QString& file, const QSize& size, bool dither, bool clip)
{
    LU_LOG(enLogItemPixmap, enLogModeVerbose, QStringLiteral("ImageReaderThread: read image, file: '%1'").arg(file));
    QString reason;
    QImage image = readShrunkToFit(
        file, size, [this] { return boInterrupted(); }, reason);
    // A newer request or the end stops a long decode; the picture given up has not failed.
    if (image.isNull() && boInterrupted()) {
        LU_LOG(enLogItemPixmap, enLogModeVerbose,
               QStringLiteral("ImageReaderThread: load interrupted, pix: '%1'").arg(file));
        return QImage();
    }
    if (image.isNull()) {
        LU_LOG(enLogItemPixmap, enLogModeError,
               QStringLiteral("ImageReaderThread: can NOT load pix '%1' (%2)").arg(file, reason));
        // The failure of a request that a newer one replaced must not make the owner skip
        // the newer one.
        if (!boInterrupted())
            emit sigImageReadFailed();
        return QImage();
    }
    // The loops below work on colours: on a picture with a colour table they would write
    // colours where indexes belong.
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);

    const int w = image.width();
    const int h = image.height();
    if (dither) {
        for (int y = 0; y < h - 1 && !boInterrupted(); ++y) {
            QRgb* pRow = reinterpret_cast<QRgb*>(image.scanLine(y));
            QRgb* pNext = reinterpret_cast<QRgb*>(image.scanLine(y + 1));
            for (int x = 1; x < w - 1; ++x) {
                const QRgb original = pRow[x];
                const QRgb written = quantised(original);
                pRow[x] = written;
                diffuse(pRow[x + 1], original, written, 7);
                diffuse(pNext[x - 1], original, written, 3);
                diffuse(pNext[x], original, written, 5);
                diffuse(pNext[x + 1], original, written, 1);
            }
        }
    }
    if (clip) {
        for (int y = 0; y < h && !boInterrupted(); ++y) {
            QRgb* pRow = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < w; ++x)
                pRow[x] = quantised(pRow[x]);
        }
    }
    if (boInterrupted()) {
        LU_LOG(enLogItemPixmap, enLogModeVerbose,
               QStringLiteral("ImageReaderThread: load interrupted, pix: '%1'").arg(file));
        return QImage();
    }
    LU_LOG(enLogItemPixmap, enLogModeVerbose, QStringLiteral("ImageReaderThread: loaded pix: '%1'").arg(file));
    return image;
}
