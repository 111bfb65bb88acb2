/*
 * Runs the panel's idle states: a screen saver with pictures or a clock, then standby, then back
 * to normal. SetFocus picks the state from the configured mode and starts the timers, goStandby
 * darkens the display when the live timer ends, and ClearFocus stops the timers and, after
 * standby, brings the light back with a delay. Pictures are read ahead by a reader thread, whose
 * results meet the slide timer in loadedImage and slideTimeOver. updatedDataByModel carries bus
 * values for proximity, day or night, time and date into the model.
 */
#include "mvc/system/LuSystemMVC.h"

#include <QDir>

#include "core/LuMvcServices.h"
#include "ipc/events/LuDataPointEvents.h"
#include "ipc/events/LuGuiEvents.h"
#include "mvc/basic/LuBasicModel.h"
#include "mvc/basic/LuMvcProtocol.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/handler/LuStandbyView.h"
#include "mvc/handler/LuViewHandler.h"
#include "mvc/system/LuDateTimeSetup.h"
#include "mvc/system/LuImgReaderThread.h"
#include "mvc/system/LuSystemModel.h"
#include "mvc/view/LuBasicView.h"
#include "util/LuLog.h"
#include "util/LuValueKeys.h"

namespace {
enum : int { cClockWithSecondsMs = 1000, cMinuteMs = 60000 };
// These numbers have to match the indexes under which the system model creates its data points and
// subscribes this controller to them.
enum : int { cDptProximity = 1, cDptDayNight = 2, cDptTime = 3, cDptDate = 4 };

// Bus times this close to midnight are not taken: the date could be the wrong one.
const QTime cFirstBusTime(0, 1, 0);
// The limits themselves still pass: 00:01:00 and 23:59:00 are taken, 00:00:59 and 23:59:01 are
// not.
const QTime cLastBusTime(23, 59, 0);

bool boPictureState(int state)
{
    return state == QLuSystemController::enStateScreenSaverSinglePic
        || state == QLuSystemController::enStateScreenSaverSlideShow;
}

bool boClockState(int state)
{
    return state == QLuSystemController::enStateScreenSaverAnalogClock
        || state == QLuSystemController::enStateScreenSaverDigitalClock;
}

// The result lies between 1 and 60000: at 12:34:56.250 it is 60000 - 56250 = 3750, and exactly on
// a minute it is a whole minute.
int iMsToNextMinute()
{
    const QTime now = QLuTimerHandler::currentTime();
    return cMinuteMs - (now.second() * 1000 + now.msec());
}
}

QLuSystemController::QLuSystemController(QObject* parent)
    : QLuBasicController(parent)
    , m_enState(enStateNormal)
    , m_u16FileIndex(0)
    , m_LiveTimer(QStringLiteral("LiveTimer"), this)
    , m_ClockUpdateTimer(QStringLiteral("ClockUpdateTimer"), this)
    , m_BacklightOnDelayTimer(QStringLiteral("BacklightOnDelayTimer"), this)
    , m_pImgReaderThread(pNewReader())
    , m_boReadPending(false)
    , m_SlideTimer(QStringLiteral("SlideTimer"), this)
    , m_boSlideTimeOver(false)
    , m_boNextImageReady(false)
    , m_iFailedReads(0)
{
    m_LiveTimer.setSingleShot(true);
    m_BacklightOnDelayTimer.setSingleShot(true);
    m_SlideTimer.setSingleShot(true);
    // A coarse timer may fire up to 5 % early, which would repaint a clock seconds before its
    // minute changes.
    m_ClockUpdateTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_LiveTimer, &QLuTimer::timeout, this, &QLuSystemController::goStandby);
    connect(&m_ClockUpdateTimer, &QLuTimer::timeout, this, &QLuSystemController::updateClock);
    connect(&m_BacklightOnDelayTimer, &QLuTimer::timeout, this, &QLuSystemController::leaveStandby);
    connect(&m_SlideTimer, &QLuTimer::timeout, this, &QLuSystemController::slideTimeOver);
}

