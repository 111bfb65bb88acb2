/*
 * Builds log records and hands them to the log handler. A QLuLogger fixes its start time, thread
 * name and filter result when constructed, gathers text through its add functions while isActive()
 * holds, and on destruction stores its duration and dispatches itself, so the scope of the object
 * decides when the record goes out. Its number is drawn separately, by takeNumber(), from an
 * atomic counter shared between threads; drawing the first one also starts the program clock. Name
 * tables turn items and modes into text, and QLuString adds hexadecimal forms of arg().
 */
#include "util/LuLogger.h"

#include <QBrush>
#include <QFontInfo>
#include <QPen>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QThread>
#include <QVariant>

#include <atomic>
#include <cstdarg>
#include <cstdlib>
#include <cxxabi.h>
#include <execinfo.h>
#include <limits>

#include "util/LuClock.h"
#include "util/LuLogHandler.h"
#include "util/LuPixmap.h"

namespace {

// Look-up order of the printed names; 24 and 23, 26 and 25 stand swapped on purpose
// (that is the order the settings parser has always matched in).
constexpr sLogItemName_t s_itemTable[] = {{enLogItemQt, "QT"},
                                          {enLogItemDevError, "DEVERROR"},
                                          {enLogItemAppl, "APPL"},
                                          {enLogItemView, "VIEW"},
                                          {enLogItemModel, "MODEL"},
                                          {enLogItemController, "CONTROLLER"},
                                          {enLogItemEvent, "EVENT"},
                                          {enLogItemTime, "TIME"},
                                          {enLogItemConfig, "CONFIG"},
                                          {enLogItemDpt, "DPT"},
                                          {enLogItemThread, "THREAD"},
                                          {enLogItemCom, "COM"},
                                          {enLogItemPixmap, "PIXMAP"},
                                          {enLogItemManagement, "MANAGEMENT"},
                                          {enLogItemRsrc, "RSRC"},
                                          {enLogItemModelHandler, "MODELHANDLER"},
                                          {enLogItemPid, "PID"},
                                          {enLogItemSequenzAktor, "SEQUENZAKTOR"},
                                          {enLogItemWertSender, "WERTSENDER"},
                                          {enLogItemRtr, "RTR"},
                                          {enLogItemPreview, "PREVIEW"},
                                          {enLogItemDelayEvents, "DELAYEVENTS"},
                                          {enLogItemOmbrel, "OMBREL"},
                                          {enLogItemBackLight, "BACKLIGHT"},
                                          {enLogItemMsg, "MSG"},
                                          {enLogItemSzenenAktor, "SZENENAKTOR"},
                                          {enLogItemAlarmClock, "ALARMCLOCK"},
                                          {enLogItemWochenSchaltUhr, "WOCHENSCHALTUHR"},
                                          {enLogItemTmpDev, "TMP_DEV"},
                                          {enLogItemUnitTest, "UNITTEST"},
                                          {0, ""}};

struct sLogModeName_t
{
    int mode;
    const char* name;
};
constexpr sLogModeName_t s_modeTable[] = {{enLogModeSysFatal, "SysFATAL"},
                                          {enLogModeSysDevError, "SysDevERROR"},
                                          {enLogModeSysError, "SysERROR"},
                                          {enLogModeSysWarning, "SysWARNING"},
                                          {enLogModeSysInfo, "SysInfo"},
                                          {enLogModeOff, "Off"},
                                          {enLogModeError, "ERROR"},
                                          {enLogModeWarning, "WARNING"},
                                          {enLogModeSpare, "Spare"},
                                          {enLogModeNormal, "Normal"},
                                          {enLogModeVerbose, "Verbose"},
                                          {enLogModeExtraVerbose, "ExtraVerbose"},
                                          {0, ""}};

constexpr int s_iMsPerDay = 24 * 60 * 60 * 1000;

std::atomic<u32_t> s_u32Counter{0};
// Time of day in ms when the first record was numbered; -1 until then.
std::atomic<int> s_iClockStart{-1};

// Only differences of it are printed, so the time of day in UTC serves and spares
// every record the local time-zone look-up.
int msecsOfDay()
{
    return int(LuClock::currentMSecsSinceEpoch() % s_iMsPerDay);
}

QString currentThreadName()
{
    const QThread* pThread = QThread::currentThread();
    if (!pThread)
        return QStringLiteral("unknown");
    // A thread without this property yields an empty text, not "unknown".
    return pThread->property("ThreadName").toString();
}

// Looks for a place that arg() would fill: "%1" and "%L2" count, "100%" and "% 1" do not. argHex
// and argHexBytes ask first, so that their own warning can show the value that found no place.
bool boHasArgMarker(const QString& text)
{
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        if (text.at(i) != QLatin1Char('%'))
            continue;
        int j = i + 1;
        if (j < n && text.at(j) == QLatin1Char('L'))
            ++j;
        if (j < n && text.at(j).digitValue() != -1)
            return true;
    }
    return false;
}

} // namespace

