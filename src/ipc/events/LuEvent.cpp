/*
 * Gives events a name, a creation time and a live count, and brings them to their receivers. The
 * post functions take over the event and delete it if there is no receiver. Most receivers are
 * served through the framework's event queue; the control layer has an outbox, a list of its own
 * that queued wake-ups work off one event at a time. A write empties that list at once, itself
 * last, so the order of requests is kept. The outbox takes no lock and belongs to the control
 * layer's thread.
 */
#include "ipc/events/LuEvent.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>

#include <limits>

#include "util/LuAppServices.h"
#include "util/LuClock.h"
#include "util/LuLog.h"
#include "util/LuLogRelay.h"

namespace {
// Held during the log calls of the constructors and the destructor as well. The mutex is not
// recursive, so creating or destroying a QLuEvent inside such a call would block the thread on
// itself.
QMutex s_counterMutex;
u32_t s_u32LiveCount = 0;

struct sEventName_t
{
    int type;
    const char* name;
};

// Types missing here print as "QLuEvent".
const sEventName_t s_aEventNames[] = {
    {QLuEvent::EV_GuiOperationRotateLeft, "EV_GuiOperationRotateLeft"},
    {QLuEvent::EV_GuiOperationRotateRight, "EV_GuiOperationRotateRight"},
    {QLuEvent::EV_GuiOperationPressKnob, "EV_GuiOperationPressKnob"},
    {QLuEvent::EV_GuiOperationReleaseKnob, "EV_GuiOperationReleaseKnob"},
    {QLuEvent::EV_GuiOperationPressMenu, "EV_GuiOperationPressMenu"},
    {QLuEvent::EV_GuiOperationReleaseMenu, "EV_GuiOperationReleaseMenu"},
    {QLuEvent::EV_MNG_INIT, "EV_MNG_INIT"},
    {QLuEvent::EV_MNG_SERVICE_DATASYSTEM_PING, "EV_MNG_SERVICE_DATASYSTEM_PING"},
    {QLuEvent::EV_MNG_SERVICE_DATASYSTEM_HELLO, "EV_MNG_SERVICE_DATASYSTEM_HELLO"},
    {QLuEvent::EV_MNG_SERVICE_DATASYSTEM_RESTART, "EV_MNG_SERVICE_DATASYSTEM_RESTART"},
    {QLuEvent::EV_MNG_SERVICE_DATASYSTEM_CLEAR, "EV_MNG_SERVICE_DATASYSTEM_CLEAR"},
    {QLuEvent::EV_MNG_SERVICE_DATASYSTEM_RUN, "EV_MNG_SERVICE_DATASYSTEM_RUN"},
    {QLuEvent::EV_MNG_SERVICE_DATASYSTEM_ENERGYMANAGEMENT, "EV_MNG_SERVICE_DATASYSTEM_ENERGYMANAGEMENT "},
    {QLuEvent::EV_MNG_SERVICE_DATASYSTEM_ENERGYMANAGEMENT_POWERRECOVERY,
     "EV_MNG_SERVICE_DATASYSTEM_ENERGYMANAGEMENT_POWERRECOVERY"},
    {QLuEvent::EV_MNG_SERVICE_DATASYSTEM_ENERGYMANAGEMENT_POWERSAVE,
     "EV_MNG_SERVICE_DATASYSTEM_ENERGYMANAGEMENT_POWERSAVE"},
    {QLuEvent::EV_MNG_CONNECTION_ESTABLISHED, "EV_MNG_CONNECTION_ESTABLISHED"},
    {QLuEvent::EV_MNG_END, "EV_MNG_END"},
    {QLuEvent::EV_MNG_ERROR, "EV_MNG_ERROR"},
    {QLuEvent::EV_MNG_DOWN, "EV_MNG_DOWN"},
    {QLuEvent::EV_MNG_REC_LIVSIGNALREQUEST, "EV_MNG_REC_LIVSIGNALREQUEST"},
    {QLuEvent::EV_MNG_LIVESIGNALREQUEST_TIMEOUT, "EV_MNG_LIVESIGNALREQUEST_TIMEOUT"},
    {QLuEvent::EV_MNG_TIMEOUT, "EV_MNG_TIMEOUT"},
    {QLuEvent::EV_I2C_SERVICE_DATASYSTEM_PING, "EV_I2C_SERVICE_DATASYSTEM_PING"},
    {QLuEvent::EV_I2C_SERVICE_DATASYSTEM_HELLO, "EV_I2C_SERVICE_DATASYSTEM_HELLO"},
    {QLuEvent::EV_I2C_SERVICE_WRITE, "EV_I2C_SERVICE_WRITE"},
    {QLuEvent::EV_I2C_SERVICE_READ, "EV_I2C_SERVICE_READ"},
    {QLuEvent::EV_I2C_SERVICE_RESPONSE, "EV_I2C_SERVICE_RESPONSE"},
    {QLuEvent::EV_I2CEA_INIT, "EV_I2CEA_INIT"},
    {QLuEvent::EV_I2CEA_MENUE_CLICK, "EV_I2CEA_MENUE_CLICK"},
    {QLuEvent::EV_I2CEA_MENUE_RELEASE, "EV_I2CEA_MENUE_RELEASE"},
    {QLuEvent::EV_I2CEA_MENUE_TIMEOUT, "EV_I2CEA_MENUE_TIMEOUT"},
    {QLuEvent::EV_I2CEA_DREHDRUECK_CLICK, "EV_I2CEA_DREHDRUECK_CLICK"},
    {QLuEvent::EV_I2CEA_DREHDRUECK_RELEASE, "EV_I2CEA_DREHDRUECK_RELEASE"},
    {QLuEvent::EV_I2CEA_DREHDRUECK_TIMEOUT, "EV_I2CEA_DREHDRUECK_TIMEOUT"},
    {QLuEvent::EV_I2CRCVTHREAD_LIVESIGNAL, "EV_I2CRCVTHREAD_LIVESIGNAL"},
    {QLuEvent::EV_GUI_SERVICE_DATASYSTEM_RUN, "EV_GUI_SERVICE_DATASYSTEM_RUN"},
    {QLuEvent::EV_GUI_SERVICE_DATASYSTEM_CLEAR, "EV_GUI_SERVICE_DATASYSTEM_CLEAR"},
    {QLuEvent::EV_GUI_SERVICE_DATASYSTEM_FIRST_TIME_CLEAR, "EV_GUI_SERVICE_DATASYSTEM_FIRST_TIME_CLEAR"},
    {QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE, "EV_GUI_SERVICE_DATAIO_WRITE"},
    {QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE_DATE_TIME, "EV_GUI_SERVICE_DATAIO_WRITE_DATE_TIME"},
    {QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE_CONFIG, "EV_GUI_SERVICE_DATAIO_WRITE_CONFIG"},
    {QLuEvent::EV_GUI_SERVICE_DATAIO_READ, "EV_GUI_SERVICE_DATAIO_READ"},
    {QLuEvent::EV_GUI_SERVICE_DATAIO_RESPONSE, "EV_GUI_SERVICE_DATAIO_RESPONSE"},
    {QLuEvent::EV_GUI_SERVICE_DEBUG_CMD, "EV_GUI_SERVICE_DEBUG_CMD"},
    {QLuEvent::EV_LD_PIDFILE_DOWNLOAD, "EV_LD_PIDFILE_DOWNLOAD"},
    {QLuEvent::EV_LD_PIDFILE_DOWNLOAD_WRITING, "EV_LD_PIDFILE_DOWNLOAD_WRITING"},
    {QLuEvent::EV_KNX_FRAME, "EV_KNX_FRAME"},
    {QLuEvent::EV_LOCAL_DOWNLOAD_ACTIV, "EV_LOCAL_DOWNLOAD_ACTIV"},
    {QLuEvent::EV_LOCAL_DOWNLOAD_INACTIV, "EV_LOCAL_DOWNLOAD_INACTIV"},
    {QLuEvent::EV_GUI_BACKLIGHT_ON, "EV_GUI_BACKLIGHT_ON"},
    {QLuEvent::EV_GUI_BACKLIGHT_OFF, "EV_GUI_BACKLIGHT_OFF"},
};

// Every event of the bus road gets its name; the texts are made once and shared.
QString typeName(int type)
{
    // Filled on the first call; the language makes this initialisation happen once even if several
    // threads arrive together.
    static const QHash<int, QString> s_names = [] {
        QHash<int, QString> names;
        for (const sEventName_t& entry : s_aEventNames)
            names.insert(entry.type, QString::fromLatin1(entry.name));
        return names;
    }();
    static const QString s_strDefault = QStringLiteral("QLuEvent");
    return s_names.value(type, s_strDefault);
}

// The model handler drops stale operation events by age; data point writes
// are timed for their confirmation. No other event touches the clock.
bool boIsTimedType(int type)
{
    return QLuEvent::boIsOperationType(type) || type == QLuEvent::EV_I2C_SERVICE_WRITE;
}

// Short addresses are filled up to eight digits, 1a2b to 00001a2b; longer ones are not cut.
QString addressText(const void* p)
{
    return QString::number(quintptr(p), 16).rightJustified(8, QLatin1Char('0'));
}

// The event must come from new and must not be touched after the call: the queue deletes it after
// delivery, or it is deleted here.
void postTo(QObject* pReceiver, QEvent* pEvent)
{
    if (pReceiver)
        QCoreApplication::postEvent(pReceiver, pEvent, Qt::NormalEventPriority);
    else
        delete pEvent;
}

QLuAppServices* services()
{
    return QLuAppServices::pGet();
}
}