// Each reader is wired to the same two slots, so after a change of reader the old one's results
// can still arrive; boFromOldReader tells them apart. The reader gets no parent and has to be
// released, as dropPendingRead and the destructor do.
QLuImgReaderThread* QLuSystemController::pNewReader()
{
    auto* pReader = new QLuImgReaderThread;
    connect(pReader, &QLuImgReaderThread::sigImageReadReady, this, &QLuSystemController::loadedImage);
    connect(pReader, &QLuImgReaderThread::sigImageReadFailed, this, &QLuSystemController::loadingImageFailed);
    return pReader;
}

void QLuSystemController::dropPendingRead()
{
    if (!m_boReadPending)
        return;
    // The new one first, so that it never has the address of the old one, whose results
    // may still be on their way.
    QLuImgReaderThread* pOld = m_pImgReaderThread;
    m_pImgReaderThread = pNewReader();
    QLuReleasableThread::release(pOld);
    m_boReadPending = false;
}

QLuSystemController::~QLuSystemController()
{
    QLuReleasableThread::release(m_pImgReaderThread);
    m_pImgReaderThread = nullptr;
}

// A key that nobody answers leaves the variant invalid, which reads as 0 here and as false in
// boSysFlag.
int QLuSystemController::iSysInt(int key) const
{
    QVariant v;
    return value(key, v, cNoSelector, true).toInt();
}

bool QLuSystemController::boSysFlag(int key) const
{
    QVariant v;
    return value(key, v, cNoSelector, true).toBool();
}

// Returns full paths in sorted order, so that the slide show's sequence is repeatable. The sort is
// case-sensitive and puts "B.png" before "a.png". A slash is added only if the folder does not end
// with one, and a folder without matching files gives an empty list.
QStringList QLuSystemController::strLstPictureFiles(const QString& folder)
{
    QDir dir(folder);
    QStringList names = dir.entryList({QStringLiteral("*.bmp"), QStringLiteral("*.png"), QStringLiteral("*.jpg")},
                                      QDir::Files, QDir::Unsorted);
    names.sort(Qt::CaseSensitive);
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    for (QString& name : names)
        name.prepend(prefix);
    return names;
}

enView_t QLuSystemController::enGetView() const
{
    switch (m_enState) {
    case enStateScreenSaverSinglePic:
    case enStateScreenSaverSlideShow:
        return enViewScreenSaverPic;
    case enStateScreenSaverAnalogClock:
        return enViewScreenSaverAnalogClock;
    case enStateScreenSaverDigitalClock:
        return enViewScreenSaverDigitalClock;
    case enStateStandby:
        return QLuViewHandler::enViewStandby;
    default:
        return enViewNone;
    }
}

QVariant& QLuSystemController::doValue(int key, QVariant& v, Selector_t) const
{
    switch (key) {
    case enKeySaverPicFile: {
        const int mode = iSysInt(enSysKeyScreenSaverMode);
        if (mode == QLuSystemModel::enScreenSaverModeSinglePic) {
            QVariant folder;
            QVariant name;
            v = value(enSysKeySinglePicPath, folder, cNoSelector, true).toString() + QLatin1Char('/')
                + value(enSysKeySinglePicName, name, cNoSelector, true).toString();
        } else if (mode == QLuSystemModel::enScreenSaverModeSlideShow) {
            // An index outside the list gives an empty string, and nextFile then starts no read.
            v = m_strLstFiles.value(m_u16FileIndex);
        }
        break;
    }
    case enKeySaverPicImage:
        v = m_CurrentImage;
        break;
    default:
        break;
    }
    return v;
}

// Own values come first, then the base class. Validity decides: an empty file name or a null image
// is still a valid variant and is not asked for again further up.
QVariant& QLuSystemController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuSystemController::doValue(key, v, sel);
    if (!v.isValid())
        QLuBasicController::doValueChain(key, v, sel);
    return v;
}

// With a delay of 0 the timer is not started, and the screen saver does not turn into standby by
// itself.
void QLuSystemController::startLiveTimer()
{
    const uint delay = uint(iSysInt(enSysKeyStandbyDelay));
    if (delay != 0)
        m_LiveTimer.start(int(delay));
}