const sLogItemName_t* LogItemTable()
{
    return s_itemTable;
}

// An unknown item, say 99, runs on to the closing entry and gets its empty name, so the result is
// never null.
const char* pszLogItemName(int item)
{
    const sLogItemName_t* p = s_itemTable;
    while (p->item != 0 && p->item != item)
        ++p;
    return p->name;
}

const char* pszLogModeName(int mode)
{
    // The end is known by its empty name, not by 0 as in the item table, because 0 is the mode
    // Off: a stop at 0 would give "Off" for mode 1, which stands behind it.
    const sLogModeName_t* p = s_modeTable;
    while (p->name[0] != '\0' && p->mode != mode)
        ++p;
    return p->name;
}

QString LogItemName(int item)
{
    return QString::fromLatin1(pszLogItemName(item));
}

QString LogModeName(int mode)
{
    return QString::fromLatin1(pszLogModeName(mode));
}

int LogProgramClock()
{
    // Acquire pairs with the release store in nextNumber. A thread that comes before that store
    // sees -1 and reports 0.
    const int start = s_iClockStart.load(std::memory_order_acquire);
    if (start < 0)
        return 0;
    int ms = msecsOfDay() - start;
    // The time of day starts again at midnight: with start 86399000 and now 500 the difference is
    // -86398500, and a day added gives 1500 ms.
    if (ms < 0)
        ms += s_iMsPerDay;
    return ms;
}

// ---------------------------------------------------------------- QLuString

QLuString QLuString::argHex(quint64 value, int width) const
{
    if (!boHasArgMarker(*this)) {
        qWarning("QString::arg: Argument missing: %s, %llu", toLocal8Bit().constData(),
                 static_cast<unsigned long long>(value));
        return *this;
    }
    // The width is a minimum: 0x1a at width 4 becomes 0x001a, while 0x12345 keeps its five digits.
    const QString digits = QString::number(value, 16).rightJustified(width, QLatin1Char('0'));
    return QLuString(QString::arg(QLatin1String("0x") + digits));
}

QLuString QLuString::argHexBytes(const QByteArray& bytes, int maxCount) const
{
    // A maxCount below 1 sets no limit. Five bytes with maxCount 3 give "01 02 03..."; with
    // maxCount 5 the dots are left out.
    const int n = (maxCount >= 1 && maxCount < bytes.size()) ? maxCount : int(bytes.size());
    QString replacement;
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            replacement += QLatin1Char(' ');
        // The cast keeps a byte of 0x80 or more positive; as a signed char, 0xff would print as
        // -1.
        replacement += QString::number(u8_t(bytes.at(i)), 16).rightJustified(2, QLatin1Char('0'));
    }
    if (n < bytes.size())
        replacement += QLatin1String("...");
    if (!boHasArgMarker(*this)) {
        qWarning("QString::arg: Argument missing: %s, %s", toLocal8Bit().constData(),
                 replacement.toLocal8Bit().constData());
        return *this;
    }
    return QLuString(QString::arg(replacement));
}

