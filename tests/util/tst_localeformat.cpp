/*
 * Checks the locale helpers for date and time formats, number texts, language and country codes
 * and packed locale words against tables of expected results. Each slot ending in _data fills
 * named columns, and Qt Test then runs its partner once per row, where QFETCH reads the columns
 * back by the same names and types. Most checks are plain calls with no shared state. The number
 * tests differ: the language comes from an application services object, so one test sets up a fake
 * for its own duration and the next relies on there being none.
 */
#include <QTest>

#include "support/FakeAppServices.h"
#include "util/LuLocaleCodes.h"
#include "util/LuLocaleFormat.h"

class TestLocaleFormat : public QObject
{
    Q_OBJECT
private slots:
    void dateTime_data();
    void dateTime();
    void formatHasAmPm_data();
    void formatHasAmPm();
    void hour12_data();
    void hour12();
    void findToken();
    void number_data();
    void number();
    void numberWithoutServices();
    void codes_data();
    void codes();
    void unknownCodes();
    void localeWord_data();
    void localeWord();
};

// The two times show when h counts to 12: an unquoted AP or ap anywhere in the format turns 13:05
// into 01:05 and 00:30 into 12:30, and without it the hour stays 13 or 0.
void TestLocaleFormat::dateTime_data()
{
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    const QDateTime afternoon(QDate(2024, 3, 5), QTime(13, 5, 9, 42));
    const QDateTime midnight(QDate(2024, 3, 5), QTime(0, 30));
    QTest::newRow("12-hour with AP") << afternoon << "hh:mm AP"
                                     << "01:05 PM";
    QTest::newRow("24-hour without AP") << afternoon << "hh:mm"
                                        << "13:05";
    // HH ignores the marker: the hour stays 13 although the ap next to it still prints pm.
    QTest::newRow("HH stays 24-hour") << afternoon << "HH:mm ap"
                                      << "13:05 pm";
    // Inside quotes ap is plain text, so it neither prints am nor turns hour 0 into 12.
    QTest::newRow("quoted ap does not count") << midnight << "h 'ap'"
                                              << "0 ap";
    QTest::newRow("ap outside quotes") << midnight << "h ap"
                                       << "12 am";
    QTest::newRow("midnight hh AP") << midnight << "hh:mm AP"
                                    << "12:30 AM";
    QTest::newRow("mixed case is literal") << afternoon << "h aP"
                                           << "13 aP";
    // Two quotes in a row give one quote character and do not open quoted text, so the m after
    // them is still a token and prints 5.
    QTest::newRow("doubled quote outside") << afternoon << "h''m"
                                           << "13'5";
    QTest::newRow("doubled quote inside") << afternoon << "'o''clock' h"
                                          << "o'clock 13";
    QTest::newRow("unterminated quote") << afternoon << "h 'rest"
                                        << "13 rest";
    // Only yy is taken as a token and gives 24; the third y matches nothing and is copied.
    QTest::newRow("three y") << afternoon << "yyy"
                             << "24y";
    QTest::newRow("date tokens") << afternoon << "dd.MM.yyyy"
                                 << "05.03.2024";
    QTest::newRow("names") << afternoon << "dddd d MMMM"
                           << "Tuesday 5 March";
    QTest::newRow("seconds and ms") << afternoon << "ss.zzz"
                                    << "09.042";
    QTest::newRow("literals copied") << afternoon << "[h]"
                                     << "[13]";
}

void TestLocaleFormat::dateTime()
{
    QFETCH(QDateTime, dateTime);
    QFETCH(QString, format);
    QFETCH(QString, text);
    // The locale is fixed, so day names, month names and AM/PM do not depend on the machine's
    // settings.
    QCOMPARE(LocaleDateTimeToString(QLocale(QLocale::English, QLocale::UnitedStates), dateTime, format), text);
}

void TestLocaleFormat::formatHasAmPm_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("result");
    QTest::newRow("AP") << "hh:mm AP" << true;
    QTest::newRow("ap") << "h ap" << true;
    QTest::newRow("none") << "hh:mm" << false;
    QTest::newRow("aP") << "h aP" << false;
    QTest::newRow("Ap") << "h Ap" << false;
    QTest::newRow("quoted") << "h 'ap'" << false;
    // The quoted part is closed before ap, so the marker counts again.
    QTest::newRow("after quote") << "'x'ap" << true;
    QTest::newRow("single a") << "a" << false;
    QTest::newRow("empty") << "" << false;
}

void TestLocaleFormat::formatHasAmPm()
{
    QFETCH(QString, format);
    QFETCH(bool, result);
    QCOMPARE(FormatHasAmPm(format), result);
}

// Both 0 and 12 read as 12 on a 12-hour clock; later hours lose 12, so 23 gives 11.
void TestLocaleFormat::hour12_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("result");
    QTest::newRow("0") << 0 << 12;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("12") << 12 << 12;
    QTest::newRow("13") << 13 << 1;
    QTest::newRow("23") << 23 << 11;
}

void TestLocaleFormat::hour12()
{
    QFETCH(int, hour);
    QFETCH(int, result);
    QCOMPARE(Hour12(hour), result);
}

// A token is looked for at the start of the text and the longest one wins: MMMx gives MMM, not M
// or MM. The result is a pointer, null if no token starts there or the text is empty.
void TestLocaleFormat::findToken()
{
    const QLocale locale;
    QCOMPARE(QByteArray(FindDateTimeToken(locale, QStringLiteral("MMMx"))->token), QByteArray("MMM"));
    QCOMPARE(FindDateTimeToken(locale, QStringLiteral("hh"))->kind, int(enTokenHour));
    QCOMPARE(FindDateTimeToken(locale, QStringLiteral("''"))->kind, int(enTokenQuote));
    QCOMPARE(FindDateTimeToken(locale, QStringLiteral("'a"))->kind, int(enTokenQuotedText));
    QVERIFY(!FindDateTimeToken(locale, QStringLiteral("x")));
    QVERIFY(!FindDateTimeToken(locale, QString()));
}