// Starts the configured screen saver. The mode is cast straight to the state, so the modes from
// single picture to digital clock must keep the same numbers as the matching states. With another
// mode the method goes straight on to goStandby.
void QLuSystemController::SetFocus(bool, QLuBasicModel*)
{
    const int mode = iSysInt(enSysKeyScreenSaverMode);
    m_enState = mode >= enStateScreenSaverSinglePic && mode <= enStateScreenSaverDigitalClock ? enState_t(mode)
                                                                                              : enStateStandby;
    QVariant language;
    // Selector 1 makes the model install the language and not just record it, so the display
    // returns to the system language.
    setVal(enSysKeyLanguage, value(enSysKeySysLanguage, language, cNoSelector, true), 1, true);
    // Without a current picture, loadedImage shows the first one that arrives instead of waiting
    // for the slide time.
    m_CurrentImage = QImage();
    m_NextImage = QImage();
    m_boNextImageReady = false;
    m_boSlideTimeOver = false;
    // Recorded before the standby delay starts, so that the record never stands later than
    // the moment that delay counts from.
    if (m_enState != enStateStandby)
        LU_LOG(enLogItemController, enLogModeSpare,
               QStringLiteral("start screen saver (mode: %1)")
                   .arg(QString::fromLatin1(EnumValToKey(staticMetaObject, "enState_t", m_enState))));

    switch (m_enState) {
    case enStateScreenSaverSinglePic:
    case enStateScreenSaverSlideShow: {
        QVariant folder;
        m_strLstFiles = strLstPictureFiles(value(enSysKeyPicturePath, folder, cNoSelector, true).toString());
        m_u16FileIndex = 0;
        m_iFailedReads = 0;
        // A failure of a read asked for before would count against this start's pass.
        dropPendingRead();
        startLiveTimer();
        if (m_strLstFiles.isEmpty())
            m_SlideTimer.stop();
        else
            m_SlideTimer.start(iSysInt(enSysKeySlideTime));
        // Called even with an empty list, because the single picture comes from a path of its own
        // and not from this list.
        nextFile();
        break;
    }
    case enStateScreenSaverAnalogClock:
    case enStateScreenSaverDigitalClock:
        startClockUpdateTimer();
        startLiveTimer();
        break;
    default:
        goStandby();
        return;
    }
}

// While the backlight flag is set, standby is only noted as pending, and updatedDataByModel tries
// again at the next proximity value. That branch returns before the timers are stopped, so a slide
// show goes on meanwhile.
void QLuSystemController::goStandby()
{
    if (boSysFlag(enSysKeyBacklightOn)) {
        m_enState = enStatePendingStandby;
        return;
    }
    // enGetView() answers from m_enState, so the state changes before the view is linked and
    // shown.
    m_enState = enStateStandby;
    m_SlideTimer.stop();
    m_LiveTimer.stop();
    m_ClockUpdateTimer.stop();
    QLuMvcServices* pServices = LuMvcProtocol::pServices();
    if (pServices) {
        pServices->linkAndShow(this, enGetActiveView());
        // An analog clock on the standby view needs ticks of its own, so the timer stopped above
        // starts again with one second.
        if (qobject_cast<QLuStandbyView*>(pServices->pGetView(enGetActiveView()))
            && QLuStandbyView::config().u8DisplayMode == QLuStandbyView::enDisplayModeAnalogClock)
            m_ClockUpdateTimer.start(cClockWithSecondsMs);
    }
    enterStandby();
}

// Sets the light to 0; the way back is updateBacklight() in leaveStandby.
void QLuSystemController::enterStandby()
{
    if (QLuSystemModel* pSystem = qobject_cast<QLuSystemModel*>(pGetModel()))
        pSystem->boSetBacklightValue(0);
    LU_LOG(enLogItemAppl, enLogModeSpare, "enter standby");
}