QLuEvent::QLuEvent(EventType_e type)
    : QEvent(QEvent::Type(type))
{
    QMutexLocker lock(&s_counterMutex);
    m_strName = typeName(type);
    // Other types get no time here, and iGetAge answers 0 for them.
    if (boIsTimedType(type))
        m_i64Created = LuClock::monotonicMSecs();
    ++s_u32LiveCount;
    LU_LOG(enLogItemRsrc, enLogModeVerbose,
           QLuString("construktor class %1 this 0x%2 objectcounter %3")
               .arg(m_strName, addressText(this), QString::number(s_u32LiveCount)));
}

// The copy counts itself, since its destructor will lower the count again. Its age starts at zero,
// and it gets a creation time even if its type is not a timed one.
QLuEvent::QLuEvent(const QLuEvent& other)
    : QEvent(other.type())
    , m_strName(other.m_strName)
{
    QMutexLocker lock(&s_counterMutex);
    m_i64Created = LuClock::monotonicMSecs();
    ++s_u32LiveCount;
    LU_LOG(enLogItemRsrc, enLogModeVerbose,
           QLuString("construktor class %1 this 0x%2 objectcounter %3")
               .arg(m_strName, addressText(this), QString::number(s_u32LiveCount)));
}

QLuEvent::~QLuEvent()
{
    QMutexLocker lock(&s_counterMutex);
    --s_u32LiveCount;
    LU_LOG(enLogItemRsrc, enLogModeVerbose,
           QLuString("destruktor class %1 this 0x%2 objectcounter %3")
               .arg(m_strName, addressText(this), QString::number(s_u32LiveCount)));
}