// Halves round towards the greater number, not away from zero: 2.5 gives 3 but -2.5 gives -2. The
// values 2.5 and 0.125 are exact in binary, so these rows test true ties.
void TestLocaleFormat::number_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::newRow("de 2.5") << "de_DE" << QVariant(2.5) << 0 << "3";
    QTest::newRow("de -2.5 half up") << "de_DE" << QVariant(-2.5) << 0 << "-2";
    QTest::newRow("de 0.125") << "de_DE" << QVariant(0.125) << 2 << "0,13";
    QTest::newRow("de 1234.5") << "de_DE" << QVariant(1234.5) << 1 << "1.234,5";
    QTest::newRow("en 0.125") << "en_US" << QVariant(0.125) << 2 << "0.13";
    QTest::newRow("en -2.5") << "en_US" << QVariant(-2.5) << 0 << "-2";
    QTest::newRow("en int") << "en_US" << QVariant(-1234) << 0 << "-1,234";
    QTest::newRow("de uint") << "de_DE" << QVariant(1234u) << 0 << "1.234";
    // A string is not parsed even if it looks like a number; the result is empty.
    QTest::newRow("text value") << "de_DE" << QVariant(QStringLiteral("2.5")) << 0 << "";
}

void TestLocaleFormat::number()
{
    QFETCH(QString, language);
    QFETCH(QVariant, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    FakeAppServices services;
    // The language must be set before the call, as it decides the separators: 1.234,5 for de_DE,
    // but -1,234 for en_US.
    services.m_sysValues[30070] = language;
    QCOMPARE(LocaleNumberToString(value, decimals), text);
}

void TestLocaleFormat::numberWithoutServices()
{
    QVERIFY(!QLuAppServices::pGet());
    // The expected text starts from 0.13, already rounded, so QLocale has no tie to settle and the
    // rounding of 0.125 is left to the function under test.
    QCOMPARE(LocaleNumberToString(QVariant(0.125), 2), QLocale(QString()).toString(0.13, 'f', 2));
}

// The numbers are written out instead of taken from QLocale's enums, so the test holds them fixed
// whatever the enums say. Languages and countries count separately: 1 is C in one and Afghanistan
// in the other.
void TestLocaleFormat::codes_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("languageCode");
    QTest::addColumn<int>("country");
    QTest::addColumn<QString>("countryCode");
    QTest::newRow("German / Germany") << 42 << "de" << 82 << "DE";
    QTest::newRow("English / UnitedStates") << 31 << "en" << 225 << "US";
    QTest::newRow("French / France") << 37 << "fr" << 74 << "FR";
    QTest::newRow("Italian / Italy") << 58 << "it" << 106 << "IT";
    QTest::newRow("Dutch / Netherlands") << 30 << "nl" << 151 << "NL";
    QTest::newRow("Afrikaans / Austria") << 5 << "af" << 14 << "AT";
    QTest::newRow("Croatian / Croatia") << 27 << "hr" << 54 << "HR";
    QTest::newRow("Czech / CzechRepublic") << 28 << "cs" << 57 << "CZ";
    QTest::newRow("C / Afghanistan") << 1 << "C" << 1 << "AF";
}

void TestLocaleFormat::codes()
{
    QFETCH(int, language);
    QFETCH(QString, languageCode);
    QFETCH(int, country);
    QFETCH(QString, countryCode);
    QCOMPARE(LanguageToCode(language), languageCode);
    QCOMPARE(CountryToCode(country), countryCode);
    QCOMPARE(LanguageFromCode(languageCode), language);
    QCOMPARE(CountryFromCode(countryCode), country);
}

// 0 stands for unknown when a code is looked up, and a number with no entry, negative or far too
// large, gives an empty string.
void TestLocaleFormat::unknownCodes()
{
    QCOMPARE(CountryToCode(0), QString());
    QCOMPARE(LanguageToCode(0), QString());
    QCOMPARE(LanguageToCode(-1), QString());
    QCOMPARE(LanguageToCode(100000), QString());
    QCOMPARE(CountryToCode(100000), QString());
    QCOMPARE(LanguageFromCode(QStringLiteral("xx")), 0);
    QCOMPARE(CountryFromCode(QStringLiteral("XX")), 0);
    QCOMPARE(CountryFromCode(QString()), 0);
}

// The high byte holds the language and the low byte the country: 0x2A52 is 42 and 82, hence de_DE.
// With country 0 the name is the language alone, as in de or C.
void TestLocaleFormat::localeWord_data()
{
    QTest::addColumn<int>("word");
    QTest::addColumn<QString>("name");
    QTest::newRow("de_DE") << 0x2A52 << "de_DE";
    QTest::newRow("en_US") << ((31 << 8) | 225) << "en_US";
    QTest::newRow("it_IT") << ((58 << 8) | 106) << "it_IT";
    QTest::newRow("language only") << (42 << 8) << "de";
    QTest::newRow("C") << 0x0100 << "C";
}

void TestLocaleFormat::localeWord()
{
    QFETCH(int, word);
    QFETCH(QString, name);
    QCOMPARE(LocaleNameFromWord(u16_t(word)), name);
    QCOMPARE(LocaleWordFromName(name), u16_t(word));
}

QTEST_GUILESS_MAIN(TestLocaleFormat)
#include "tst_localeformat.moc"