// Turning the knob or releasing the knob or menu key ends the screen saver. Other events, presses
// included, return without effect, so a click acts once, at its release.
bool QLuSystemController::doCustomLuEvent(QLuEvent* pEvent)
{
    const int type = int(pEvent->type());
    switch (type) {
    case QLuEvent::EV_GuiOperationRotateLeft:
    case QLuEvent::EV_GuiOperationRotateRight:
    case QLuEvent::EV_GuiOperationReleaseKnob:
    case QLuEvent::EV_GuiOperationReleaseMenu:
        break;
    default:
        return true;
    }
    QLuMvcServices* pServices = LuMvcProtocol::pServices();
    if (m_enState >= enStateScreenSaverSinglePic && m_enState <= enStateStandby) {
        // Posted now, handled once the focus is home: the click that ended the screen saver
        // also operates the start function.
        if (type == QLuEvent::EV_GuiOperationReleaseKnob && pServices
            && pServices->pGetSpecialModel(QLuModelHandler::enSpecialModelPrimary)) {
            postEventToApplication(new QLuGuiOperationPressKnobEvent);
            postEventToApplication(new QLuGuiOperationReleaseKnobEvent(0));
        }
    } else {
        LU_LOG(enLogItemDevError, enLogModeError,
               QStringLiteral("DEV_ERROR: event in wrong state %1 (%2)")
                   .arg(int(m_enState))
                   .arg(QString::fromLatin1(EnumValToKey(staticMetaObject, "enState_t", m_enState))));
    }
    if (pServices)
        pServices->focusHome(true, true);
    return true;
}

// The old state is remembered because only standby has set the light to 0 and needs the delayed
// return. Going to normal also makes boPicturesRun() false, so a read that finishes later does not
// start another one.
void QLuSystemController::ClearFocus(QLuBasicModel* pTo)
{
    QLuBasicController::ClearFocus(pTo);
    const enState_t old = m_enState;
    m_enState = enStateNormal;
    m_SlideTimer.stop();
    m_LiveTimer.stop();
    m_ClockUpdateTimer.stop();
    m_BacklightOnDelayTimer.stop();
    if (old == enStateStandby) {
        const int delay = iSysInt(enSysKeyBacklightOnDelay);
        // Recorded first: the record's stamp then never stands later than the delay's start.
        LU_LOG(enLogItemBackLight, enLogModeVerbose, QStringLiteral("iBacklightOnDelay started %1").arg(delay));
        m_BacklightOnDelayTimer.start(delay);
    }
}

void QLuSystemController::leaveStandby()
{
    LU_LOG(enLogItemBackLight, enLogModeVerbose, "iBacklightOnDelay over");
    if (QLuSystemModel* pSystem = qobject_cast<QLuSystemModel*>(pGetModel()))
        pSystem->updateBacklight();
    LU_LOG(enLogItemAppl, enLogModeSpare, "Backlight On Delay over; leave standby");
}

bool QLuSystemController::boClockShowsSeconds() const
{
    return boSysFlag(m_enState == enStateScreenSaverAnalogClock ? enSysKeyAnalogClockWithSeconds
                                                                : enSysKeyDigitalClockWithSeconds);
}

// With seconds the timer ticks every 1000 ms. Without them it first runs only to the next full
// minute: started at 10:15:40.000, it fires after 20 s.
void QLuSystemController::startClockUpdateTimer()
{
    m_ClockUpdateTimer.start(boClockShowsSeconds() ? int(cClockWithSecondsMs) : iMsToNextMinute());
}

// In standby boClockState() is false, so a standby clock keeps the interval goStandby gave it.
void QLuSystemController::updateClock()
{
    const enView_t id = enGetActiveView();
    if (id != enViewNone)
        updateViewData(-1, id);
    // Each minute is counted from the clock anew: the first one is short, and a tick that came
    // early or a set clock would otherwise keep the repaints off the change of the minute.
    if (boClockState(m_enState) && !boClockShowsSeconds())
        startClockUpdateTimer();
}

void QLuSystemController::TimeChanged(int)
{
    // The clock shows the new time at once, and the minute changes elsewhere than the running
    // timer, which measures the old clock's minute, would have it.
    if (boClockState(m_enState))
        updateClock();
}

