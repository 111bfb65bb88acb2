#ifndef LUPICPREVIEWSUBCONTROLLER_H
#define LUPICPREVIEWSUBCONTROLLER_H

#include <QImage>
#include <QMutex>
#include <QSize>
#include <QString>

#include <atomic>

#include "mvc/sub/LuSubController.h"
#include "qtx/LuReleasableThread.h"

// Loads one chosen picture off the GUI thread and fits it twice: to the screen saver's
// picture view (the copy that is stored) and to the preview area. One request per object:
// a newer choice gets a thread of its own, so it starts at once while an abandoned load
// still decodes. The owner lets go of it with QLuReleasableThread::release.
class QLuSinglePicLoaderThread : public QLuReleasableThread
{
    Q_OBJECT
public:
    QLuSinglePicLoaderThread();

    // GUI thread, once per object: returns at once; the result comes through one of the signals.
    void readImage(const QString& file, const QSize& saveSize, const QSize& previewSize);

signals:
    void sigImageReadReady(QImage preview, QImage save);
    void sigImageReadFailed();

protected:
    ~QLuSinglePicLoaderThread() override = default;
    void run() override;
    // The decode itself is not interrupted; an abandoned load skips the fitting.
    void requestStop() override;

private:
    QMutex m_Mutex;
    QString m_strFile;
    QSize m_SaveSize;
    QSize m_PreviewSize;
    std::atomic<bool> m_boAbort;
};

// The preview of the chosen single picture in the picture message view, with an Ok and a
// cancel button; Ok stores the picture where the single-picture screen saver reads it.
class QLuPicPreviewSubController : public QLuSubController
{
    Q_OBJECT
public:
    QLuPicPreviewSubController(QObject* master, int parentKey);
    ~QLuPicPreviewSubController() override;

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    enView_t enGetView() const override;
    void activate() override;
    // Abandons a load that still runs: its result is never shown.
    void deactivate() override;

    // Starts loading the newest choice at once; an older load still running is abandoned.
    void startPreview(const QString& path, const QSize& saveSize, const QSize& previewSize);
    // Writes the loaded picture as a bitmap at the single picture's place. The old picture
    // is replaced only by a completely written new one.
    void copySinglePic();

public slots:
    void loadedPreviewImage(QImage preview, QImage save);
    void loadingPreviewImageFailed();

private:
    void abandonLoad();

    int m_iSelectedButton;
    QLuSinglePicLoaderThread* m_pSinglePicLoaderThread;
    // Counts the requests: a result that a queued call still delivers after its load was
    // abandoned belongs to an older one and is dropped.
    u32_t m_u32Request;
    QImage m_PreviewImage;
    QImage m_SaveImage;
    bool m_boLoaded;
    bool m_boFailed;
};

#endif
