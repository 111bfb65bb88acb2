#ifndef LULOGHANDLER_H
#define LULOGHANDLER_H

#include <QFile>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QStringList>

#include <atomic>
#include <optional>

#include "util/LuLogger.h"

class QTimer;
class QLuLogRelay;
struct QLuLogHandlerTestHook;

enum enLogChannel_t {
    enLogChannelFile = 1,
    enLogChannelI2c = 2,
    enLogChannelStdOut = 4,
    enLogChannelStdErr = 8,
    enLogChannelTcp = 16,
    enLogChannelDbg = 32,
    enLogChannelMsg = 64,
    enLogChannelLocal = 128
};

class QLuLogHandler : public QObject
{
    Q_OBJECT
public:
    struct sStaticConfig_t
    {
        i8_t i8LogMode;
        QStringList strLstModeOfItems;
        bool boOldDurationLog;
        bool boIgnoreEx;
        QStringList strLstExLogDisable;
        QStringList strLstExLogEnable;
        u8_t u8LogChannels;
        QString strLineFormatDbg;
        QString strLineFormatTcp;
        QString strLineFormatI2c;
        QString strLineFormatStdOut;
        QString strLineFormatStdErr;
        QString strLineFormatMsg;
        QString strLineFormatFile;
        u8_t u8LogFileMode;
        i32_t i32FileSyncCycle;
        QString strLogFileName;
        u32_t u32MaxLogFileSize;
        i16_t i16MaxI2cMsgLen;
        int iMaxLogQueueSize;
        QString strLineFormatRecursive;
        QString strLineFormatLastResort;
    };

    static QLuLogHandler* pInstance();
    static QLuLogHandler* pGetLogHandler() { return s_pHandler.load(std::memory_order_acquire); }
    static void setLogHandler(QLuLogHandler* pHandler);

    // Asked before any log text is built: a lock-free table look-up.
    static bool boLogEnabled(int item, int mode)
    {
        const QLuLogHandler* p = pGetLogHandler();
        return !p || p->boIsEnabled(item, mode);
    }
    bool boIsEnabled(int item, int mode) const
    {
        return m_u8Channels != 0 && item >= 0 && item < enLogItemCount && m_aiLevel[item] >= mode;
    }

    void dispatch(const QLuBasicLogger& record);
    static void HandlerOfQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& msg);

    static void readSettingsOnce();
    static void readSettings();
    void setVarFromSettings();
    static bool boFileSaveMode();
    static bool boLogToFile();
    static QString strGetLogFileName();
    static QString strGetModesOfItems();
    static const sStaticConfig_t& rGetDefaults();
    static const sStaticConfig_t& rGetSettings();

    static QString& formatLine(QString& out, const QLuBasicLogger& record, const QString& format);
    static QString itemName(const QLuBasicLogger& record);
    static QString modeName(const QLuBasicLogger& record);
    static qint64 processId();
    // The last-resort road: no handler exists.
    static void writeLastResort(const QLuBasicLogger& record);

    void debugCommand(const QByteArray& data);

    // The in-memory record queue (channel 128), oldest first.
    QList<QLuBasicLogger> queuedRecords() const;
    QList<QLuBasicLogger> queuedRecordsOfItem(int item) const;
    QList<QLuBasicLogger> queuedRecordsOfMode(int mode) const;

    ~QLuLogHandler() override;

private slots:
    void doFlush();

private:
    friend struct QLuLogHandlerTestHook;

    // Lines for the bus debug text and the on-screen message: formatted under the
    // lock, delivered by the relay in the GUI thread.
    struct sRelayedLines_t
    {
        bool boI2c = false;
        QByteArray i2cLine;
        int iMsgType = 0;
        QString msgLine;
    };

    QLuLogHandler();
    static sStaticConfig_t& rSettings();
    static void installQtMessageHandler();
    int iLevel(int item) const;
    bool boPassesFilter(const QLuBasicLogger& record) const;
    bool boIsExEnabled(const QString& text) const;
    bool boIsExDisabled(const QString& text) const;
    void writeFile(const QLuBasicLogger& record);
    bool boOpenFile(QIODevice::OpenMode mode);
    bool boWriteFileLine(const QString& line);
    void rotateFile();
    bool boRepeatOfHeld(const QLuBasicLogger& record) const;
    void writeRepeatSummary();
    void writeI2c(const QLuBasicLogger& record, sRelayedLines_t& relayed) const;
    void writeStdOut(const QLuBasicLogger& record);
    void writeStdErr(const QLuBasicLogger& record);
    void writeDbg(const QLuBasicLogger& record);
    void enqueue(const QLuBasicLogger& record);
    void takeQueuedRecord();
    void writeMsg(const QLuBasicLogger& record, sRelayedLines_t& relayed) const;
    void writeRecursive(const QLuBasicLogger& record);
    QList<QLuBasicLogger> queuedRecordsOf(const QHash<int, QList<quint64>>& index, int key) const;

    QFile m_file;
    // What the file holds, buffered bytes included.
    qint64 m_i64FileSize;
    // The settings as used: bounded below.
    qint64 m_i64MaxFileSize;
    i32_t m_i32FileSyncCycle;
    // The last record the file got, while it is an error record: its identical repeats
    // are counted instead of written.
    std::optional<QLuBasicLogger> m_heldRecord;
    int m_iRepeats;
    qint64 m_i64RepeatsSince;
    QTimer* m_pFlushTimer;
    mutable QMutex m_lock;
    u8_t m_u8Channels;
    int m_aiLevel[enLogItemCount];
    QList<QLuBasicLogger> m_queue;
    // Queue positions are running numbers; m_u64QueueFirst is the one of m_queue.first().
    quint64 m_u64QueueFirst;
    QHash<int, QList<quint64>> m_itemIndex;
    QHash<int, QList<quint64>> m_modeIndex;
    QLuLogRelay* m_pRelay;

    static std::atomic<QLuLogHandler*> s_pHandler;
    // Set while any thread writes a record: framework messages then bypass the handler.
    static std::atomic<bool> s_boWriting;
    static bool s_boSettingsRead;
};

void DebugBreakpoint();

#endif