// Copies only the QLuEvent part: the data of a derived class is not in the result unless that
// class brings its own clone.
QLuEvent* QLuEvent::clone() const
{
    return new QLuEvent(*this);
}

u32_t QLuEvent::u32GetObjectCount()
{
    QMutexLocker lock(&s_counterMutex);
    return s_u32LiveCount;
}

// The difference is bounded before it is cut to int, so an age above about 24.8 days stays at the
// maximum and does not turn negative. An event without a creation time looks brand new.
int QLuEvent::iGetAge() const
{
    return m_i64Created >= 0 ? int(qBound(qint64(0), LuClock::monotonicMSecs() - m_i64Created,
                                          qint64(std::numeric_limits<int>::max())))
                             : 0;
}

void postEventToApplication(QEvent* pEvent)
{
    QLuAppServices* pServices = services();
    postTo(pServices ? pServices->pGetApplication() : nullptr, pEvent);
}

// A child of the control layer, so it goes when that goes, and pOf can find it again among the
// children.
QLuControllayerOutbox::QLuControllayerOutbox(QObject* pControllayer)
    : QObject(pControllayer)
{ }

QLuControllayerOutbox::~QLuControllayerOutbox()
{
    // As the framework deletes the posted events of a receiver that goes.
    qDeleteAll(m_Waiting);
}

QLuControllayerOutbox* QLuControllayerOutbox::pOf(QObject* pControllayer)
{
    Q_ASSERT_X(QThread::currentThread() == pControllayer->thread(), Q_FUNC_INFO,
               "requests are handed to the control layer in its own thread");
    // Remembers the last outbox to spare the search. The pointer clears itself when the outbox is
    // deleted, and the parent is compared because another control layer may have taken its place.
    static QPointer<QLuControllayerOutbox> s_pLast;
    if (s_pLast && s_pLast->parent() == pControllayer)
        return s_pLast;
    s_pLast = pControllayer->findChild<QLuControllayerOutbox*>(QString(), Qt::FindDirectChildrenOnly);
    if (!s_pLast)
        s_pLast = new QLuControllayerOutbox(pControllayer);
    return s_pLast;
}

// The queued call names no event; it only allows one more to be taken from the front. Calls still
// pending when the outbox is deleted are dropped by the framework.
void QLuControllayerOutbox::hand(QEvent* pEvent)
{
    m_Waiting.append(pEvent);
    QMetaObject::invokeMethod(this, [this] { wakeUp(); }, Qt::QueuedConnection);
}

