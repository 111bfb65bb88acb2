#ifndef LUEVENT_H
#define LUEVENT_H

#include <QEvent>
#include <QList>
#include <QObject>
#include <QString>

#include "util/LuBasicTypes.h"

// Base of every event that travels between the program's threads and components.
// Each one is counted while it lives; construction and destruction are logged.
class QLuEvent : public QEvent
{
public:
    // The numbers are fixed: the management scenarios, the key event assistant
    // and the model handler keep tables and ranges of them.
    enum EventType_e {
        EV_GuiOperationRotateLeft = 1006,
        EV_GuiOperationRotateRight = 1007,
        EV_GuiOperationRotateStop = 1008,
        EV_GuiOperationPressKnob = 1302,
        EV_GuiOperationReleaseKnob = 1303,
        EV_GuiOperationPressMenu = 1304,
        EV_GuiOperationReleaseMenu = 1305,
        EV_MNG_INIT = 1500,
        EV_MNG_SERVICE_DATASYSTEM_PING = 1501,
        EV_MNG_SERVICE_DATASYSTEM_HELLO = 1502,
        EV_MNG_SERVICE_DATASYSTEM_RESTART = 1503,
        EV_MNG_SERVICE_DATASYSTEM_CLEAR = 1504,
        EV_MNG_SERVICE_DATASYSTEM_RUN = 1505,
        EV_MNG_SERVICE_DATASYSTEM_ENERGYMANAGEMENT = 1506,
        EV_MNG_SERVICE_DATASYSTEM_ENERGYMANAGEMENT_POWERRECOVERY = 1507,
        EV_MNG_SERVICE_DATASYSTEM_ENERGYMANAGEMENT_POWERSAVE = 1508,
        EV_MNG_CONNECTION_ESTABLISHED = 1509,
        EV_MNG_END = 1510,
        EV_MNG_ERROR = 1511,
        EV_MNG_DOWN = 1512,
        EV_MNG_REC_LIVSIGNALREQUEST = 1513,
        EV_MNG_LIVESIGNALREQUEST_TIMEOUT = 1514,
        EV_MNG_TIMEOUT = 1515,
        EV_MNG_OMBREL_CONNECTED = 1516,
        EV_I2C_SERVICE_DATASYSTEM_PING = 1600,
        EV_I2C_SERVICE_DATASYSTEM_CLEAR = 1601,
        EV_I2C_SERVICE_DATASYSTEM_HELLO = 1602,
        EV_I2C_SERVICE_WRITE = 1603,
        EV_I2C_SERVICE_READ = 1604,
        EV_I2C_SERVICE_RESPONSE = 1605,
        EV_I2CEA_INIT = 1606,
        EV_I2CEA_MENUE_CLICK = 1607,
        EV_I2CEA_MENUE_RELEASE = 1608,
        EV_I2CEA_MENUE_TIMEOUT = 1609,
        EV_I2CEA_DREHDRUECK_CLICK = 1610,
        EV_I2CEA_DREHDRUECK_RELEASE = 1611,
        EV_I2CEA_DREHDRUECK_TIMEOUT = 1612,
        EV_I2CRCVTHREAD_LIVESIGNAL = 1613,
        EV_GUI_SERVICE_DATASYSTEM_RESTART = 1700,
        EV_GUI_SERVICE_DATASYSTEM_RUN = 1701,
        EV_GUI_SERVICE_DATASYSTEM_CLEAR = 1702,
        EV_GUI_SERVICE_DATASYSTEM_FIRST_TIME_CLEAR = 1703,
        EV_GUI_SERVICE_DATAIO_WRITE = 1704,
        EV_GUI_SERVICE_DATAIO_WRITE_DATE_TIME = 1705,
        EV_GUI_SERVICE_DATAIO_WRITE_CONFIG = 1706,
        EV_GUI_SERVICE_DATAIO_READ = 1707,
        EV_GUI_SERVICE_DATAIO_RESPONSE = 1708,
        EV_GUI_SERVICE_DEBUG_CMD = 1709,
        EV_GUI_KNX_FRAME_RECEIVED = 1710,
        EV_LD_PIDFILE_DOWNLOAD = 1711,
        EV_LD_PIDFILE_DOWNLOAD_SUCCESS = 1712,
        EV_KNX_FRAME = 1713,
        EV_LOCAL_DOWNLOAD_ACTIV = 1714,
        EV_LOCAL_DOWNLOAD_INACTIV = 1715,
        EV_ED_PROCESS_EVENTS = 1716,
        EV_I2CRCVTHREAD_DATA = 1717,
        EV_GUI_BACKLIGHT_ON = 1718,
        EV_GUI_BACKLIGHT_OFF = 1719,
        EV_DPT_TIMEOUT = 1720,
        // The download has checked the file and the unit and now begins to write to the unit.
        EV_LD_PIDFILE_DOWNLOAD_WRITING = 1721
    };

    explicit QLuEvent(EventType_e type);
    QLuEvent(const QLuEvent& other);
    QLuEvent& operator=(const QLuEvent&) = delete;
    ~QLuEvent() override;

    // A plain copy: type and name only, the payload of a subclass stays behind.
    QLuEvent* clone() const override;

    const QString& name() const { return m_strName; }
    static u32_t u32GetObjectCount();
    // Knob turns and the presses and releases of knob and menu key.
    static bool boIsOperationType(int type);

    // Milliseconds since creation on the program's monotonic clock (LuClock), which a test moves
    // and a set of the date and time does not; 0 for events whose creation time never ran.
    int iGetAge() const;
    bool boHasCreationTime() const { return m_i64Created >= 0; }

protected:
    void setName(const QString& name) { m_strName = name; }

private:
    QString m_strName;
    qint64 m_i64Created = -1;
};

// Each hands the event to the framework's queue, which deletes it after delivery.
// When the receiver does not exist the event is deleted here.
void postEventToApplication(QEvent* pEvent);
void postEventToManagement(QEvent* pEvent);
void postEventToLocalDownload(QEvent* pEvent);
void postEventToEventAssistent(QEvent* pEvent);
// A request for the bus access unit: it waits in the control layer's outbox and reaches the
// layer where it would have as a posted event, unless a data point's write takes it along.
void postEventToControllayer(QEvent* pEvent);
// A data point's write: behind whatever waits in the control layer's outbox and handed over
// at once, with all before it, so that it leaves before the repaint its change asked for.
// Nothing else of the framework's queue is delivered on the way.
void postWriteToControllayer(QEvent* pEvent);

// The requests handed to one control layer, in the order they were handed over; each has a
// wake-up of its own in the framework's queue, at the place where the request itself would
// have been posted. It is a child of the layer and goes with it, with what still waits.
class QLuControllayerOutbox : public QObject
{
    Q_OBJECT
public:
    explicit QLuControllayerOutbox(QObject* pControllayer);
    ~QLuControllayerOutbox() override;

    // The outbox of the layer; made on first use.
    static QLuControllayerOutbox* pOf(QObject* pControllayer);
    void hand(QEvent* pEvent);
    // Hands everything waiting to the layer now; the wake-ups of these requests then do nothing.
    void handAll();

private:
    void wakeUp();
    void handFirst();

    QList<QEvent*> m_Waiting;
    int m_iSpentWakeUps = 0;
};

// Installed on the application object: logs every user event it sees and never stops one.
class QLuEventLogger : public QObject
{
    Q_OBJECT
public:
    explicit QLuEventLogger(QObject* parent = nullptr);
    ~QLuEventLogger() override;

    bool eventFilter(QObject* pObj, QEvent* pEvent) override;
};

#endif
