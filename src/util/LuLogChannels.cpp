// Line formats and the channel writers of the log handler.
#include "util/LuLogHandler.h"

#include <QFile>
#include <QStringView>

#include <cstdio>
#include <unistd.h>

#include "util/LuAppServices.h"
#include "util/LuClock.h"
#include "util/LuLogRelay.h"

namespace {

// A run of identical error records in the file is summarised when it ends, and at the
// latest when a repeat comes this long after the run's last line.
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
    const char* text;
    enFormatToken_t token;
};

// Tried in this order: "''" must come before "'".
constexpr sFormatToken_t s_formatTokens[] = {
    {"%T", enTokClock},  {"%t", enTokDuration}, {"%D", enTokFile},    {"%L", enTokLine},  {"%F", enTokFunction},
    {"%S", enTokText},   {"%I", enTokItem},     {"%i", enTokItemNum}, {"%M", enTokMode},  {"%m", enTokModeNum},
    {"%N", enTokNumber}, {"%H", enTokThread},   {"%P", enTokPid},     {"''", enTokQuote}, {"'", enTokOpenQuote}};

const sFormatToken_t* findFormatToken(QStringView rest)
{
    for (const sFormatToken_t& entry : s_formatTokens) {
        if (rest.startsWith(QLatin1String(entry.text)))
            return &entry;
    }
    return nullptr;
}