// Counts the date-time events that exist at the moment. If there is more than one, another value
// is still on its way, and this one is dropped so that the clock is not set several times in a
// row.
bool QLuSystemController::boNewestDateTimeEvent() const
{
    const u32_t count = QGUIDateTimeDataPointEvent::u32GetObjectCount();
    if (count <= 1)
        return true;
    LU_LOG(enLogItemEvent, enLogModeWarning,
           QStringLiteral("Es gibt %1 QGUIDateTimeDataPointEvents. Dieses Event wird verworfen! ").arg(count));
    return false;
}

// Takes over a time from the bus unless it lies close to midnight. With a single data point the
// value holds date and time, and both are set; otherwise only the time is set and the date comes
// in through applyBusDate. The setter's result is stored in the model as the summer time flag.
void QLuSystemController::applyBusTime(const QDateTime& value)
{
    const QTime t = value.time();
    if (t > cLastBusTime || t < cFirstBusTime) {
        LU_LOG(enLogItemEvent, enLogModeWarning,
               QStringLiteral("Die neue Uhrzeit ist groeßer als 23:59 bzw. kleiner als 00:01 Uhr. Diese Uhrzeit darf "
                              "nicht gesetzt werden. Die Uhrzeit ist ungültig und wird verworfen!"));
        return;
    }
    bool boSummer = false;
    if (boSysFlag(enSysKeyDateTimeOneDpt)) {
        QDateTime local = value;
        boSummer = DateTimeSetup::setLocalDateTime(local);
    } else {
        boSummer = DateTimeSetup::setLocalTime(t);
    }
    setVal(enSysKeySummerTime, boSummer, cNoSelector, true);
}

// A date alone has no time to test, so the device's own clock is held against the same limits.
void QLuSystemController::applyBusDate(const QDate& value)
{
    const QTime now = QLuTimerHandler::currentTime();
    if (now < cFirstBusTime || now > cLastBusTime) {
        LU_LOG(enLogItemEvent, enLogModeWarning,
               QStringLiteral("Die aktuelle Uhrzeit liegt zwischen 23:59 und 00:01 Uhr. Waehrend dieser Zeitspanne "
                              "darf keine Uhrzeit gesetzt werden. Die Uhrzeit wird verworfen!"));
        return;
    }
    setVal(enSysKeySummerTime, DateTimeSetup::setLocalDate(value), cNoSelector, true);
}

void QLuSystemController::updatedDataByModel(int key)
{
    // Taken before the clock can change. The difference passed on at the end is old minus new
    // time, so setting the clock 60 s forward gives about -60.
    const QDateTime first = QLuTimerHandler::currentDateTime();
    QLuBasicModel* pModel = pGetModel();
    QLuSystemModel* pSystem = qobject_cast<QLuSystemModel*>(pModel);
    QVariant v;
    if (pModel)
        pModel->getDataPointValue(eDptIndex_t(key), v);
    switch (key) {
    case cDptProximity:
        setVal(enSysKeyBacklightOn, v.toBool(), cNoSelector, true);
        // goStandby tests the backlight flag again, so the state stays pending for as long as
        // proximity is reported.
        if (m_enState == enStatePendingStandby)
            goStandby();
        break;
    case cDptDayNight:
        LU_LOG(enLogItemBackLight, enLogModeNormal,
               QStringLiteral("change day-night-dpt to %1")
                   .arg(v.toBool() ? QStringLiteral("day") : QStringLiteral("night")));
        setVal(enSysKeyBacklightDayMode, v.toBool(), cNoSelector, true);
        break;
    case cDptTime:
        if (boNewestDateTimeEvent() && pSystem)
            applyBusTime(v.toDateTime());
        break;
    case cDptDate:
        if (boNewestDateTimeEvent() && pSystem)
            applyBusDate(v.toDate());
        break;
    default:
        break;
    }
    if (QLuModelHandler* pHandler = pGetModelHandler())
        pHandler->TimeChanged(int(QLuTimerHandler::currentDateTime().secsTo(first)));
}

// At least 1, because the single picture is read even when the list is empty.
int QLuSystemController::iPassLength() const
{
    return qMax(1, int(m_strLstFiles.size()));
}

