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

// A line format cut once into what expanding it needs: the runs copied as they stand
// (quotes resolved, in both forms a line is built in) and the tokens between them.
class QLuLineFormat
{
public:
    struct sPiece_t
    {
        // A token of the format; -1 for a run.
        int iToken;
        QString text;
        QByteArray utf8;
    };

    QLuLineFormat() = default;
    explicit QLuLineFormat(const QString& format);
    const QList<sPiece_t>& pieces() const { return m_pieces; }

private:
    void addRun(QString& run);

    QList<sPiece_t> m_pieces;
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
    // Whether a record of the item and mode can pass the filter at all: enabled, or above its
    // item's level where the exception list may still let its text through. A record that
    // cannot pass needs no text (a paint record built part by part).
    static bool boMayPass(int item, int mode)
    {
        const QLuLogHandler* p = pGetLogHandler();
        return !p || p->boIsEnabled(item, mode) || (p->m_u8Channels != 0 && boExEnableListApplies());
    }

    // While a secret is entered (the PIN), every record of the modes Spare to ExtraVerbose is
    // held back at any level and whatever the exception lists say: the number and order of the
    // routine records alone would retrace the entry. Faults pass, and so do the records the input
    // marks as telling nothing of it (QLuBasicLogger::setSecretSafe). Any thread.
    static void setSecretInput(bool boOn);
    static bool boSecretInput() { return s_boSecretInput.load(std::memory_order_acquire); }

    // Filters the record and writes it to the channels; a record written takes its number here.
    void dispatch(QLuBasicLogger& record);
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
    static QString& formatLine(QString& out, const QLuBasicLogger& record, const QLuLineFormat& format);
    static QString itemName(const QLuBasicLogger& record);
    static QString modeName(const QLuBasicLogger& record);
    static qint64 processId();
    // The last-resort road: no handler exists. The record takes its number here.
    static void writeLastResort(QLuBasicLogger& record);
    // For a fatal-signal handler that ends the process at once: writes the lines that wait
    // for the flush timer to the log file. Async-signal-safe.
    static void writeBufferedLinesOnFatalSignal();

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
    // Whether the enable exception list is in force and has an entry that can match a text.
    static bool boExEnableListApplies();
    bool boIsExDisabled(const QString& text) const;
    void writeFile(const QLuBasicLogger& record);
    void startFile();
    bool boOpenFile(int extraFlags, bool boBuffered);
    void closeFile();
    // The repeat summary still due, and the lines that wait: at the end of the handler or
    // of the process.
    void finishFile();
    static void finishFileAtExit();
    bool boWriteFileLine(const QLuBasicLogger& record);
    qint64 i64BufferFileLine(const char* bytes, qint64 size);
    void writeBufferedLines();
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

    QString m_strFileName;
    // The name as the system takes it; fixed once the file is started, so that a
    // fatal-signal handler may read it.
    QByteArray m_fileNameBytes;
    int m_iFileFd;
    // Opened for fast mode: lines wait in m_acFileBuffer for the flush timer.
    bool m_boFileBuffered;
    // What the file holds, buffered bytes included.
    qint64 m_i64FileSize;
    // The settings as used: bounded below.
    qint64 m_i64MaxFileSize;
    i32_t m_i32FileSyncCycle;
    // The last record the file got, while it is an error or warning record: its identical repeats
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
    // The channels' formats of the settings, cut into pieces once.
    QLuLineFormat m_fileFormat;
    QLuLineFormat m_i2cFormat;
    QLuLineFormat m_stdOutFormat;
    QLuLineFormat m_stdErrFormat;
    QLuLineFormat m_dbgFormat;
    QLuLineFormat m_msgFormat;
    QLuLineFormat m_recursiveFormat;
    // Room for the line being written to the file, kept from record to record.
    QByteArray m_fileLine;
    // As much as a QFile buffers: whole lines only, in a block that never moves.
    static constexpr qint64 s_i64FileBufferSize = 16384;
    std::atomic<qint64> m_i64BufferedBytes;
    char m_acFileBuffer[s_i64FileBufferSize];

    static std::atomic<QLuLogHandler*> s_pHandler;
    // Set while any thread writes a record: framework messages then bypass the handler.
    static std::atomic<bool> s_boWriting;
    static std::atomic<bool> s_boSecretInput;
    static bool s_boSettingsRead;
};

void DebugBreakpoint();

#endif
