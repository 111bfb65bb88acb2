#ifndef LULOCALEFORMAT_H
#define LULOCALEFORMAT_H

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

enum enDateTimeTokenKind_t {
    enTokenLiteral = 0,
    enTokenTime = 1,
    enTokenHour = 2,
    enTokenDate = 3,
    enTokenQuotedText = 4,
    enTokenQuote = 5
};

struct sDateTimeToken_t
{
    const char* token;
    int kind;
};

// Formats like QLocale::toString, but "hh"/"h" follow the 12-hour clock whenever
// an AM/PM marker stands outside quotes anywhere in the format.
QString LocaleDateTimeToString(const QLocale& locale, const QDateTime& dateTime, const QString& format);
// The first token the text starts with (longest tokens come first); null for none.
const sDateTimeToken_t* FindDateTimeToken(const QLocale& locale, const QString& rest);
bool FormatHasAmPm(const QString& format);
int Hour12(int hour);

// In the locale of the current display language; doubles rounded half up.
QString LocaleNumberToString(const QVariant& value, int decimals);

#endif
