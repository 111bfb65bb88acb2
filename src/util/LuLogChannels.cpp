// Line formats and the channel writers of the log handler.
#include "util/LuLogHandler.h"

#include <QFile>
#include <QStringView>

#include <cstdio>
#include <unistd.h>

#include "util/LuAppServices.h"
#include "util/LuLogRelay.h"

namespace {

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
    QString line;
    formatLine(line, record, rGetSettings().strLineFormatFile);
    if (!m_file.isOpen())
        m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered | QIODevice::Append);
    if (!m_file.isOpen())
        return;
    // Up to the first zero byte, as a C string.
    m_file.write(line.toUtf8().constData());
    if (boFileSaveMode())
        m_file.close();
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
