/*
 * Turns dates, times and numbers into locale text. A date-time format is cut from left to right
 * into the tokens of a fixed table; date and time tokens go to QLocale one by one, while quotes
 * and other characters are handled here. Whether hours are converted to the 12-hour clock is
 * settled once, before the cutting starts. Number formatting is independent of all this.
 */
#include "util/LuLocaleFormat.h"

#include <cmath>

#include "util/LuBasicTypes.h"
#include "util/LuSysKeys.h"
#include "util/LuSystemValue.h"

namespace {
const QChar s_quote = QLatin1Char('\'');

// Searched from the top: a longer token must stand before its prefixes.
const sDateTimeToken_t s_aTokens[] = {
    {"dddd", enTokenDate}, {"ddd", enTokenDate}, {"dd", enTokenDate},  {"d", enTokenDate},       {"MMMM", enTokenDate},
    {"MMM", enTokenDate},  {"MM", enTokenDate},  {"M", enTokenDate},   {"yyyy", enTokenDate},    {"yy", enTokenDate},
    {"hh", enTokenHour},   {"h", enTokenHour},   {"HH", enTokenTime},  {"H", enTokenTime},       {"mm", enTokenTime},
    {"m", enTokenTime},    {"ss", enTokenTime},  {"s", enTokenTime},   {"zzz", enTokenTime},     {"z", enTokenTime},
    {"AP", enTokenTime},   {"ap", enTokenTime},  {"''", enTokenQuote}, {"'", enTokenQuotedText}, {"", enTokenLiteral}};

}

const sDateTimeToken_t* FindDateTimeToken(const QLocale& locale, const QString& rest)
{
    Q_UNUSED(locale);
    // The empty token ends the search; compared like the others it would match any text, and the
    // caller would never advance.
    for (const sDateTimeToken_t* p = s_aTokens; p->token[0] != 0; ++p)
        if (rest.startsWith(QLatin1String(p->token)))
            return p;
    return nullptr;
}

bool FormatHasAmPm(const QString& format)
{
    int pos = 0;
    // Two characters must remain, since the marker is a pair and pos + 1 is read below.
    while (format.size() - pos >= 2) {
        if (format.at(pos) == s_quote) {
            pos = ScanEscaped(format, pos, s_quote);
            continue;
        }
        const QChar c = format.at(pos);
        const QChar next = format.at(pos + 1);
        if ((c == QLatin1Char('a') && next == QLatin1Char('p')) || (c == QLatin1Char('A') && next == QLatin1Char('P')))
            return true;
        ++pos;
    }
    return false;
}

int Hour12(int hour)
{
    // Midnight is 12, not 0; noon stays 12, and 15 becomes 3.
    if (hour == 0)
        return 12;
    if (hour > 12)
        return hour - 12;
    return hour;
}

QString LocaleDateTimeToString(const QLocale& locale, const QDateTime& dateTime, const QString& format)
{
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    const bool boHour12 = FormatHasAmPm(format);
    QString result;
    int kind = enTokenLiteral;
    int pos = 0;
    while (pos < format.size()) {
        const QChar c = format.at(pos);
        if (kind == enTokenQuotedText) {
            if (c != s_quote) {
                result += c;
            } else if (pos + 1 < format.size() && format.at(pos + 1) == s_quote) {
                // A doubled quote inside quoted text gives one quote: this skips the first of the
                // pair, the common step below the second.
                result += s_quote;
                ++pos;
            } else {
                kind = enTokenLiteral;
            }
            ++pos;
            continue;
        }
        const sDateTimeToken_t* pToken = FindDateTimeToken(locale, format.mid(pos));
        if (!pToken) {
            kind = enTokenLiteral;
            result += c;
            ++pos;
            continue;
        }
        // An opening quote writes nothing itself; its kind carries over to the next turn and
        // starts the quoted text.
        kind = pToken->kind;
        const QString token = QLatin1String(pToken->token);
        switch (kind) {
        case enTokenTime:
            result += locale.toString(time, token);
            break;
        case enTokenHour:
            // QLocale sees the token without its AM/PM marker, so the hour is converted
            // beforehand. The marker itself gets the unchanged time: 15:00 under "h AP" needs hour
            // 3 here but 15 there.
            result += locale.toString(
                boHour12 ? QTime(Hour12(time.hour()), time.minute(), time.second(), time.msec()) : time, token);
            break;
        case enTokenDate:
            result += locale.toString(date, token);
            break;
        case enTokenQuote:
            result += s_quote;
            break;
        default:
            break;
        }
        pos += token.size();
    }
    return result;
}

QString LocaleNumberToString(const QVariant& value, int decimals)
{
    const QLocale locale(sysKeyValue(enSysKeyLanguage, -1).toString());
    switch (value.typeId()) {
    case QMetaType::UInt:
        return locale.toString(value.toUInt());
    case QMetaType::Int:
        return locale.toString(value.toInt());
    case QMetaType::Double: {
        // Halves go up, also below zero: with one decimal 1.25 gives 1.3 and -1.25 gives -1.2.
        const double rounded =
            std::floor(value.toDouble() * std::pow(10.0, decimals) + 0.5) * std::pow(10.0, -decimals);
        return locale.toString(rounded, 'f', decimals);
    }
    // Other types, 64-bit integers and strings included, give a null string.
    default:
        return QString();
    }
}
