#ifndef LUSYSTEMMVC_H
#define LUSYSTEMMVC_H

#include <QImage>
#include <QStringList>

#include "mvc/basic/LuBasicController.h"
#include "qtx/LuTimerDateTime.h"

class QLuImgReaderThread;

// The system model's controller: when the model handler hands the system model the focus
// it shows the screen saver the user chose (single picture, slide show, analog or digital
// clock) and then puts the panel into standby; the first operation ends either. It also
// takes the system model's data points: proximity, day/night and the bus's date and time.
class QLuSystemController : public QLuBasicController
{
    Q_OBJECT
public:
    enum enState_t {
        enStateNormal = 0,
        enStateScreenSaverSinglePic = 1,
        enStateScreenSaverSlideShow = 2,
        enStateScreenSaverAnalogClock = 3,
        enStateScreenSaverDigitalClock = 4,
        enStateStandby = 5,
        enStatePendingStandby = 6
    };
    Q_ENUM(enState_t)

    explicit QLuSystemController(QObject* parent);
    ~QLuSystemController() override;

    bool doCustomLuEvent(QLuEvent* pEvent) override;
    QVariant& doValue(int key, QVariant& v, Selector_t sel) const override;
    QVariant& doValueChain(int key, QVariant& v, Selector_t sel) const override;
    void updatedDataByModel(int key) override;
    enView_t enGetView() const override;
    void SetFocus(bool flag, QLuBasicModel* pFrom) override;
    void ClearFocus(QLuBasicModel* pTo) override;
    void setState(int) override { }
    void TimeChanged(int change) override;

    enState_t enGetState() const { return m_enState; }
    // A picture has been read and waits for the slide time.
    bool boNextImageReady() const { return m_boNextImageReady; }
    // A picture has been asked for and its result has not come yet.
    bool boReadPending() const { return m_boReadPending; }
    void enterStandby();
    // Asks the reader for the picture that comes next.
    void nextFile();
    void showNextImage();

    // The pictures of a folder as the slide show takes them: plain, visible files named
    // *.bmp, *.png or *.jpg in any letter case, by name, as full paths.
    static QStringList strLstPictureFiles(const QString& folder);

public slots:
    void loadedImage(QImage image);
    void loadingImageFailed();
    void leaveStandby();

private slots:
    void slideTimeOver();
    void goStandby();
    void updateClock();

private:
    int iSysInt(int key) const;
    bool boSysFlag(int key) const;
    QLuImgReaderThread* pNewReader();
    // Whatever the reader still delivers belongs to an earlier start: it is let go.
    void dropPendingRead();
    // A result that was already posted when its reader was let go.
    bool boFromOldReader() const;
    void startLiveTimer();
    void startSlideTimer();
    bool boClockShowsSeconds() const;
    // The clock saver's repaints: every second with seconds, else at each change of the
    // minute, so that the minute shown is never older than the minute that runs.
    void startClockUpdateTimer();
    // The screen saver shows pictures: immediate reads are worth making.
    bool boPicturesRun() const;
    // Reads in a row that failed; a whole pass of them waits for the next slide time.
    int iPassLength() const;
    bool boPassFailed() const { return m_iFailedReads >= iPassLength(); }
    void applyBusTime(const QDateTime& value);
    void applyBusDate(const QDate& value);
    // False, with its record, when a newer date/time value already waits.
    bool boNewestDateTimeEvent() const;

    enState_t m_enState;
    QStringList m_strLstFiles;
    u16_t m_u16FileIndex;
    QLuTimer m_LiveTimer;
    QLuTimer m_ClockUpdateTimer;
    QLuTimer m_BacklightOnDelayTimer;
    // Held by pointer: a rebuild of the models may drop the controller while a picture decodes.
    QLuImgReaderThread* m_pImgReaderThread;
    bool m_boReadPending;
    QLuTimer m_SlideTimer;
    bool m_boSlideTimeOver;
    QImage m_CurrentImage;
    QImage m_NextImage;
    bool m_boNextImageReady;
    int m_iFailedReads;
};

#endif
