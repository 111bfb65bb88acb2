#ifndef LULOGGER_H
#define LULOGGER_H

#include <QByteArray>
#include <QString>

#include "util/LuBasicTypes.h"

class QPoint;
class QRect;
class QFontInfo;
class QPixmap;
class QLuPixmap;
class QPen;
class QBrush;

// Log items: plain ints in every signature; the numbers are what settings name.
enum enLogItem_t {
    enLogItemQt = 1,
    enLogItemDevError = 2,
    enLogItemAppl = 3,
    enLogItemView = 4,
    enLogItemModel = 5,
    enLogItemController = 6,
    enLogItemEvent = 7,
    enLogItemTime = 8,
    enLogItemConfig = 9,
    enLogItemDpt = 10,
    enLogItemThread = 11,
    enLogItemCom = 12,
    enLogItemPixmap = 13,
    enLogItemManagement = 14,
    enLogItemRsrc = 15,
    enLogItemModelHandler = 16,
    enLogItemPid = 17,
    enLogItemSequenzAktor = 18,
    enLogItemWertSender = 19,
    enLogItemRtr = 20,
    enLogItemPreview = 21,
    enLogItemDelayEvents = 22,
    enLogItemBackLight = 23,
    enLogItemOmbrel = 24,
    enLogItemSzenenAktor = 25,
    enLogItemMsg = 26,
    enLogItemAlarmClock = 27,
    enLogItemWochenSchaltUhr = 28,
    enLogItemTmpDev = 29,
    enLogItemUnitTest = 30
};
enum { enLogItemCount = 31 };

// Modes below 0 are system modes: they pass at every level of 0 or more.
enum enLogMode_t {
    enLogModeSysFatal = -5,
    enLogModeSysDevError = -4,
    enLogModeSysError = -3,
    enLogModeSysWarning = -2,
    enLogModeSysInfo = -1,
    enLogModeOff = 0,
    enLogModeError = 1,
    enLogModeWarning = 2,
    enLogModeSpare = 3,
    enLogModeNormal = 4,
    enLogModeVerbose = 5,
    enLogModeExtraVerbose = 6
};

// Printed names as %I / %M show them; empty text for numbers outside the tables.
QString LogItemName(int item);
QString LogModeName(int mode);
// The same as Latin-1, for lines that are built without a text per name.
const char* pszLogItemName(int item);
const char* pszLogModeName(int mode);
// The item table in its look-up order (the settings parser walks it).
struct sLogItemName_t
{
    int item;
    const char* name;
};
const sLogItemName_t* LogItemTable();

// Milliseconds since the first record, following the time of day (wraps after 24 h).
int LogProgramClock();

class QLuString : public QString
{
public:
    QLuString() { }
    QLuString(const QString& s)
        : QString(s)
    { }
    QLuString(const char* s)
        : QString(QString::fromUtf8(s))
    { }

    QLuString argHex(quint64 value, int width) const;
    QLuString argHex(u16_t value) const { return argHex(quint64(value), 4); }
    QLuString argHex(u8_t value) const { return argHex(quint64(value), 2); }
    QLuString argHexBytes(const QByteArray& bytes, int maxCount) const;
    QLuString argText(const QString& a, int fieldWidth = 0, QChar fill = QLatin1Char(' ')) const
    {
        return QLuString(QString::arg(a, fieldWidth, fill));
    }
    QLuString arg(int a, int fieldWidth = 0, int base = 10, QChar fill = QLatin1Char(' ')) const
    {
        return QLuString(QString::arg(a, fieldWidth, base, fill));
    }
    QLuString arg(u16_t a, int fieldWidth = 0, int base = 10, QChar fill = QLatin1Char(' ')) const
    {
        return QLuString(QString::arg(a, fieldWidth, base, fill));
    }
    using QString::arg;
};

class QLuBasicLogger
{
public:
    QLuBasicLogger(const char* file, int line, const char* function, int item, int mode, bool timed,
                   const QString& threadName);
    virtual ~QLuBasicLogger();

