#ifndef LUIMGREADERTHREAD_H
#define LUIMGREADERTHREAD_H

#include <QImage>
#include <QMutex>
#include <QSize>
#include <QString>
#include <QWaitCondition>

#include <atomic>

#include "qtx/LuReleasableThread.h"

// Reads the screen saver's pictures outside the GUI thread: loads the file, shrinks it to
// the picture view and, when asked, dithers and clips it for the display. One request at a
// time; a newer request interrupts the one being prepared. The owner lets go of it with
// QLuReleasableThread::release, never with delete.
class QLuImgReaderThread : public QLuReleasableThread
{
    Q_OBJECT
public:
    QLuImgReaderThread();

    // GUI thread: returns at once; the result comes through one of the two signals.
    void readImage(const QString& file, const QSize& size, bool dither, bool clip);
    // Loads and prepares one picture; null when it could not be read or was interrupted.
    QImage doReadImage(const QString& file, const QSize& size, bool dither, bool clip);

signals:
    void sigImageReadReady(QImage image);
    void sigImageReadFailed();

protected:
    ~QLuImgReaderThread() override = default;
    void run() override;
    void requestStop() override;

private:
    bool boInterrupted() const { return m_boRestart || m_boAbort; }

    QMutex m_Mutex;
    QWaitCondition m_Condition;
    // Tested once per row by the dither and clip loops, without the mutex.
    std::atomic<bool> m_boRestart;
    std::atomic<bool> m_boAbort;
    QString m_strFile;
    QSize m_Size;
    bool m_boDither;
    bool m_boClip;
};

#endif
