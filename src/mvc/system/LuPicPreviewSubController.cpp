/*
 * Loads a chosen picture on a worker thread, previews it with an Ok and a cancel button and stores
 * it as a bitmap on Ok. Each startPreview abandons the previous load, takes a new request number
 * and starts a new thread, which decodes once and sends back two fitted images or a failure.
 * Results with the current number set m_boLoaded or m_boFailed; these flags control whether Ok can
 * be selected and what doValue reports to the view. Leaving the preview or destroying the
 * controller abandons a running load.
 */
#include "mvc/system/LuPicPreviewSubController.h"

#include <QDir>
#include <QMutexLocker>
#include <QSaveFile>

#include "ipc/events/LuEvent.h"
#include "mvc/basic/LuBasicController.h"
#include "mvc/msg/LuMsg.h"
#include "qtx/LuPictureFile.h"
#include "util/LuLog.h"
#include "util/LuPixTypes.h"
#include "util/LuSysKeys.h"

namespace {
// The values of m_iSelectedButton; exactly one of the two buttons is selected at a time.
enum : int { cButtonOk = 0, cButtonCancel = 1 };
enum : int { cColorDefault = 4, cColorDisabled = 5, cColorNotification = 21, cColorSelected = 47 };
}

// ------------------------------------------------------------------ loader thread

QLuSinglePicLoaderThread::QLuSinglePicLoaderThread()
    : QLuReleasableThread("SinglePicLoader")
    , m_boAbort(false)
{ }

void QLuSinglePicLoaderThread::readImage(const QString& file, const QSize& saveSize, const QSize& previewSize)
{
    {
        QMutexLocker lock(&m_Mutex);
        m_strFile = file;
        m_SaveSize = saveSize;
        m_PreviewSize = previewSize;
    }
    LU_LOG(enLogItemPixmap, enLogModeVerbose,
           QStringLiteral("SinglePicLoaderThread::readImage: init loading pix '%1'").arg(file));
    // The start comes last, since run copies the fields stored above. QThread::start does nothing
    // on a thread that is already running, so a second request on a busy object would not be
    // loaded.
    start(QThread::LowPriority);
}

void QLuSinglePicLoaderThread::requestStop()
{
    // Atomic, so no lock is needed. run hands the flag to the decoder as a callback and tests it
    // again before the fitting.
    m_boAbort = true;
}

// Ends with one of the two signals, or with none when the load was abandoned.
void QLuSinglePicLoaderThread::run()
{
    m_Mutex.lock();
    const QString file = m_strFile;
    const QSize saveSize = m_SaveSize;
    const QSize previewSize = m_PreviewSize;
    m_Mutex.unlock();

    LU_LOG(enLogItemPixmap, enLogModeVerbose,
           QStringLiteral("SinglePicLoaderThread: read image, file: '%1'").arg(file));
    // Decoded once, no larger than the larger of the two areas needs.
    QString reason;
    // expandedTo takes the larger width and the larger height separately: 480x200 and 320x240 give
    // 480x240, an area that covers both.
    const QImage image = readShrunkToFit(
        file, saveSize.expandedTo(previewSize), [this] { return bool(m_boAbort); }, reason);
    // Tested before the plain null check, so that a picture given up is neither logged as an error
    // nor reported as failed.
    if (image.isNull() && m_boAbort) {
        LU_LOG(enLogItemPixmap, enLogModeVerbose,
               QStringLiteral("SinglePicLoaderThread: abandoned pix: '%1'").arg(file));
        return;
    }
    if (image.isNull()) {
        LU_LOG(enLogItemPixmap, enLogModeError,
               QStringLiteral("SinglePicLoaderThread: can NOT load pix '%1' (%2)").arg(file, reason));
        emit sigImageReadFailed();
        return;
    }
    // The decode may finish although a stop was requested meanwhile; both fittings and the signal
    // are then saved.
    if (m_boAbort) {
        LU_LOG(enLogItemPixmap, enLogModeVerbose,
               QStringLiteral("SinglePicLoaderThread: abandoned pix: '%1'").arg(file));
        return;
    }
    const QImage save = shrunkToFit(image, saveSize);
    const QImage preview = shrunkToFit(image, previewSize);
    LU_LOG(enLogItemPixmap, enLogModeVerbose, QStringLiteral("SinglePicLoaderThread: loaded pix: '%1'").arg(file));
    // Emitted on the worker thread, while the receiver lives in another one, so Qt queues the call
    // and the images are taken over there.
    emit sigImageReadReady(preview, save);
}

// ------------------------------------------------------------------ preview