    const QString& text() const { return m_strText; }
    const char* file() const { return m_pFile; }
    int line() const { return m_iLine; }
    const char* function() const { return m_pFunction; }
    int item() const { return m_iItem; }
    int mode() const { return m_iMode; }
    bool isTimed() const { return m_boTimed; }
    int duration() const { return m_iDuration; }
    void setDuration(int ms) { m_iDuration = ms; }
    // Given when the record is written (QLuBasicLogger::takeNumber); 0 until then.
    u32_t number() const { return m_u32Number; }
    QString threadName() const { return m_strThreadName; }
    // Passes while a secret is entered (QLuLogHandler::setSecretInput): set by the code of the
    // input itself on a record that tells nothing of what is entered.
    bool isSecretSafe() const { return m_boSecretSafe; }
    void setSecretSafe() { m_boSecretSafe = true; }

    void appendInt(int v);
    void appendDouble(float v);

    // Only a record that is written takes a number: a record held back or filtered out leaves
    // no gap, so the numbers tell nothing of what was not written (a secret's input among it).
    void takeNumber() { m_u32Number = nextNumber(); }
    static u32_t nextNumber();

protected:
    QString m_strText;
    u32_t m_u32Number;

private:
    const char* m_pFile;
    int m_iLine;
    const char* m_pFunction;
    int m_iItem;
    int m_iMode;
    bool m_boTimed;
    int m_iDuration;
    QString m_strThreadName;
    bool m_boSecretSafe = false;
};

// Scoped record: collects text and hands itself to the log handler when destroyed.
class QLuLogger : public QLuBasicLogger
{
public:
    QLuLogger(const char* file, int line, const char* function, int item, int mode, bool timed = false);
    ~QLuLogger() override;
    QLuLogger(const QLuLogger&) = delete;
    QLuLogger& operator=(const QLuLogger&) = delete;

    static void log(const char* file, int line, const char* function, int item, int mode, QLuString text);
    static void logPrintf(const char* file, int line, const char* function, int item, int mode, const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 6, 7)))
#endif
        ;

    // Whether what is added goes into the text: a record that cannot pass the log handler's
    // filter (its mode above its item's level, no exception list to let it through) builds none.
    bool isActive() const
    {
        return m_boActive && m_boWanted;
    }
    // An owner that keeps a part of what it does out of its record clears the flag for it.
    void setActive(bool boActive)
    {
        m_boActive = boActive;
    }
    int elapsed() const;

    void addSeparator(char c);
    void addSeparatorIfNotEmpty(char c);
    void addText(const QString& text, char before = 0, char after = 0);
    void addPrefixed(const char* prefix, const QString& text, char after = 0);
    void addPrefixed(const char* prefix, const char* pszText, char after = 0);
    void addQuoted(const QString& text, char before = 0, char after = 0);
    void addInt(int v, char before = 0, char after = 0);
    void addIntPair(int a, int b, char before = 0, char after = 0);
    void addDouble(float v, char before = 0, char after = 0);
    void addPoint(const QPoint& p, char before = 0, char after = 0);
    void addRect(const QRect& r, char before = 0, char after = 0);
    void addFontInfo(const QFontInfo& fi, char before = 0, char after = 0);
    void addPixmap(const QLuPixmap& pm, char before = 0, char after = 0);
    void addScaledPixmap(const QLuPixmap& pm, const QPixmap& scaled, char before = 0, char after = 0);
    void addNamedPixmap(const QPixmap& pm, const QString& name, char before = 0, char after = 0);
    void addPen(const QPen& pen, char before = 0, char after = 0);
    void addBrush(const QBrush& brush, char before = 0, char after = 0);
    void addHex(uint value, int width, bool withPrefix, char before = 0, char after = 0);
    void addHexDump(const char* prefix, const u8_t* bytes, int count, char before = 0, char after = 0);
    void addBacktrace();

private:
    // The text is made only for a record that takes it.
    template <typename Make>
    void addMade(char before, char after, Make&& make)
    {
        if (isActive())
            addValue(make(), before, after);
    }
    void addValue(const QString& valueText, char before, char after);

    // On the program's clock, as every time the record carries.
    qint64 m_i64Start;
    bool m_boActive;
    const bool m_boWanted;
};

#endif