QString zeroFilled(qint64 value, int width)
{
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

void appendToken(QString& out, const QLuBasicLogger& record, enFormatToken_t token)
{
    switch (token) {
    case enTokClock:
        out += zeroFilled(LogProgramClock(), 8);
        if (QLuLogHandler::rGetSettings().boOldDurationLog && record.isTimed())
            out += QLatin1Char('-') + zeroFilled(record.duration(), 3);
        break;
    case enTokDuration:
        out += zeroFilled(record.duration(), 3);
        break;
    case enTokFile:
        out += QString::fromUtf8(record.file());
        break;
    case enTokLine:
        out += QString::number(record.line());
        break;
    case enTokFunction:
        out += QString::fromUtf8(record.function());
        break;
    case enTokText:
        out += record.text();
        break;
    case enTokItem:
        out += QLuLogHandler::itemName(record);
        break;
    case enTokItemNum:
        out += QString::number(record.item());
        break;
    case enTokMode:
        out += QLuLogHandler::modeName(record);
        break;
    case enTokModeNum:
        out += QString::number(record.mode());
        break;
    case enTokNumber:
        out += QString::number(qint32(record.number()));
        break;
    case enTokThread:
        out += record.threadName();
        break;
    case enTokPid:
        out += QString::number(QLuLogHandler::processId());
        break;
    case enTokQuote:
        out += QLatin1Char('\'');
        break;
    case enTokOpenQuote:
        break;
    }
}

void printOnStderr(const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

// Closing the file object flushes it; the stream itself stays open.
void writeToStream(FILE* stream, const QString& line)
{
    QFile file;
    if (file.open(stream, QIODevice::WriteOnly))
        file.write(line.toUtf8());
    file.close();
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

bool boIsErrorMode(int mode)
{
    return iMsgTypeOfMode(mode) == s_iMsgTypeLogError;
}

} // namespace

QString& QLuLogHandler::formatLine(QString& out, const QLuBasicLogger& record, const QString& format)
{
    const QStringView view(format);
    const qsizetype n = view.size();
    bool boQuoted = false;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = view.at(i);
        if (boQuoted) {
            if (c != QLatin1Char('\'')) {
                out += c;
                ++i;
            } else if (i + 1 < n && view.at(i + 1) == QLatin1Char('\'')) {
                out += c;
                i += 2;
            } else {
                boQuoted = false;
                ++i;
            }
            continue;
        }
        const sFormatToken_t* pToken = findFormatToken(view.mid(i));
        if (!pToken) {
            out += c;
            ++i;
            continue;
        }
        i += qsizetype(qstrlen(pToken->text));
        if (pToken->token == enTokOpenQuote)
            boQuoted = true;
        else
            appendToken(out, record, pToken->token);
    }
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
    QString line;
    formatLine(line, record, rGetSettings().strLineFormatFile);
    if (!boWriteFileLine(line) || !boIsErrorMode(record.mode()))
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
    QString line;
    formatLine(line, QLuRepeatSummary(*m_heldRecord, m_iRepeats), rGetSettings().strLineFormatFile);
    boWriteFileLine(line);
    m_iRepeats = 0;
    m_i64RepeatsSince = LuClock::currentMSecsSinceEpoch();
}

bool QLuLogHandler::boOpenFile(QIODevice::OpenMode mode)
{
    if (!m_file.open(mode))
        return false;
    m_i64FileSize = m_file.size();
    return true;
}

bool QLuLogHandler::boWriteFileLine(const QString& line)
{
    // Up to the first zero byte, as a C string.
    const QByteArray bytes(line.toUtf8().constData());
    if (!m_file.isOpen() && !boOpenFile(QIODevice::WriteOnly | QIODevice::Unbuffered | QIODevice::Append))
        return false;
    // A line longer than the limit still goes whole into a file of its own.
    if (m_i64FileSize > 0 && m_i64FileSize + bytes.size() > m_i64MaxFileSize)
        rotateFile();
    if (!m_file.isOpen())
        return false;
    const qint64 written = m_file.write(bytes);
    if (written > 0)
        m_i64FileSize += written;
    if (boFileSaveMode())
        m_file.close();
    return written == bytes.size();
}

void QLuLogHandler::rotateFile()
{
    QIODevice::OpenMode mode = m_file.openMode();
    const QString name = m_file.fileName();
    const QString kept = name + QStringLiteral(".1");
    m_file.close();
    QFile::remove(kept);
    // A file that cannot be kept is begun anew all the same: the limit holds in any case.
    if (!QFile::rename(name, kept)) {
        mode.setFlag(QIODevice::Append, false);
        mode |= QIODevice::Truncate;
    }
    boOpenFile(mode);
}

void QLuLogHandler::writeI2c(const QLuBasicLogger& record, sRelayedLines_t& relayed) const
{
    if (!(m_u8Channels & enLogChannelI2c) || record.item() == enLogItemCom || !QLuAppServices::pGet())
        return;
    const sStaticConfig_t& settings = rGetSettings();
    QString line;
    formatLine(line, record, settings.strLineFormatI2c);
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
    writeToStream(stdout, formatLine(line, record, rGetSettings().strLineFormatStdOut));
}

void QLuLogHandler::writeStdErr(const QLuBasicLogger& record)
{
    if (!(m_u8Channels & enLogChannelStdErr))
        return;
    QString line;
    writeToStream(stderr, formatLine(line, record, rGetSettings().strLineFormatStdErr));
}

void QLuLogHandler::writeDbg(const QLuBasicLogger& record)
{
    if (!(m_u8Channels & enLogChannelDbg) || (m_u8Channels & enLogChannelStdErr))
        return;
    QString line;
    formatLine(line, record, rGetSettings().strLineFormatDbg);
    printOnStderr(line.toUtf8() + '\n');
}

void QLuLogHandler::writeMsg(const QLuBasicLogger& record, sRelayedLines_t& relayed) const
{
    if (!(m_u8Channels & enLogChannelMsg) || !QLuAppServices::pGet())
        return;
    const int msgType = iMsgTypeOfMode(record.mode());
    // A record made while a log message is being shown must not show another one.
    if (msgType == 0 || m_pRelay->boShowingInCurrentThread())
        return;
    formatLine(relayed.msgLine, record, rGetSettings().strLineFormatMsg);
    relayed.iMsgType = msgType;
}

void QLuLogHandler::writeRecursive(const QLuBasicLogger& record)
{
    QString line;
    formatLine(line, record, rGetSettings().strLineFormatRecursive);
    printOnStderr(line.toUtf8() + '\n');
    DebugBreakpoint();
}

void QLuLogHandler::writeLastResort(const QLuBasicLogger& record)
{
    QString line;
    formatLine(line, record, rGetDefaults().strLineFormatLastResort);
    printOnStderr(line.toUtf8());
}