QLuPicPreviewSubController::QLuPicPreviewSubController(QObject* master, int parentKey)
    : QLuSubController(master, parentKey, cNoSubController)
    , m_iSelectedButton(cButtonCancel)
    , m_pSinglePicLoaderThread(nullptr)
    , m_u32Request(0)
    , m_boLoaded(false)
    , m_boFailed(false)
{ }

QLuPicPreviewSubController::~QLuPicPreviewSubController()
{
    abandonLoad();
}

// The new number comes first and makes results still in the event queue outdated. The pointer is
// null before the first preview and after an earlier abandon, so release is called with null as
// well. It is cleared afterwards because the thread no longer belongs to this object.
void QLuPicPreviewSubController::abandonLoad()
{
    ++m_u32Request;
    QLuReleasableThread::release(m_pSinglePicLoaderThread);
    m_pSinglePicLoaderThread = nullptr;
}

// Everything of the previous choice is dropped before the new load begins, so an old picture can
// neither be shown nor stored under the new choice. The signals are connected before readImage
// starts the thread, otherwise a quick result could be lost.
void QLuPicPreviewSubController::startPreview(const QString& path, const QSize& saveSize, const QSize& previewSize)
{
    abandonLoad();
    m_boLoaded = false;
    m_boFailed = false;
    m_PreviewImage = QImage();
    m_SaveImage = QImage();
    m_pSinglePicLoaderThread = new QLuSinglePicLoaderThread;
    // A queued call may still arrive after its thread was released: the request number
    // it carries tells the newest from the abandoned ones.
    const u32_t request = m_u32Request;
    // With this as context the lambda runs in the controller's thread, so m_u32Request needs no
    // lock. The number is captured by value: if the first load carries 1 and a second choice
    // raises the counter to 2, a late result of the first is ignored.
    connect(m_pSinglePicLoaderThread, &QLuSinglePicLoaderThread::sigImageReadReady, this,
            [this, request](const QImage& preview, const QImage& save) {
                if (request == m_u32Request)
                    loadedPreviewImage(preview, save);
            });
    connect(m_pSinglePicLoaderThread, &QLuSinglePicLoaderThread::sigImageReadFailed, this, [this, request] {
        if (request == m_u32Request)
            loadingPreviewImageFailed();
    });
    m_pSinglePicLoaderThread->readImage(path, saveSize, previewSize);
}

void QLuPicPreviewSubController::loadedPreviewImage(QImage preview, QImage save)
{
    m_PreviewImage = preview;
    m_SaveImage = save;
    m_boLoaded = true;
    m_boFailed = false;
    updateView(-1, enViewOwn);
}

void QLuPicPreviewSubController::loadingPreviewImageFailed()
{
    m_boLoaded = false;
    m_boFailed = true;
    // Ok may have been selected before; without a picture there is nothing to confirm, so the
    // selection returns to cancel.
    m_iSelectedButton = cButtonCancel;
    updateView(-1, enViewOwn);
}

// Neither starts nor abandons a load; a result delivered afterwards sets the flags again. The
// images are kept, but copySinglePic ignores them while m_boLoaded is false.
void QLuPicPreviewSubController::activate()
{
    m_iSelectedButton = cButtonCancel;
    m_boLoaded = false;
    m_boFailed = false;
}

void QLuPicPreviewSubController::deactivate()
{
    abandonLoad();
}

enView_t QLuPicPreviewSubController::enGetView() const
{
    return enViewPicMessage;
}

bool QLuPicPreviewSubController::doCustomLuEvent(QLuEvent* pEvent)
{
    QLuBasicController* pMaster = pGetMaster();
    switch (int(pEvent->type())) {
    case QLuEvent::EV_GuiOperationRotateLeft:
        // Ok can be selected only once a picture is there; until then turning left leaves the
        // selection on cancel.
        if (m_boLoaded && !m_boFailed)
            m_iSelectedButton = cButtonOk;
        updateView(-1, enViewOwn);
        return true;
    case QLuEvent::EV_GuiOperationRotateRight:
        m_iSelectedButton = cButtonCancel;
        updateView(-1, enViewOwn);
        return true;
    case QLuEvent::EV_GuiOperationReleaseKnob:
        if (m_iSelectedButton == cButtonOk) {
            copySinglePic();
            // The master opens its main list again.
            return false;
        }
        // The release counts as handled even without a master, so it does not travel further.
        if (pMaster)
            pMaster->resumeSubController();
        return true;
    // Acts like cancel, whichever button is selected.
    case QLuEvent::EV_GuiOperationReleaseMenu:
        if (pMaster)
            pMaster->resumeSubController();
        return true;
    default:
        return QLuSubController::doCustomLuEvent(pEvent);
    }
}