// ---------------------------------------------------------- QLuBasicLogger

QLuBasicLogger::QLuBasicLogger(const char* file, int line, const char* function, int item, int mode, bool timed,
                               const QString& threadName)
    : m_u32Number(0)
    , m_pFile(file)
    , m_iLine(line)
    , m_pFunction(function)
    , m_iItem(item)
    , m_iMode(mode)
    , m_boTimed(timed)
    , m_iDuration(0)
    , m_strThreadName(threadName)
{ }

QLuBasicLogger::~QLuBasicLogger() = default;

// Appends without the isActive() test that QLuLogger's add functions make.
void QLuBasicLogger::appendInt(int v)
{
    m_strText += QString::number(v);
}

void QLuBasicLogger::appendDouble(float v)
{
    m_strText += QString::number(v, 'g', 6);
}

u32_t QLuBasicLogger::nextNumber()
{
    const u32_t number = s_u32Counter.fetch_add(1, std::memory_order_relaxed);
    // fetch_add returns the value before the addition, so the first caller gets 0 and starts the
    // program clock. Another thread may hold number 1 before this store is visible.
    if (number == 0)
        s_iClockStart.store(msecsOfDay(), std::memory_order_release);
    return number;
}

// --------------------------------------------------------------- QLuLogger

QLuLogger::QLuLogger(const char* file, int line, const char* function, int item, int mode, bool timed)
    : QLuBasicLogger(file, line, function, item, mode, timed, currentThreadName())
    , m_i64Start(LuClock::currentMSecsSinceEpoch())
    , m_boActive(true)
    , m_boWanted(QLuLogHandler::boMayPass(item, mode))
{ }

// The record goes to the handler whether or not isActive() held; without a handler the last-resort
// writer takes it.
QLuLogger::~QLuLogger()
{
    // Set before the hand-over, as duration() says 0 until then.
    setDuration(elapsed());
    if (QLuLogHandler* pHandler = QLuLogHandler::pGetLogHandler())
        pHandler->dispatch(*this);
    else
        QLuLogHandler::writeLastResort(*this);
}

// The record lives for this call alone: its destructor dispatches it on return. The caller has
// built the text by then, even if isActive() turns it away.
void QLuLogger::log(const char* file, int line, const char* function, int item, int mode, QLuString text)
{
    QLuLogger record(file, line, function, item, mode);
    record.addText(text);
}

// Formats into a fixed stack buffer, then goes on through log(). Output beyond 8190 bytes is cut
// off, and a null format gives an empty text.
void QLuLogger::logPrintf(const char* file, int line, const char* function, int item, int mode, const char* format, ...)
{
    char buffer[8191];
    buffer[0] = '\0';
    if (format) {
        va_list ap;
        va_start(ap, format);
        qvsnprintf(buffer, sizeof(buffer), format, ap);
        va_end(ap);
    }
    log(file, line, function, item, mode, QLuString(QString::fromUtf8(buffer)));
}

// Capped at the largest int, about 24.8 days in milliseconds, so that the narrowing cast cannot
// change the value.
int QLuLogger::elapsed() const
{
    // A clock set back while the record is open makes no negative duration.
    return int(
        qBound(qint64(0), LuClock::currentMSecsSinceEpoch() - m_i64Start, qint64(std::numeric_limits<int>::max())));
}

// Does not ask isActive() itself: addText and addMade do so before they call it. A before or after
// of 0 means no character there.
void QLuLogger::addValue(const QString& valueText, char before, char after)
{
    if (before)
        m_strText += QLatin1Char(before);
    m_strText += valueText;
    if (after)
        m_strText += QLatin1Char(after);
}

void QLuLogger::addSeparator(char c)
{
    if (c && isActive())
        m_strText += QLatin1Char(c);
}

// Called ahead of the next part, it puts the separator between parts and none at the start.
void QLuLogger::addSeparatorIfNotEmpty(char c)
{
    if (!m_strText.isEmpty())
        addSeparator(c);
}

void QLuLogger::addText(const QString& text, char before, char after)
{
    if (isActive())
        addValue(text, before, after);
}

