#include "mvc/system/LuImgReaderThread.h"

#include <QMutexLocker>

#include "util/LuLog.h"

namespace {
int clampedAdd(int channel, int error, int weight)
{
    return qBound(0, channel + (weight * error + 8) / 16, 255);
}

// Adds the weighted error of one quantised pixel to a neighbour.
void diffuse(QImage& image, int x, int y, int eR, int eG, int eB, int weight)
{
    const QRgb p = image.pixel(x, y);
    image.setPixel(
        x, y,
        qRgb(clampedAdd(qRed(p), eR, weight), clampedAdd(qGreen(p), eG, weight), clampedAdd(qBlue(p), eB, weight)));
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
        if (!boInterrupted())
            m_Condition.wait(&m_Mutex);
        m_boRestart = false;
    }
}

QImage QLuImgReaderThread::doReadImage(const QString& file, const QSize& size, bool dither, bool clip)
{
    LU_LOG(enLogItemPixmap, enLogModeVerbose, QStringLiteral("ImageReaderThread: read image, file: '%1'").arg(file));
    QImage image(file);
    if (image.isNull()) {
        LU_LOG(enLogItemPixmap, enLogModeError, QStringLiteral("ImageReaderThread: can NOT load pix '%1'").arg(file));
        emit sigImageReadFailed();
        return QImage();
    }
    if (image.width() > size.width() || image.height() > size.height())
        image = image.scaled(size, Qt::KeepAspectRatio, Qt::FastTransformation);
    // setPixel on an indexed picture takes an index, not a colour.
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);

    const int w = image.width();
    const int h = image.height();
    if (dither) {
        for (int y = 0; y < h - 1 && !boInterrupted(); ++y) {
            for (int x = 1; x < w - 1; ++x) {
                const QRgb p = image.pixel(x, y);
                const int r = qRed(p), g = qGreen(p), b = qBlue(p);
                const int R = r & 0xF0, G = g & 0xF8, B = b & 0xF0;
                image.setPixel(x, y, qRgb(R, G, B));
                const int eR = r - R, eG = g - G, eB = b - B;
                diffuse(image, x + 1, y, eR, eG, eB, 7);
                diffuse(image, x - 1, y + 1, eR, eG, eB, 3);
                diffuse(image, x, y + 1, eR, eG, eB, 5);
                diffuse(image, x + 1, y + 1, eR, eG, eB, 1);
            }
        }
    }
    if (clip) {
        for (int y = 0; y < h && !boInterrupted(); ++y) {
            QRgb* pRow = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < w; ++x)
                pRow[x] = qRgb(qRed(pRow[x]) & 0xF0, qGreen(pRow[x]) & 0xF8, qBlue(pRow[x]) & 0xF0);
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