// Each event sent here leaves a wake-up behind in the queue, which has to be skipped later. With A
// and B waiting and a write W added, three are sent and three wake-ups become void. Without the
// count, A's wake-up would bring forward a request made after W. Events added while sending are
// taken along too.
void QLuControllayerOutbox::handAll()
{
    while (!m_Waiting.isEmpty()) {
        // Counted before the sending: if the handler runs an event loop of its own, the wake-up
        // may arrive there already.
        ++m_iSpentWakeUps;
        handFirst();
    }
}

void QLuControllayerOutbox::wakeUp()
{
    // The wake-ups come in the order of their requests, so the oldest ones belong to the
    // requests that a write took along.
    if (m_iSpentWakeUps > 0) {
        --m_iSpentWakeUps;
        return;
    }
    if (!m_Waiting.isEmpty())
        handFirst();
}

void QLuControllayerOutbox::handFirst()
{
    // Off the list before it is handed over, so that the control layer may hand on more.
    QEvent* pEvent = m_Waiting.takeFirst();
    QCoreApplication::sendEvent(parent(), pEvent);
    // sendEvent, unlike postEvent, does not take the event over.
    delete pEvent;
}

// Returns before the control layer has seen the event, which comes with a later turn of the event
// loop. To be called in the control layer's thread, as pOf asserts.
void postEventToControllayer(QEvent* pEvent)
{
    QLuAppServices* pServices = services();
    QObject* pControllayer = pServices ? pServices->pGetControllayer() : nullptr;
    if (pControllayer)
        QLuControllayerOutbox::pOf(pControllayer)->hand(pEvent);
    else
        delete pEvent;
}

// On return the event has been handled and deleted, and so has everything that was waiting before
// it. The control layer's handler runs inside this call, so the caller must be ready for its
// effects.
void postWriteToControllayer(QEvent* pEvent)
{
    QLuAppServices* pServices = services();
    QObject* pControllayer = pServices ? pServices->pGetControllayer() : nullptr;
    if (!pControllayer) {
        delete pEvent;
        return;
    }
    // The write's own hop through the data point's queue put it one turn of the event loop
    // behind the paint requested with the value; a priority cannot win that back, since
    // events posted while the queue is being worked off wait for its next turn. So it goes
    // at once, with what was handed to the control layer before it. The framework's queue
    // is not delivered here: a Clear waiting in it would delete the data point whose
    // handler is handing the write over.
    QLuControllayerOutbox* pOutbox = QLuControllayerOutbox::pOf(pControllayer);
    // Appended first and then sent with the rest, so that the write cannot overtake older
    // requests.
    pOutbox->hand(pEvent);
    pOutbox->handAll();
}

// Goes through the ordinary event queue, as do the two functions below; the order relative to the
// control layer's outbox is not fixed.
void postEventToManagement(QEvent* pEvent)
{
    QLuAppServices* pServices = services();
    postTo(pServices ? pServices->pGetManagement() : nullptr, pEvent);
}

void postEventToLocalDownload(QEvent* pEvent)
{
    QLuAppServices* pServices = services();
    postTo(pServices ? pServices->pGetLocalDownload() : nullptr, pEvent);
}

void postEventToEventAssistent(QEvent* pEvent)
{
    QLuAppServices* pServices = services();
    postTo(pServices ? pServices->pGetEventAssistent() : nullptr, pEvent);
}

QLuEventLogger::QLuEventLogger(QObject* parent)
    : QObject(parent)
{ }

QLuEventLogger::~QLuEventLogger() = default;

// Types from 1000 on are the user range of the framework; its own events, such as paints and
// timers, lie below and are not logged. Returning false lets every event go on to its receiver.
bool QLuEventLogger::eventFilter(QObject* pObj, QEvent* pEvent)
{
    // The log relay's own events carry log lines: logging them would feed on itself.
    if (pObj && pEvent && pEvent->type() > 999 && pEvent->type() != QLuLogRelayEvent::eventType())
        LU_LOG(enLogItemEvent, enLogModeExtraVerbose,
               QLuString("EVENT: Obj= %1; event type= %2 (thread: 0x%3)")
                   .arg(QString::fromLatin1(pObj->metaObject()->className()), QString::number(int(pEvent->type())),
                        addressText(QThread::currentThread())));
    return false;
}

// Decides which events carry an age besides the data point writes. An operation type missing here
// would get no creation time and never look stale. EV_GuiOperationRotateStop belongs to them
// although it has no entry in the name table.
bool QLuEvent::boIsOperationType(int type)
{
    switch (type) {
    case EV_GuiOperationRotateLeft:
    case EV_GuiOperationRotateRight:
    case EV_GuiOperationRotateStop:
    case EV_GuiOperationPressKnob:
    case EV_GuiOperationReleaseKnob:
    case EV_GuiOperationPressMenu:
    case EV_GuiOperationReleaseMenu:
        return true;
    default:
        return false;
    }
}