// The lambda captures by reference, which holds because addMade runs it before returning or not at
// all; an inactive record thus pays for no string.
void QLuLogger::addPrefixed(const char* prefix, const QString& text, char after)
{
    addMade(0, after, [&]() -> QString { return QString::fromUtf8(prefix) + text; });
}

void QLuLogger::addPrefixed(const char* prefix, const char* pszText, char after)
{
    addMade(0, after, [&]() -> QString { return QString::fromUtf8(prefix) + QString::fromUtf8(pszText); });
}

void QLuLogger::addQuoted(const QString& text, char before, char after)
{
    addMade(before, after, [&]() -> QString { return QLatin1Char('\'') + text + QLatin1Char('\''); });
}

void QLuLogger::addInt(int v, char before, char after)
{
    addMade(before, after, [&]() -> QString { return QString::number(v); });
}

void QLuLogger::addIntPair(int a, int b, char before, char after)
{
    addMade(before, after, [&]() -> QString { return QString::number(a) + QLatin1Char(',') + QString::number(b); });
}

// Six significant digits: 0.5 stays 0.5, 1234567 becomes 1.23457e+06.
void QLuLogger::addDouble(float v, char before, char after)
{
    addMade(before, after, [&]() -> QString { return QString::number(v, 'g', 6); });
}

void QLuLogger::addPoint(const QPoint& p, char before, char after)
{
    addMade(before, after, [&]() -> QString { return QString::number(p.x()) + QLatin1Char(',') + QString::number(p.y()); });
}