bool QLuSystemController::boPicturesRun() const
{
    const QLuBasicModel* pModel = pGetModel();
    return pModel && pModel->boHasFocus() && (boPictureState(m_enState) || m_enState == enStatePendingStandby);
}

void QLuSystemController::startSlideTimer()
{
    const int ms = iSysInt(enSysKeySlideTime);
    if (ms > 0)
        m_SlideTimer.start(ms);
}

// Requests the file at m_u16FileIndex and then moves the index on, so that it names the file after
// the one being read: with three files it runs 0, 1, 2, 0. The view is needed for its size, which
// goes to the reader with the file name. Without a view or a file name nothing is read, but the
// index moves on all the same.
void QLuSystemController::nextFile()
{
    LU_LOG(enLogItemController, enLogModeExtraVerbose, "prepare next file");
    QLuMvcServices* pServices = LuMvcProtocol::pServices();
    QLuBasicView* pView = pServices ? pServices->pGetView(enViewScreenSaverPic) : nullptr;
    if (pView) {
        QVariant file;
        value(enKeySaverPicFile, file, cNoSelector, false);
        if (!file.toString().isEmpty()) {
            QVariant size;
            pView->value(enKeySize, size, cNoSelector, true);
            m_pImgReaderThread->readImage(file.toString(), size.toSize(), boSysFlag(enSysKeyUseDithering),
                                          boSysFlag(enSysKeyClipColor565));
            m_boReadPending = true;
        }
    } else {
        LU_LOG(enLogItemController, enLogModeError, "DiaSlideShow: missing view");
    }
    ++m_u16FileIndex;
    if (m_u16FileIndex >= m_strLstFiles.size())
        m_u16FileIndex = 0;
}

// A direct call has no sender and counts as coming from the current reader.
bool QLuSystemController::boFromOldReader() const
{
    return sender() && sender() != m_pImgReaderThread;
}

// A finished picture waits in m_NextImage until the slide time is over, unless there is no current
// picture yet. Success resets the failure count, so only failures in a row add up.
void QLuSystemController::loadedImage(QImage image)
{
    if (boFromOldReader())
        return;
    m_boReadPending = false;
    m_NextImage = image;
    m_boNextImageReady = true;
    m_iFailedReads = 0;
    if (!m_boSlideTimeOver && !m_CurrentImage.isNull())
        return;
    showNextImage();
}

// If the next picture is still being read, only the flag is left behind, and loadedImage shows the
// picture on arrival. After a failed pass no read is under way, so a new pass has to be started
// from here.
void QLuSystemController::slideTimeOver()
{
    m_boSlideTimeOver = true;
    LU_LOG(enLogItemController, enLogModeExtraVerbose, "DiaSlideTimer abgelaufen");
    if (m_boNextImageReady) {
        showNextImage();
    } else if (boPassFailed() && boPicturesRun()) {
        m_iFailedReads = 0;
        startSlideTimer();
        nextFile();
    }
}

// Makes the waiting picture the current one, requests its successor and restarts the slide time.
// Without the focus it stops after the first step.
void QLuSystemController::showNextImage()
{
    m_CurrentImage = m_NextImage;
    m_boNextImageReady = false;
    if (!boPicturesRun())
        return;
    nextFile();
    m_boSlideTimeOver = false;
    startSlideTimer();
    updateViewData(-1, enViewScreenSaverPic);
}

// Goes straight on to the next file until the whole pass has failed, then waits for the slide
// time. Without that wait a folder of unreadable pictures would be read over and over without
// pause.
void QLuSystemController::loadingImageFailed()
{
    if (boFromOldReader())
        return;
    m_boReadPending = false;
    ++m_iFailedReads;
    // Without the focus nobody looks: the next start reads again.
    if (!boPicturesRun())
        return;
    if (!boPassFailed()) {
        nextFile();
        return;
    }
    LU_LOG(enLogItemController, enLogModeWarning,
           QStringLiteral("none of %1 picture reads succeeded; next try at the next slide time").arg(m_iFailedReads));
    // The slide timer may have run out during the pass; the next pass waits for it.
    if (!m_SlideTimer.isActive() && !m_strLstFiles.isEmpty())
        startSlideTimer();
}
