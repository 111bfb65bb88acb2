/*
 * Gives the program's events a name, a live count and, for certain types, an age, and takes them
 * to their receivers. Constructors and destructor share one counter and one mutex and log births
 * and deaths under that lock. The post functions ask the services object for a receiver and hand
 * the event to Qt's queue, which then owns it; with no receiver the event is deleted at once. An
 * event filter can log the user events reaching the objects it watches.
 */
#include "ipc/LuEvent.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include "util/LuAppServices.h"
#include "util/LuLog.h"
#include "util/LuLogRelay.h"

namespace {
// Held while the log call runs, so a record shows the count just set. QMutex is not recursive:
// nothing that logging calls may create, copy or destroy a QLuEvent on the same thread, or that
// thread would wait for itself.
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
    static const QHash<int, QString> s_names = [] {
        QHash<int, QString> names;
        for (const sEventName_t& entry : s_aEventNames)
            names.insert(entry.type, QString::fromLatin1(entry.name));
        return names;
    }();
    static const QString s_strDefault = QStringLiteral("QLuEvent");
    // EV_GuiOperationRotateStop, for example, has no row in the table, so it gets the default text
    // although it is a timed type. The returned QString shares its characters with the stored one.
    return s_names.value(type, s_strDefault);
}

// The model handler drops stale operation events by age; data point writes
// are timed for their confirmation. No other event touches the clock.
bool boIsTimedType(int type)
{
    return QLuEvent::boIsOperationType(type) || type == QLuEvent::EV_I2C_SERVICE_WRITE;
}

// Pads to at least eight digits and never cuts: 0x1a2b gives 00001a2b, while a twelve-digit
// address keeps all twelve.
QString addressText(const void* p)
{
    return QString::number(quintptr(p), 16).rightJustified(8, QLatin1Char('0'));
}

// Takes ownership either way: the queue deletes the event after delivery, or it is deleted here.
// So it must come from new, and the caller must not touch it afterwards, since another thread may
// already have handled it.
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
    // Without start() the clock stays invalid, and iGetAge() then reports 0 for this event.
    if (boIsTimedType(type))
        m_creationTime.start();
    ++s_u32LiveCount;
    LU_LOG(enLogItemRsrc, enLogModeVerbose,
           QLuString("construktor class %1 this 0x%2 objectcounter %3")
               .arg(m_strName, addressText(this), QString::number(s_u32LiveCount)));
}

// A copy is a fresh event of the same type: the base is built from the type alone, so the
// original's accept state is not taken over. The clock starts here for every type, timed or not,
// and the age of a copy therefore counts from the copying, not from the original's creation.
QLuEvent::QLuEvent(const QLuEvent& other)
    : QEvent(other.type())
    , m_strName(other.m_strName)
{
    QMutexLocker lock(&s_counterMutex);
    m_creationTime.start();
    ++s_u32LiveCount;
    LU_LOG(enLogItemRsrc, enLogModeVerbose,
           QLuString("construktor class %1 this 0x%2 objectcounter %3")
               .arg(m_strName, addressText(this), QString::number(s_u32LiveCount)));
}

QLuEvent::~QLuEvent()
{
    QMutexLocker lock(&s_counterMutex);
    // Lowered before the record is written, so the log shows how many events remain.
    --s_u32LiveCount;
    LU_LOG(enLogItemRsrc, enLogModeVerbose,
           QLuString("destruktor class %1 this 0x%2 objectcounter %3")
               .arg(m_strName, addressText(this), QString::number(s_u32LiveCount)));
}

// Copies the QLuEvent part only; data added by a derived class is not in the result. The caller
// owns the copy until it posts it.
QLuEvent* QLuEvent::clone() const
{
    return new QLuEvent(*this);
}

u32_t QLuEvent::u32GetObjectCount()
{
    QMutexLocker lock(&s_counterMutex);
    return s_u32LiveCount;
}

// Milliseconds since the clock started. 0 can mean just started or never started, so it does not
// tell a timed event from an untimed one.
int QLuEvent::iGetAge() const
{
    return m_creationTime.isValid() ? int(m_creationTime.elapsed()) : 0;
}

void postEventToApplication(QEvent* pEvent)
{
    QLuAppServices* pServices = services();
    postTo(pServices ? pServices->pGetApplication() : nullptr, pEvent);
}

void postEventToControllayer(QEvent* pEvent)
{
    QLuAppServices* pServices = services();
    postTo(pServices ? pServices->pGetControllayer() : nullptr, pEvent);
}

// Works synchronously: the control layer's handlers run inside this call, first for events of
// equal priority already queued for it, then for this write, so their order is kept. Call it on
// the thread the control layer lives in, as sendPostedEvents() requires. Without a control layer
// the event is already deleted and there is nothing to flush.
void postWriteToControllayer(QEvent* pEvent)
{
    QLuAppServices* pServices = services();
    QObject* pControllayer = pServices ? pServices->pGetControllayer() : nullptr;
    postTo(pControllayer, pEvent);
    // The write's own hop through the data point's queue put it one turn of the event loop
    // behind the paint requested with the value; a priority cannot win that back, since
    // events posted while the queue is being worked off wait for its next turn.
    if (pControllayer)
        QCoreApplication::sendPostedEvents(pControllayer, 0);
}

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

// User events begin at QEvent::User, which is 1000, so the test for more than 999 leaves out Qt's
// own traffic such as paint and timer events.
bool QLuEventLogger::eventFilter(QObject* pObj, QEvent* pEvent)
{
    // The log relay's own events carry log lines: logging them would feed on itself.
    if (pObj && pEvent && pEvent->type() > 999 && pEvent->type() != QLuLogRelayEvent::eventType())
        LU_LOG(enLogItemEvent, enLogModeExtraVerbose,
               QLuString("EVENT: Obj= %1; event type= %2 (thread: 0x%3)")
                   .arg(QString::fromLatin1(pObj->metaObject()->className()), QString::number(int(pEvent->type())),
                        addressText(QThread::currentThread())));
    // False lets the event go on to its receiver; true would swallow it.
    return false;
}

// Also decides, through boIsTimedType(), whether a new event gets its clock started: an operation
// type left out here would be created with an age that stays 0.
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