// Prints corner and size, not two corners: left 10, top 20, width 30 and height 40 give
// "10,20,30,40".
void QLuLogger::addRect(const QRect& r, char before, char after)
{
    addMade(before, after, [&]() -> QString {
        return QStringLiteral("%1,%2,%3,%4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
    });
}

void QLuLogger::addFontInfo(const QFontInfo& fi, char before, char after)
{
    addMade(before, after, [&]() -> QString { return QStringLiteral("'%1',%2px").arg(fi.family()).arg(fi.pixelSize()); });
}

// The numbers follow the letters of the tag: group, size, layout and the two attributes, as the
// plain integers of their enums.
static QString iconKeyText(const QLuPixmap& pm)
{
    return QStringLiteral("'%1'[GSLAA:%2,%3,%4,%5,%6]")
        .arg(pm.strGetName())
        .arg(int(pm.enGetGroup()))
        .arg(int(pm.enGetSize()))
        .arg(int(pm.enGetLayout()))
        .arg(int(pm.enGetAttr1()))
        .arg(int(pm.enGetAttr2()));
}

void QLuLogger::addPixmap(const QLuPixmap& pm, char before, char after)
{
    addMade(before, after, [&]() -> QString { return QStringLiteral("%1,%2,").arg(pm.width()).arg(pm.height()) + iconKeyText(pm); });
}

// Puts the size of pm first, then that of scaled; name and key come from pm, since a plain QPixmap
// carries neither.
void QLuLogger::addScaledPixmap(const QLuPixmap& pm, const QPixmap& scaled, char before, char after)
{
    addMade(before, after, [&]() -> QString {
        return QStringLiteral("%1,%2,scaled~%3,%4,")
                   .arg(pm.width())
                   .arg(pm.height())
                   .arg(scaled.width())
                   .arg(scaled.height())
            + iconKeyText(pm);
    });
}

void QLuLogger::addNamedPixmap(const QPixmap& pm, const QString& name, char before, char after)
{
    addMade(before, after, [&]() -> QString { return QStringLiteral("%1,%2,'%3'").arg(pm.width()).arg(pm.height()).arg(name); });
}

// name() gives #rrggbb without the alpha part, so a red pen of width 2 reads "2,#ff0000".
void QLuLogger::addPen(const QPen& pen, char before, char after)
{
    addMade(before, after, [&]() -> QString { return QString::number(pen.width()) + QLatin1Char(',') + pen.color().name(); });
}

void QLuLogger::addBrush(const QBrush& brush, char before, char after)
{
    addMade(before, after, [&]() -> QString { return brush.color().name(); });
}

// Unlike in argHex, a width of 0 or more is exact: at width 4, 0xa gives 000a and 0x12345 gives
// 2345, its lowest digits. A negative width keeps the digits as they come.
void QLuLogger::addHex(uint value, int width, bool withPrefix, char before, char after)
{
    addMade(before, after, [&]() -> QString {
        QString digits = QString::number(value, 16);
        if (width >= 0)
            digits = digits.size() > width ? digits.right(width) : digits.rightJustified(width, QLatin1Char('0'));
        return withPrefix ? QLatin1String("0x") + digits : digits;
    });
}

// Bytes 01 and ff with the prefix "Rx" give "Rx 01 ff (2 bytes);". A null pointer lists no bytes,
// though the closing text still names count.
void QLuLogger::addHexDump(const char* prefix, const u8_t* bytes, int count, char before, char after)
{
    addMade(before, after, [&]() -> QString {
        QString dump = QString::fromUtf8(prefix);
        for (int i = 0; bytes && i < count; ++i)
            dump += QLatin1Char(' ') + QString::number(bytes[i], 16).rightJustified(2, QLatin1Char('0'));
        dump += QStringLiteral(" (%1 bytes);").arg(count);
        return dump;
    });
}

void QLuLogger::addBacktrace()
{
    if (!isActive())
        return;
    void* addresses[64];
    // Takes at most 64 frames from the innermost outwards; a deeper stack loses its outer callers.
    const int count = backtrace(addresses, 64);
    if (count <= 0) {
        m_strText += QLatin1String("  <empty, possibly corrupt>\n");
        return;
    }
    char** symbols = backtrace_symbols(addresses, count);
    size_t bufferSize = 256;
    // Must come from malloc, because __cxa_demangle may enlarge it with realloc.
    char* buffer = static_cast<char*>(std::malloc(bufferSize));
    // Frame 0 is this operation itself.
    for (int i = 1; i < count && symbols; ++i) {
        const QByteArray symbolLine(symbols[i]);
        int open = -1;
        int plus = -1;
        int close = -1;
        // Splits a line such as "app(_Z3foov+0x1c) [0x4005]" at its brackets and plus sign. Later
        // finds replace earlier ones, so the plus signs in "libstdc++.so.6(" give way to the one
        // before the offset.
        for (int k = 0; k < symbolLine.size(); ++k) {
            const char c = symbolLine.at(k);
            if (c == '(')
                open = k;
            else if (c == '+')
                plus = k;
            else if (c == ')' && plus >= 0) {
                close = k;
                break;
            }
        }
        if (open < 0 || plus < 0 || close < 0 || open > plus) {
            m_strText += QStringLiteral("  %1;").arg(QString::fromLocal8Bit(symbolLine));
            continue;
        }
        const QString module = QString::fromLocal8Bit(symbolLine.left(open));
        const QByteArray name = symbolLine.mid(open + 1, plus - open - 1);
        const QString offset = QString::fromLocal8Bit(symbolLine.mid(plus + 1, close - plus - 1));
        int status = -1;
        // Buffer and size are reused from frame to frame. On success the result may be a new block
        // and the old one gone, so buffer must take it over; on failure buffer stays as it was.
        char* demangled = abi::__cxa_demangle(name.constData(), buffer, &bufferSize, &status);
        if (status == 0 && demangled) {
            buffer = demangled;
            m_strText += QStringLiteral("  %1 : %2+%3;").arg(module, QString::fromLocal8Bit(demangled), offset);
        } else {
            // A name that does not demangle, such as main, is printed as it stands with () added.
            m_strText += QStringLiteral("  %1 : %2()+%3;").arg(module, QString::fromLocal8Bit(name), offset);
        }
    }
    // The strings lie in the same block as the array, so this one call releases them too and has
    // to wait until the loop is done.
    std::free(symbols);
    std::free(buffer);
}
