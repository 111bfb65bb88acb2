/*
 * Filters log records by item, mode and text prefix and hands those that pass to the channel
 * writers and an in-memory queue. Constructing the handler reads the settings into a shared
 * struct, from which setVarFromSettings derives the levels, channel mask and cut formats that
 * dispatch works with. One lock covers the writers, the queue and its two indexes; lines meant for
 * the GUI thread are formatted under it and posted to a relay after its release. Once pInstance
 * has run, Qt's own messages become records too, unless one arrives while a record is being
 * written.
 */
#include "util/LuLogHandler.h"

#include <QCoreApplication>
#include <QSettings>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "util/LuLog.h"
#include "util/LuLogRelay.h"
#include "util/LuSettings.h"

// Null until setLogHandler stores a handler. Null counts as "enabled" in boLogEnabled and
// boMayPass, so records logged before that are not dropped there.
std::atomic<QLuLogHandler*> QLuLogHandler::s_pHandler{nullptr};
std::atomic<bool> QLuLogHandler::s_boWriting{false};
std::atomic<bool> QLuLogHandler::s_boSecretInput{false};
bool QLuLogHandler::s_boSettingsRead = false;

namespace {

// Stays null if Qt reports no earlier handler; HandlerOfQtMessages then prints to stderr itself.
QtMessageHandler s_previousQtHandler = nullptr;

// A shorter cycle would close and reopen the file on nearly every pass of the event loop.
constexpr i32_t s_i32MinFileSyncCycle = 100;
// A smaller file would hold hardly more than a line or two of the default format.
constexpr u32_t s_u32MinLogFileSize = 4096;

// The settings comment names item 2 "Error"; users follow the comment, so its names
// are accepted besides the printed ones.
constexpr sLogItemName_t s_itemAliases[] = {{enLogItemDevError, "ERROR"}, {0, ""}};

// The scalar members of the struct have no initialisers, so each of them must be set here; one
// left out would hold an indeterminate value. The two exception lists are not set and start empty.
QLuLogHandler::sStaticConfig_t makeDefaults()
{
    QLuLogHandler::sStaticConfig_t d;
    d.i8LogMode = 0;
    d.strLstModeOfItems = QStringList(QString());
    d.boOldDurationLog = false;
    d.boIgnoreEx = true;
    d.u8LogChannels = enLogChannelStdErr;
    // A line format carries its own line end. Those for Dbg, I2c, Msg and the recursive line have
    // none.
    d.strLineFormatDbg = QStringLiteral("%D(%L): %H %S [%T-%t %F, Item:%I, Mode:%M, No: %N, PID:%P]");
    d.strLineFormatTcp = QStringLiteral("%T %H %S [%D(%L):%F]\n");
    d.strLineFormatI2c = QStringLiteral("%H %S [No:%N]");
    d.strLineFormatStdOut = QStringLiteral("%D(%L): %H %S\n");
    d.strLineFormatStdErr = QStringLiteral("%D(%L): %H %S\n");
    d.strLineFormatMsg = QStringLiteral("%S");
    d.strLineFormatFile = QStringLiteral("%T-%t %H %S [%D(%L):%F; Item:%I, Mode:%M, No:%N, PID:%P]\n");
    d.u8LogFileMode = 0;
    d.i32FileSyncCycle = 1000;
    d.strLogFileName = QStringLiteral("/cfg/log.lst");
    d.u32MaxLogFileSize = 2 * 1024 * 1024;
    d.i16MaxI2cMsgLen = 300;
    d.iMaxLogQueueSize = 500;
    d.strLineFormatRecursive = QStringLiteral("%D(%L): %H: %S [RECURSIVE: %T:%F; Item:%I, Mode:%M, No:%N, PID:%P]");
    d.strLineFormatLastResort = QStringLiteral("%D(%L): %H: %S [LASTRESORT: %T:%F; Item:%I, Mode:%M, No:%N], PID:%P\n");
    return d;
}

// An entry "NAME=rest" whose NAME stands in the table; the first match in table order wins.
bool boMatchItem(const sLogItemName_t* table, const QString& entry, int& item, QString& rest)
{
    // Item 0 ends the table, so it can never be matched. The '=' must follow the name directly:
    // "MODELHANDLER=3" does not match a name "MODEL", because an 'H' stands at index 5.
    for (const sLogItemName_t* p = table; p->item != 0; ++p) {
        const QLatin1String name(p->name);
        if (entry.startsWith(name) && entry.size() > name.size() && entry.at(name.size()) == QLatin1Char('=')) {
            item = p->item;
            rest = entry.mid(name.size() + 1);
            return true;
        }
    }
    return false;
}

// The comparison is case-sensitive and looks at the start of the text only. Blank prefixes are
// skipped because every text starts with them: one blank entry would otherwise enable or disable
// all records.
bool boBeginsWithEntry(const QString& text, const QStringList& prefixes)
{
    if (QLuLogHandler::rGetSettings().boIgnoreEx)
        return false;
    for (const QString& prefix : prefixes) {
        if (!prefix.isEmpty() && text.startsWith(prefix))
            return true;
    }
    return false;
}

// Positions are appended in rising order, so the oldest record of a key is always the first in its
// list. Emptied lists are removed, or the hash would keep a key for each item and mode ever seen.
// The key must be present, since removeFirst needs a non-empty list.
void takeOldestOf(QHash<int, QList<quint64>>& index, int key)
{
    QList<quint64>& positions = index[key];
    positions.removeFirst();
    if (positions.isEmpty())
        index.remove(key);
}

// Writes straight to stderr without the handler or its lock, so it can be used while a record is
// being written.
void printQtMessage(const char* label, const QString& msg)
{
    std::fprintf(stderr, "%s: %s\n", label, msg.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

// --------------------------------------------------------------- instance

QLuLogHandler* QLuLogHandler::pInstance()
{
    // The static initialiser runs once even if several threads call at the same time. The handler
    // is registered only when fully constructed, so records logged by its own constructor find no
    // handler and cannot come back to a half-built object.
    static QLuLogHandler* const pHandler = [] {
        QLuLogHandler* p = new QLuLogHandler();
        installQtMessageHandler();
        setLogHandler(p);
        // Nothing destroys the handler: what fast mode still holds is written when the
        // process ends in order.
        std::atexit(&QLuLogHandler::finishFileAtExit);
        return p;
    }();
    return pHandler;
}

void QLuLogHandler::setLogHandler(QLuLogHandler* pHandler)
{
    s_pHandler.store(pHandler, std::memory_order_release);
}

void QLuLogHandler::installQtMessageHandler()
{
    // Installing twice would make the handler its own predecessor.
    static const bool boInstalled = [] {
        s_previousQtHandler = qInstallMessageHandler(&QLuLogHandler::HandlerOfQtMessages);
        return true;
    }();
    Q_UNUSED(boInstalled);
}

QLuLogHandler::QLuLogHandler()
    : QObject(nullptr)
    , m_iFileFd(-1)
    , m_boFileBuffered(false)
    , m_i64FileSize(0)
    , m_i64MaxFileSize(0)
    , m_i32FileSyncCycle(0)
    , m_iRepeats(0)
    , m_i64RepeatsSince(0)
    , m_pFlushTimer(nullptr)
    , m_u8Channels(0)
    , m_u64QueueFirst(0)
    , m_pRelay(new QLuLogRelay)
    , m_i64BufferedBytes(0)
{
    // Lowest level for all items until setVarFromSettings fills in the configured ones.
    std::fill(std::begin(m_aiLevel), std::end(m_aiLevel), -6);
    // Events posted to the relay are delivered in the thread it belongs to. Without an application
    // object it stays in the constructing thread.
    if (QCoreApplication* pApp = QCoreApplication::instance())
        m_pRelay->moveToThread(pApp->thread());
    pGetIniSettings();
    readSettingsOnce();
    setVarFromSettings();
    if (!(m_u8Channels & enLogChannelFile))
        return;
    startFile();
    // In save mode no lines wait, so only fast mode needs the timer. It belongs to the handler's
    // thread and fires only while that thread runs an event loop.
    if (boFileSaveMode())
        return;
    m_pFlushTimer = new QTimer(this);
    connect(m_pFlushTimer, &QTimer::timeout, this, &QLuLogHandler::doFlush);
    m_pFlushTimer->start(m_i32FileSyncCycle);
}

QLuLogHandler::~QLuLogHandler()
{
    QLuLogHandler* pSelf = this;
    // Unregisters this handler only if it is still the current one; another set through
    // setLogHandler stays in place. This comes before the teardown so that new log calls no longer
    // find the object.
    s_pHandler.compare_exchange_strong(pSelf, nullptr);
    QMutexLocker lock(&m_lock);
    finishFile();
    delete m_pFlushTimer;
    m_pFlushTimer = nullptr;
    m_u8Channels = 0;
    delete m_pRelay;
    m_pRelay = nullptr;
}

void QLuLogHandler::doFlush()
{
    QMutexLocker lock(&m_lock);
    // A file that is not open is left alone: the timer does not try to open it again.
    if (m_iFileFd < 0)
        return;
    closeFile();
    boOpenFile(0, true);
}

// --------------------------------------------------------------- settings

const QLuLogHandler::sStaticConfig_t& QLuLogHandler::rGetDefaults()
{
    static const sStaticConfig_t defaults = makeDefaults();
    return defaults;
}

QLuLogHandler::sStaticConfig_t& QLuLogHandler::rSettings()
{
    // Starts as a copy of the defaults, so callers of rGetSettings get usable values even before
    // the settings have been read.
    static sStaticConfig_t settings = rGetDefaults();
    return settings;
}

const QLuLogHandler::sStaticConfig_t& QLuLogHandler::rGetSettings()
{
    return rSettings();
}

void QLuLogHandler::readSettingsOnce()
{
    if (s_boSettingsRead)
        return;
    // Set before reading, so that a nested call made while the settings are being read returns at
    // once.
    s_boSettingsRead = true;
    rSettings() = rGetDefaults();
    readSettings();
}

// Changes the shared struct only. Levels, channel mask, formats, sync cycle and file size limit
// take effect with the next setVarFromSettings, whereas the exception lists, boIgnoreEx and the
// queue size are looked up in the struct for each record.
void QLuLogHandler::readSettings()
{
    QSettings& s = *pGetIniSettings();
    sStaticConfig_t& c = rSettings();
    s.beginGroup(QStringLiteral("LogHandler"));
    writeSettingComment(s, "i8LogMode",
                        "Off=0 (bis auf System-Meldungen), Error, Warning, Spare, Normal, Verbose, ExtraVerbose=6");
    readSetting(s, "i8LogMode", c.i8LogMode);
    writeSettingComment(
        s, "strLstModeOfItems",
        "Format:'Item=Mode[,Item=Mode]*'; Mode siehe i8LogMode; Item einer von: Error, Appl, View, "
        "Model, Controller, Event, Config, DPT, Thread, Com, Pixmap, Management, Rsrc, ModelHandler, "
        "PID, SequenzAktor, Wertsender, RTR, Preview, DelayEvents, Ombrel, SzenenAktor, BackLight, Msg, "
        "AlarmClock, WochenSchaltUhr");
    readSetting(s, "strLstModeOfItems", c.strLstModeOfItems);
    readSetting(s, "boOldDurationLog", c.boOldDurationLog);
    readSetting(s, "boIgnoreEx", c.boIgnoreEx);
    readSetting(s, "strLstExLogDisable", c.strLstExLogDisable);
    readSetting(s, "strLstExLogEnable", c.strLstExLogEnable);
    writeSettingComment(s, "u8LogChannels",
                        "File = 1, I2c = 2, StdOut = 4, StdErr = 8, Tcp = 16, Dbg = 32, Msg = 64, local = 128");
    readSetting(s, "u8LogChannels", c.u8LogChannels);
    writeSettingComment(s, "u8LogFileMode", "1 = fast (0=save), 2 = truncate on start (0=append), 3 = 1+2");
    readSetting(s, "u8LogFileMode", c.u8LogFileMode);
    readSetting(s, "i32FileSyncCycle", c.i32FileSyncCycle);
    readSetting(s, "strLogFileName", c.strLogFileName);
    writeSettingComment(s, "u32MaxLogFileSize",
                        "Bytes (at least 4096); a full log file is kept as <strLogFileName>.1 and begun anew");
    readSetting(s, "u32MaxLogFileSize", c.u32MaxLogFileSize);
    // No value is read under this name; the comment explains the tokens for all the strLineFormat
    // keys that follow.
    writeSettingComment(s, "strLineFormat",
                        "%T=Timestamp, %t=Duration, %S=Text, %F=Function, %D=Datei, %L=Line, %I=Item, %i=ItemNum, "
                        "%M=Mode, %m=ModeNum, %N=Number, %H=Thread, %P=ProcID");
    readSetting(s, "strLineFormatFile", c.strLineFormatFile);
    readSetting(s, "strLineFormatMsg", c.strLineFormatMsg);
    readSetting(s, "strLineFormatDbg", c.strLineFormatDbg);
    readSetting(s, "strLineFormatTcp", c.strLineFormatTcp);
    readSetting(s, "strLineFormatI2c", c.strLineFormatI2c);
    readSetting(s, "strLineFormatStdOut", c.strLineFormatStdOut);
    readSetting(s, "strLineFormatStdErr", c.strLineFormatStdErr);
    readSetting(s, "strLineFormatRecursive", c.strLineFormatRecursive);
    readSetting(s, "strLineFormatLastResort", c.strLineFormatLastResort);
    readSetting(s, "i16MaxI2cMsgLen", c.i16MaxI2cMsgLen);
    readSetting(s, "iMaxLogQueueSize", c.iMaxLogQueueSize);
    s.endGroup();
}

void QLuLogHandler::setVarFromSettings()
{
    const sStaticConfig_t& c = rGetSettings();
    m_u8Channels = c.u8LogChannels;
    // The global level is forced into the range of the modes, unlike the levels of single items
    // further down, which are taken as written.
    const int level = qBound(int(enLogModeSysFatal), int(c.i8LogMode), int(enLogModeExtraVerbose));
    // Item 0 stays at the lowest level whatever the global level is, and no list entry can raise
    // it, since 0 ends the item tables.
    m_aiLevel[0] = -6;
    std::fill(std::begin(m_aiLevel) + 1, std::end(m_aiLevel), level);
    for (const QString& entry : c.strLstModeOfItems) {
        // simplified() turns tabs and line breaks into spaces, so removing the spaces afterwards
        // clears all white space. "Error = 3" becomes "ERROR=3" and sets the level of
        // enLogItemDevError to 3. The form before upper-casing is kept for the error message.
        const QString reduced = entry.simplified();
        const QString t = reduced.toUpper().remove(QLatin1Char(' '));
        if (t.isEmpty())
            continue;
        int item = 0;
        QString rest;
        if (!boMatchItem(LogItemTable(), t, item, rest) && !boMatchItem(s_itemAliases, t, item, rest)) {
            LU_LOG(enLogItemDevError, enLogModeNormal,
                   QStringLiteral("INI-Error: unknown log item %1; [LogHandler]:strLstModeOfItems").arg(reduced));
            continue;
        }
        bool boOk = false;
        const int itemLevel = rest.toInt(&boOk, 10);
        // A value that is not a decimal number leaves the item at the global level.
        if (boOk)
            m_aiLevel[item] = itemLevel;
    }
    m_fileFormat = QLuLineFormat(c.strLineFormatFile);
    m_i2cFormat = QLuLineFormat(c.strLineFormatI2c);
    m_stdOutFormat = QLuLineFormat(c.strLineFormatStdOut);
    m_stdErrFormat = QLuLineFormat(c.strLineFormatStdErr);
    m_dbgFormat = QLuLineFormat(c.strLineFormatDbg);
    m_msgFormat = QLuLineFormat(c.strLineFormatMsg);
    m_recursiveFormat = QLuLineFormat(c.strLineFormatRecursive);
    m_i32FileSyncCycle = qMax(c.i32FileSyncCycle, s_i32MinFileSyncCycle);
    m_i64MaxFileSize = qMax(c.u32MaxLogFileSize, s_u32MinLogFileSize);
    const struct
    {
        qint64 i64Stored;
        qint64 i64Used;
        const char* what;
        const char* key;
    } usedValues[] = {{c.i8LogMode, level, "log mode", "i8LogMode"},
                      {c.i32FileSyncCycle, m_i32FileSyncCycle, "file sync cycle", "i32FileSyncCycle"},
                      {c.u32MaxLogFileSize, m_i64MaxFileSize, "log file size", "u32MaxLogFileSize"}};
    // Reports each setting that had to be corrected: a stored sync cycle of 50 is used as 100, and
    // a file size of 1000 as 4096. Equal values give no message.
    for (const auto& used : usedValues) {
        if (used.i64Stored != used.i64Used)
            LU_LOG(enLogItemDevError, enLogModeNormal,
                   QStringLiteral("INI-Error: wrong %1 %2 using %3; [LogHandler]:%4")
                       .arg(QLatin1String(used.what))
                       .arg(used.i64Stored)
                       .arg(used.i64Used)
                       .arg(QLatin1String(used.key)));
    }
}

bool QLuLogHandler::boFileSaveMode()
{
    // Bit 0 selects fast mode: 0 and 2 mean save, 1 and 3 mean fast. Bit 1 has no influence here.
    return !(rGetSettings().u8LogFileMode & 1);
}

bool QLuLogHandler::boLogToFile()
{
    return rGetSettings().u8LogChannels & enLogChannelFile;
}

QString QLuLogHandler::strGetLogFileName()
{
    return rGetSettings().strLogFileName;
}

QString QLuLogHandler::strGetModesOfItems()
{
    return rGetSettings().strLstModeOfItems.join(QStringLiteral(", "));
}

// ---------------------------------------------------------------- filter

int QLuLogHandler::iLevel(int item) const
{
    // Item numbers outside the table get the lowest level instead of reading past the array.
    return (item >= 0 && item < enLogItemCount) ? m_aiLevel[item] : -6;
}

void QLuLogHandler::setSecretInput(bool boOn)
{
    // The exchange lets only the call that changes the state write a marker; repeating the same
    // state logs nothing. When input begins, the flag is already set as the marker is logged, so
    // the marker must be secret-safe to pass the filter.
    if (s_boSecretInput.exchange(boOn, std::memory_order_acq_rel) == boOn)
        return;
    // Marks the gap in the log for whoever reads it.
    LU_LOG_SECRET_SAFE(enLogItemAppl, enLogModeNormal,
                       boOn ? "secret input: routine records held back until it ends"
                            : "secret input ended: routine records written again");
}

bool QLuLogHandler::boPassesFilter(const QLuBasicLogger& record) const
{
    if (m_u8Channels == 0)
        return false;
    // Stands before the level and list checks, so that neither a high level nor an enable entry
    // can let a routine record through during secret input.
    if (record.mode() >= enLogModeSpare && !record.isSecretSafe() && boSecretInput())
        return false;
    // A higher mode number means a more detailed record. With level 3, a record of mode 4 passes
    // only through the enable list, and one of mode 3 passes unless the disable list names its
    // beginning. While boIgnoreEx is set, the level alone decides.
    if (record.mode() > iLevel(record.item()))
        return boIsExEnabled(record.text());
    return !boIsExDisabled(record.text());
}

bool QLuLogHandler::boIsExEnabled(const QString& text) const
{
    return boBeginsWithEntry(text, rGetSettings().strLstExLogEnable);
}

// Must agree with the conditions in boBeginsWithEntry. If this returned false where an entry could
// still match, boMayPass would rule out records that the filter would have let through.
bool QLuLogHandler::boExEnableListApplies()
{
    const sStaticConfig_t& settings = rGetSettings();
    return !settings.boIgnoreEx && std::any_of(settings.strLstExLogEnable.begin(), settings.strLstExLogEnable.end(),
                                               [](const QString& prefix) { return !prefix.isEmpty(); });
}

bool QLuLogHandler::boIsExDisabled(const QString& text) const
{
    return boBeginsWithEntry(text, rGetSettings().strLstExLogDisable);
}

// -------------------------------------------------------------- dispatch

void QLuLogHandler::dispatch(QLuBasicLogger& record)
{
    if (boPassesFilter(record)) {
        s_boWriting.store(true, std::memory_order_release);
        // QMutex is not recursive here: a record logged by the thread that already holds the lock
        // could never get it. The wait therefore ends after one second, and the record goes to
        // writeRecursive without the lock.
        if (m_lock.tryLock(1000)) {
            // Under the lock: the channels get the records in the order of their numbers.
            record.takeNumber();
            sRelayedLines_t relayed;
            writeFile(record);
            writeI2c(record, relayed);
            writeStdOut(record);
            writeStdErr(record);
            writeDbg(record);
            enqueue(record);
            writeMsg(record, relayed);
            m_lock.unlock();
            // The bus link and the message system belong to the GUI thread.
            if (relayed.boI2c || relayed.iMsgType != 0)
                QCoreApplication::postEvent(
                    m_pRelay, new QLuLogRelayEvent(relayed.boI2c, relayed.i2cLine, relayed.iMsgType, relayed.msgLine));
        } else {
            record.takeNumber();
            writeRecursive(record);
        }
        s_boWriting.store(false, std::memory_order_release);
    }
    // Reached for records the filter dropped as well, so a breakpoint also catches faults that
    // appear in no channel.
    if (record.mode() <= enLogModeWarning && record.mode() != enLogModeSysInfo)
        DebugBreakpoint();
}

void QLuLogHandler::debugCommand(const QByteArray& data)
{
    Q_UNUSED(data);
}

// ----------------------------------------------------------------- queue

void QLuLogHandler::enqueue(const QLuBasicLogger& record)
{
    const int maxSize = rGetSettings().iMaxLogQueueSize;
    if (!(m_u8Channels & enLogChannelLocal) || maxSize < 1)
        return;
    // Makes room first, so the queue never grows beyond the limit. With a limit of 3, positions 10
    // to 12 in the queue and m_u64QueueFirst at 10, record 10 is dropped, the first position
    // becomes 11, and the new record gets 11 + 2 = 13.
    if (m_queue.size() >= maxSize)
        takeQueuedRecord();
    const quint64 position = m_u64QueueFirst + quint64(m_queue.size());
    m_queue.append(record);
    m_itemIndex[record.item()].append(position);
    m_modeIndex[record.mode()].append(position);
}

void QLuLogHandler::takeQueuedRecord()
{
    // Only a reference into the queue: both index entries must be taken out before removeFirst
    // destroys the record. Advancing m_u64QueueFirst keeps the stored positions valid without
    // renumbering them.
    const QLuBasicLogger& oldest = m_queue.first();
    takeOldestOf(m_itemIndex, oldest.item());
    takeOldestOf(m_modeIndex, oldest.mode());
    m_queue.removeFirst();
    ++m_u64QueueFirst;
}

QList<QLuBasicLogger> QLuLogHandler::queuedRecords() const
{
    // The caller gets a list of its own and can go through it after the lock is released.
    QMutexLocker lock(&m_lock);
    return m_queue;
}

QList<QLuBasicLogger> QLuLogHandler::queuedRecordsOfItem(int item) const
{
    return queuedRecordsOf(m_itemIndex, item);
}

QList<QLuBasicLogger> QLuLogHandler::queuedRecordsOfMode(int mode) const
{
    return queuedRecordsOf(m_modeIndex, mode);
}

QList<QLuBasicLogger> QLuLogHandler::queuedRecordsOf(const QHash<int, QList<quint64>>& index, int key) const
{
    QMutexLocker lock(&m_lock);
    QList<QLuBasicLogger> records;
    // Running positions become list indexes by subtracting that of the first record: position 13
    // with m_u64QueueFirst at 11 is index 2. A key without records yields an empty list.
    for (quint64 position : index.value(key))
        records.append(m_queue.at(qsizetype(position - m_u64QueueFirst)));
    return records;
}

// ------------------------------------------------------ framework messages

void QLuLogHandler::HandlerOfQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& msg)
{
    // A message type not named below keeps these values and is treated as fatal.
    const char* label = "Qt-unknown";
    int mode = enLogModeSysFatal;
    switch (type) {
    // Qt 6 added info messages; they are as harmless as debug messages.
    case QtDebugMsg:
    case QtInfoMsg:
        label = "Qt-Debug";
        mode = enLogModeSysInfo;
        break;
    case QtWarningMsg:
        label = "Qt-Warning";
        mode = enLogModeSysWarning;
        break;
    case QtCriticalMsg:
        label = "Qt-Critical";
        mode = enLogModeSysError;
        break;
    case QtFatalMsg:
        label = "Qt-Fatal";
        mode = enLogModeSysFatal;
        break;
    default:
        break;
    }
    if (!pGetLogHandler()) {
        if (s_previousQtHandler)
            s_previousQtHandler(type, context, msg);
        else
            printQtMessage(label, msg);
        return;
    }
    // A message raised inside a channel writer must not wait for the lock it holds.
    if (s_boWriting.load(std::memory_order_acquire)) {
        printQtMessage(label, msg);
        return;
    }
    // Asked before the text is built. Only the level of enLogItemQt counts at this point; the
    // enable list cannot bring back a Qt message above it.
    if (boLogEnabled(enLogItemQt, mode))
        QLuLogger::log(__FILE__, __LINE__, "static void QLuLogHandler::HandlerOfQtMessages(QtMsgType, const char*)",
                       enLogItemQt, mode, QLuString(QStringLiteral("%1: %2").arg(QLatin1String(label), msg)));
}

__attribute__((noinline)) void DebugBreakpoint()
{
    // Keeps the call and the body for a debugger's breakpoint.
    asm volatile("" ::: "memory");
}
