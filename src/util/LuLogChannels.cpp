// Line formats and the channel writers of the log handler.
#include "util/LuLogHandler.h"

#include <QFile>
#include <QStringView>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "util/LuAppServices.h"
#include "util/LuClock.h"
#include "util/LuLogRelay.h"
#include "util/LuSettings.h"

namespace {

// A run of identical error or warning records in the file is summarised when it ends, and
// at the latest when a repeat comes this long after the run's last line.
constexpr qint64 s_i64RepeatSummaryMs = 60000;

// Stands in the file for the repeats of the record before it that were not written; it
// carries the last repeat's position, item, mode, number and thread.
class QLuRepeatSummary : public QLuBasicLogger
{
public:
    QLuRepeatSummary(const QLuBasicLogger& lastRepeat, int repeats)
        : QLuBasicLogger(lastRepeat)
    {
        m_strText = QStringLiteral("repeats of the last record not written: %1").arg(repeats);
    }
};

// Message types of the message system under which log records are shown.
constexpr int s_iMsgTypeLogWarning = 12;
constexpr int s_iMsgTypeLogError = 13;

enum enFormatToken_t {
    enTokClock,
    enTokDuration,
    enTokFile,
    enTokLine,
    enTokFunction,
    enTokText,
    enTokItem,
    enTokItemNum,
    enTokMode,
    enTokModeNum,
    enTokNumber,
    enTokThread,
    enTokPid,
    enTokQuote,
    enTokOpenQuote
};

struct sFormatToken_t
{
    // One or two characters; the second is 0 for a token of one.
    char text[2];
    enFormatToken_t token;
};

// Tried in this order: "''" must come before "'".
constexpr sFormatToken_t s_formatTokens[] = {
    {{'%', 'T'}, enTokClock},    {{'%', 't'}, enTokDuration}, {{'%', 'D'}, enTokFile},    {{'%', 'L'}, enTokLine},
    {{'%', 'F'}, enTokFunction}, {{'%', 'S'}, enTokText},     {{'%', 'I'}, enTokItem},    {{'%', 'i'}, enTokItemNum},
    {{'%', 'M'}, enTokMode},     {{'%', 'm'}, enTokModeNum},  {{'%', 'N'}, enTokNumber},  {{'%', 'H'}, enTokThread},
    {{'%', 'P'}, enTokPid},      {{'\'', '\''}, enTokQuote},  {{'\'', 0}, enTokOpenQuote}};

// The rest of the format is not empty.
const sFormatToken_t* findFormatToken(QStringView rest)
{
    for (const sFormatToken_t& entry : s_formatTokens) {
        if (rest[0] == QLatin1Char(entry.text[0])
            && (entry.text[1] == 0 || (rest.size() > 1 && rest[1] == QLatin1Char(entry.text[1]))))
            return &entry;
    }
    return nullptr;
}

qsizetype tokenLength(const sFormatToken_t& entry)
{
    return entry.text[1] == 0 ? 1 : 2;
}

// A line is built as text for the channels that show or cut it by characters, and
// straight as UTF-8 for the file, which has no use for the text in between. Both take
// texts, runs of a format, ASCII characters and UTF-8 C strings (the source file and
// the function as the build gives them).
class QLuTextLine
{
public:
    explicit QLuTextLine(QString& out)
        : m_out(out)
    { }
    void add(QStringView text) { m_out += text; }
    void addRun(const QLuLineFormat::sPiece_t& run) { m_out += run.text; }
    void addAscii(const char* p, qsizetype n) { m_out += QLatin1String(p, n); }
    void addUtf8(const char* p) { m_out += QString::fromUtf8(p); }

private:
    QString& m_out;
};

class QLuUtf8Line
{
public:
    // Works in buffer, whose size stays as room for the next line: a line costs no allocation.
    explicit QLuUtf8Line(QByteArray& buffer)
        : m_buffer(buffer)
    { }
    void add(QStringView text)
    {
        // Nearly every text is ASCII: a byte a character, without a converted copy. The
        // loop has no exit, so that the compiler can widen it.
        char* p = room(text.size());
        char16_t all = 0;
        for (const QChar c : text) {
            all |= c.unicode();
            *p++ = char(c.unicode());
        }
        if (all < 0x80) {
            m_size += text.size();
            return;
        }
        const QByteArray utf8 = text.toUtf8();
        append(utf8.constData(), utf8.size());
    }
    void addRun(const QLuLineFormat::sPiece_t& run) { append(run.utf8.constData(), run.utf8.size()); }
    void addAscii(const char* p, qsizetype n) { append(p, n); }
    void addUtf8(const char* p) { append(p, qsizetype(std::strlen(p))); }
    const char* data() const { return m_buffer.constData(); }
    qsizetype size() const { return m_size; }

private:
    char* room(qsizetype n)
    {
        if (m_size + n > m_buffer.size())
            m_buffer.resize(2 * (m_size + n));
        return m_buffer.data() + m_size;
    }
    void append(const char* p, qsizetype n)
    {
        std::memcpy(room(n), p, size_t(n));
        m_size += n;
    }