// Failures are only logged, and the knob handler returns the same result whether or not the
// picture was stored.
void QLuPicPreviewSubController::copySinglePic()
{
    // The method is public and startPreview does not reset the selected button, so the state is
    // checked here again.
    if (!m_boLoaded || m_boFailed)
        return;
    // A load can count as successful while the fitted copy is null, because the thread checks only
    // the decoded image.
    if (m_SaveImage.isNull()) {
        LU_LOG(enLogItemController, enLogModeError, QStringLiteral("ERROR: could not read single pic file"));
        return;
    }
    const QDir folder(value(enSysKeySinglePicPath, cNoSelector).toString());
    const QString path = folder.absoluteFilePath(value(enSysKeySinglePicName, cNoSelector).toString());
    // Without the folder the save below fails with its own record, which tells that the
    // picture was not stored.
    if (!folder.exists() && !folder.mkpath(QStringLiteral(".")))
        LU_LOG(enLogItemController, enLogModeError,
               QStringLiteral("ERROR: could not create single pic folder '%1'").arg(folder.absolutePath()));
    // Written beside the old picture under a name without a picture extension (no slide show
    // lists it) and renamed over it only when complete. The buffered tail is written by the
    // explicit flush: a write error while commit closes the file would not stop the rename,
    // and a cut picture would replace the old one. Without a commit the file is discarded.
    QSaveFile file(path);
    // Each step runs only if the one before succeeded, so commit is not reached after a failed
    // open, save or flush. The format is named explicitly, so the extension of the configured name
    // does not decide it.
    if (!file.open(QIODevice::WriteOnly) || !m_SaveImage.save(&file, "BMP", 100) || !file.flush() || !file.commit())
        LU_LOG(enLogItemController, enLogModeError, QStringLiteral("ERROR: could not save single pic file"));
}

QVariant& QLuPicPreviewSubController::doValue(int key, QVariant& v, Selector_t) const
{
    switch (key) {
    case QLuMsg::enMsgKeyTitle:
        v = tr("Einzelbild wählen", "PicPreview: Titel bei Einzelbildvorschau");
        break;
    case QLuMsg::enMsgKeyTitleUpperCase:
    case QLuMsg::enMsgKeyBigText:
        // False is a valid variant and therefore a final answer; leaving v unset would send the
        // key to the base class.
        v = false;
        break;
    case QLuMsg::enMsgKeyDateTimeText:
        v = QString();
        break;
    case QLuMsg::enMsgKeyText:
        v = tr("Loading picture failed", "PicPreview: Fehler bei Einzelbildvorschau");
        break;
    case QLuMsg::enMsgKeyTextColor:
        v = int(cColorDefault);
        break;
    case QLuMsg::enMsgKeyOkText:
        v = tr("OK", "PicPreview: Ok-Button-Text");
        break;
    case QLuMsg::enMsgKeyOkColor:
        // The two colours mirror each other: with cancel selected Ok gets 5 and cancel 47, with Ok
        // selected the reverse.
        v = m_iSelectedButton == cButtonOk ? int(cColorSelected) : int(cColorDisabled);
        break;
    case QLuMsg::enMsgKeyEscText:
        v = tr("Abbrechen", "PicPreview: Cancel-Button-Text");
        break;
    case QLuMsg::enMsgKeyEscColor:
        v = m_iSelectedButton == cButtonCancel ? int(cColorSelected) : int(cColorDisabled);
        break;
    case QLuMsg::enMsgKeyIcon:
        // The timer icon is also returned after a successful load; enMsgKeyPicLoaded tells the two
        // states apart.
        v = int(m_boFailed ? enPixDiaInfo : enPixDiaTimer);
        break;
    case QLuMsg::enMsgKeyTopLineColor:
        v = int(cColorNotification);
        break;
    case QLuMsg::enMsgKeyFrameIcon:
        v = int(enBitDialogue);
        break;
    case QLuMsg::enMsgKeyPicLoaded:
        v = m_boLoaded;
        break;
    case QLuMsg::enMsgKeyPicImage:
        v = m_PreviewImage;
        break;
    case QLuMsg::enMsgKeyPicFailed:
        // Loaded and failed are never both true; both false means that no result has arrived yet.
        v = m_boFailed;
        break;
    default:
        break;
    }
    return v;
}

// Relies on v coming in invalid: a value left from an earlier query would be taken for an answer.
QVariant& QLuPicPreviewSubController::doValueChain(int key, QVariant& v, Selector_t sel) const
{
    QLuPicPreviewSubController::doValue(key, v, sel);
    if (!v.isValid())
        QLuSubController::doValueChain(key, v, sel);
    return v;
}