    QByteArray& m_buffer;
    qsizetype m_size = 0;
};

// Decimal, left-filled with "0" to width characters (8 at most), a sign included; never cut.
template <class Line> void addNumber(Line& line, qint64 value, int width = 0)
{
    static const char zeros[] = "00000000";
    char digits[24];
    const qsizetype count = std::to_chars(digits, digits + sizeof(digits), value).ptr - digits;
    if (width > count)
        line.addAscii(zeros, width - count);
    line.addAscii(digits, count);
}

template <class Line> void addName(Line& line, const char* name)
{
    line.addAscii(name, qsizetype(std::strlen(name)));
}

template <class Line> void addToken(Line& line, const QLuBasicLogger& record, enFormatToken_t token)
{
    switch (token) {
    case enTokClock:
        addNumber(line, LogProgramClock(), 8);
        if (QLuLogHandler::rGetSettings().boOldDurationLog && record.isTimed()) {
            line.addAscii("-", 1);
            addNumber(line, record.duration(), 3);
        }
        break;
    case enTokDuration:
        addNumber(line, record.duration(), 3);
        break;
    case enTokFile:
        line.addUtf8(record.file());
        break;
    case enTokLine:
        addNumber(line, record.line());
        break;
    case enTokFunction:
        line.addUtf8(record.function());
        break;
    case enTokText:
        line.add(record.text());
        break;
    case enTokItem:
        addName(line, pszLogItemName(record.item()));
        break;
    case enTokItemNum:
        addNumber(line, record.item());
        break;
    case enTokMode:
        addName(line, pszLogModeName(record.mode()));
        break;
    case enTokModeNum:
        addNumber(line, record.mode());
        break;
    case enTokNumber:
        addNumber(line, qint32(record.number()));
        break;
    case enTokThread:
        line.add(record.threadName());
        break;
    case enTokPid:
        addNumber(line, QLuLogHandler::processId());
        break;
    case enTokQuote:
    case enTokOpenQuote:
        // Part of the runs.
        break;
    }
}

template <class Line> void expandLine(Line& line, const QLuBasicLogger& record, const QLuLineFormat& format)
{
    for (const QLuLineFormat::sPiece_t& piece : format.pieces()) {
        if (piece.iToken < 0)
            line.addRun(piece);
        else
            addToken(line, record, enFormatToken_t(piece.iToken));
    }
}

void writeToStream(FILE* stream, const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

int iMsgTypeOfMode(int mode)
{
    switch (mode) {
    case enLogModeSysFatal:
    case enLogModeSysDevError:
    case enLogModeSysError:
    case enLogModeError:
        return s_iMsgTypeLogError;
    case enLogModeSysWarning:
    case enLogModeWarning:
        return s_iMsgTypeLogWarning;
    default:
        return 0;
    }
}

// Errors and warnings are what a peer can bring about without end: a fault it repeats, a
// connection it tries again and again.
bool boFoldsRepeats(int mode)
{
    return iMsgTypeOfMode(mode) != 0;
}

// The file is written with the system's calls: a QFile looks the file up anew at every
// open, and its buffer is out of reach of a fatal-signal handler. Both helpers are
// async-signal-safe.
int openLogFile(const char* name, int extraFlags)
{
    int fd;
    do
        fd = ::open(name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | extraFlags, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// The bytes written: fewer only when the system refuses the rest (a full disk).
qint64 writeAll(int fd, const char* bytes, qint64 count)
{
    qint64 done = 0;
    while (done < count) {
        const ssize_t n = ::write(fd, bytes + done, size_t(count - done));
        if (n > 0)
            done += n;
        else if (n == 0 || errno != EINTR)
            break;
    }
    return done;
}

} // namespace

QLuLineFormat::QLuLineFormat(const QString& format)
{
    const QStringView view(format);
    const qsizetype n = view.size();
    QString run;
    bool boQuoted = false;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = view[i];
        if (boQuoted) {
            if (c != QLatin1Char('\'')) {
                run += c;
                ++i;
            } else if (i + 1 < n && view[i + 1] == QLatin1Char('\'')) {
                run += c;
                i += 2;
            } else {
                boQuoted = false;
                ++i;
            }
            continue;
        }
        const sFormatToken_t* pToken = findFormatToken(view.sliced(i));
        if (!pToken) {
            run += c;
            ++i;
            continue;
        }
        i += tokenLength(*pToken);
        if (pToken->token == enTokOpenQuote) {
            boQuoted = true;
        } else if (pToken->token == enTokQuote) {
            run += QLatin1Char('\'');
        } else {
            addRun(run);
            m_pieces.append({pToken->token, QString(), QByteArray()});
        }
    }
    addRun(run);
}

void QLuLineFormat::addRun(QString& run)
{
    if (run.isEmpty())
        return;
    m_pieces.append({-1, run, run.toUtf8()});
    run.clear();
}

QString& QLuLogHandler::formatLine(QString& out, const QLuBasicLogger& record, const QString& format)
{
    return formatLine(out, record, QLuLineFormat(format));
}

QString& QLuLogHandler::formatLine(QString& out, const QLuBasicLogger& record, const QLuLineFormat& format)
{
    QLuTextLine line(out);
    expandLine(line, record, format);
    return out;
}

QString QLuLogHandler::itemName(const QLuBasicLogger& record)
{
    return LogItemName(record.item());
}

QString QLuLogHandler::modeName(const QLuBasicLogger& record)
{
    return LogModeName(record.mode());
}

qint64 QLuLogHandler::processId()
{
    static const qint64 pid = qint64(::getpid());
    return pid;
}

void QLuLogHandler::writeFile(const QLuBasicLogger& record)
{
    if (!(m_u8Channels & enLogChannelFile))
        return;
    if (boRepeatOfHeld(record)) {
        // A peer that sends the same fault without end must not fill the disk with it.
        m_heldRecord = record;
        ++m_iRepeats;
        if (LuClock::currentMSecsSinceEpoch() - m_i64RepeatsSince >= s_i64RepeatSummaryMs)
            writeRepeatSummary();
        return;
    }
    writeRepeatSummary();
    m_heldRecord.reset();
    if (!boWriteFileLine(record) || !boFoldsRepeats(record.mode()))
        return;
    m_heldRecord = record;
    m_i64RepeatsSince = LuClock::currentMSecsSinceEpoch();
}

bool QLuLogHandler::boRepeatOfHeld(const QLuBasicLogger& record) const
{
    if (!m_heldRecord)
        return false;
    const QLuBasicLogger& held = *m_heldRecord;
    return record.item() == held.item() && record.mode() == held.mode() && record.line() == held.line()
        && qstrcmp(record.file(), held.file()) == 0 && record.text() == held.text();
}

void QLuLogHandler::writeRepeatSummary()
{
    if (m_iRepeats == 0)
        return;
    boWriteFileLine(QLuRepeatSummary(*m_heldRecord, m_iRepeats));
    m_iRepeats = 0;
    m_i64RepeatsSince = LuClock::currentMSecsSinceEpoch();
}

void QLuLogHandler::startFile()
{
    const sStaticConfig_t& settings = rGetSettings();
    m_strFileName = strGetAbsolutePath(settings.strLogFileName);
    m_fileNameBytes = QFile::encodeName(m_strFileName);
    if (boOpenFile((settings.u8LogFileMode & 2) ? O_TRUNC : 0, !boFileSaveMode()) && boFileSaveMode())
        closeFile();
}

bool QLuLogHandler::boOpenFile(int extraFlags, bool boBuffered)
{
    m_iFileFd = openLogFile(m_fileNameBytes.constData(), extraFlags);
    if (m_iFileFd < 0)
        return false;
    struct stat status;
    m_i64FileSize = ::fstat(m_iFileFd, &status) == 0 ? qint64(status.st_size) : 0;
    m_boFileBuffered = boBuffered;
    return true;
}

void QLuLogHandler::closeFile()
{
    writeBufferedLines();
    ::close(m_iFileFd);
    m_iFileFd = -1;
}

void QLuLogHandler::finishFile()
{
    writeRepeatSummary();
    if (m_iFileFd >= 0)
        closeFile();
}

void QLuLogHandler::finishFileAtExit()
{
    QLuLogHandler* pHandler = pGetLogHandler();
    // A thread stuck with the lock must not keep the process from ending.
    if (!pHandler || !pHandler->m_lock.tryLock(1000))
        return;
    pHandler->finishFile();
    pHandler->m_lock.unlock();
}

bool QLuLogHandler::boWriteFileLine(const QLuBasicLogger& record)
{
    QLuUtf8Line line(m_fileLine);
    expandLine(line, record, m_fileFormat);
    // Up to the first zero byte, as a C string.
    const qint64 size = qint64(qstrnlen(line.data(), size_t(line.size())));
    if (m_iFileFd < 0 && !boOpenFile(0, false))
        return false;
    // A line longer than the limit still goes whole into a file of its own.
    if (m_i64FileSize > 0 && m_i64FileSize + size > m_i64MaxFileSize)
        rotateFile();
    if (m_iFileFd < 0)
        return false;
    const qint64 written =
        m_boFileBuffered ? i64BufferFileLine(line.data(), size) : writeAll(m_iFileFd, line.data(), size);
    m_i64FileSize += written;
    if (boFileSaveMode())
        closeFile();
    return written == size;
}

qint64 QLuLogHandler::i64BufferFileLine(const char* bytes, qint64 size)
{
    qint64 buffered = m_i64BufferedBytes.load(std::memory_order_relaxed);
    if (buffered + size > s_i64FileBufferSize) {
        writeBufferedLines();
        buffered = 0;
    }
    if (size > s_i64FileBufferSize)
        return writeAll(m_iFileFd, bytes, size);
    std::memcpy(m_acFileBuffer + buffered, bytes, size_t(size));
    // Counted only once it is whole: a fatal signal may write the buffer out at any moment.
    m_i64BufferedBytes.store(buffered + size, std::memory_order_release);
    return size;
}

void QLuLogHandler::writeBufferedLines()
{
    const qint64 buffered = m_i64BufferedBytes.load(std::memory_order_relaxed);
    if (buffered == 0)
        return;
    // Lines a full disk refuses are lost, as they would be a moment later.
    writeAll(m_iFileFd, m_acFileBuffer, buffered);
    m_i64BufferedBytes.store(0, std::memory_order_release);
}

void QLuLogHandler::writeBufferedLinesOnFatalSignal()
{
    const QLuLogHandler* pHandler = pGetLogHandler();
    const qint64 buffered = pHandler ? pHandler->m_i64BufferedBytes.load(std::memory_order_acquire) : 0;
    if (buffered == 0)
        return;
    // The handler's own descriptor may be between a close and an open; the name is fixed.
    const int fd = openLogFile(pHandler->m_fileNameBytes.constData(), 0);
    if (fd < 0)
        return;
    writeAll(fd, pHandler->m_acFileBuffer, buffered);
    ::close(fd);
}

void QLuLogHandler::rotateFile()
{
    const bool boBuffered = m_boFileBuffered;
    // What waits in the buffer still belongs to the full file.
    closeFile();
    const QString kept = m_strFileName + QStringLiteral(".1");
    QFile::remove(kept);
    // A file that cannot be kept is begun anew all the same: the limit holds in any case.
    boOpenFile(QFile::rename(m_strFileName, kept) ? 0 : O_TRUNC, boBuffered);
}

void QLuLogHandler::writeI2c(const QLuBasicLogger& record, sRelayedLines_t& relayed) const
{
    if (!(m_u8Channels & enLogChannelI2c) || record.item() == enLogItemCom || !QLuAppServices::pGet())
        return;
    const sStaticConfig_t& settings = rGetSettings();
    QString line;
    formatLine(line, record, m_i2cFormat);
    const int maxLen = settings.i16MaxI2cMsgLen;
    if (line.size() >= maxLen) {
        line.truncate(qMax(0, maxLen - 4));
        line += QLatin1String("...");
    }
    relayed.boI2c = true;
    relayed.i2cLine = line.toUtf8();
}

void QLuLogHandler::writeStdOut(const QLuBasicLogger& record)
{
    if (!(m_u8Channels & enLogChannelStdOut))
        return;
    QString line;
    writeToStream(stdout, formatLine(line, record, m_stdOutFormat).toUtf8());
}

void QLuLogHandler::writeStdErr(const QLuBasicLogger& record)
{
    if (!(m_u8Channels & enLogChannelStdErr))
        return;
    QString line;
    writeToStream(stderr, formatLine(line, record, m_stdErrFormat).toUtf8());
}

void QLuLogHandler::writeDbg(const QLuBasicLogger& record)
{
    if (!(m_u8Channels & enLogChannelDbg) || (m_u8Channels & enLogChannelStdErr))
        return;
    QString line;
    formatLine(line, record, m_dbgFormat);
    writeToStream(stderr, line.toUtf8() + '\n');
}

void QLuLogHandler::writeMsg(const QLuBasicLogger& record, sRelayedLines_t& relayed) const
{
    if (!(m_u8Channels & enLogChannelMsg) || !QLuAppServices::pGet())
        return;
    const int msgType = iMsgTypeOfMode(record.mode());
    // A record made while a log message is being shown must not show another one.
    if (msgType == 0 || m_pRelay->boShowingInCurrentThread())
        return;
    formatLine(relayed.msgLine, record, m_msgFormat);
    relayed.iMsgType = msgType;
}

void QLuLogHandler::writeRecursive(const QLuBasicLogger& record)
{
    QString line;
    formatLine(line, record, m_recursiveFormat);
    writeToStream(stderr, line.toUtf8() + '\n');
    DebugBreakpoint();
}

void QLuLogHandler::writeLastResort(QLuBasicLogger& record)
{
    record.takeNumber();
    static const QLuLineFormat format(rGetDefaults().strLineFormatLastResort);
    QString line;
    formatLine(line, record, format);
    writeToStream(stderr, line.toUtf8());
}
