/*
 * Runs QLuTranslators against a temporary directory into which a test copies real translation
 * files, writes broken ones or leaves them out. After setLanguage the tests look at the installed
 * translator, the reported language, one translated title and the log records written since a
 * mark. Installed translators and the default locale belong to the whole process, so init and
 * cleanup bring both back to a known state around each test.
 */
#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include "LuTranslators.h"
#include "support/LogCapture.h"

namespace {
const QString s_de = QStringLiteral("de_DE");
const QString s_en = QStringLiteral("en_GB");
const QString s_fr = QStringLiteral("fr_FR");

// A title that the translation files carry under the model handler.
QString circleMenuTitle()
{
    // Without a translator this returns the German source text, which is also what the German file
    // yields. The title therefore tells English from the rest, but not German from nothing
    // installed; for that the tests ask pGetInstalled.
    return QCoreApplication::translate("QLuModelHandler", "Kreismenü", "Std-Config: Bezeichnung Liste Kreismenü");
}

// Counts application log records after the mark that have this mode and text.
int countLang(qint64 mark, int mode, const QString& text)
{
    return LogCapture::count(mark, enLogItemAppl, mode, text);
}
}

// The display language: translators loaded once per language, the fall-back language
// when a file is missing or unusable.
class TestTranslators : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void emptyLanguageChangesNothing();
    void switchingLoadsEachFileOnce();
    void missingFileFallsBackToDefault();
    void missingDefaultInstallsNothing();
    void unusableFileFallsBack_data();
    void unusableFileFallsBack();

private:
    // A failing check in here ends just this helper, not the calling test, which then goes on
    // without the file.
    void copyFile(const QString& language);
    QString fileOf(const QString& language) const { return QLuTranslators::strFileName(m_dir->path(), language); }

    QScopedPointer<QTemporaryDir> m_dir;
    QScopedPointer<QObject> m_owner;
};

void TestTranslators::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    m_owner.reset(new QObject);
    // The tests read QLocale() to see whether setLanguage changed the default locale, so it must
    // not start with the value left by an earlier test.
    QLocale::setDefault(QLocale::c());
}

void TestTranslators::cleanup()
{
    // The translators leave the application with their owner.
    m_owner.reset();
    // The source text is back, so no English translator has survived its owner into the next test.
    QCOMPARE(circleMenuTitle(), QStringLiteral("Kreismenü"));
}

void TestTranslators::copyFile(const QString& language)
{
    QVERIFY(QFile::copy(QStringLiteral(TAVERO_QM_DIR "/Tavero_") + language + QStringLiteral(".qm"), fileOf(language)));
}

void TestTranslators::emptyLanguageChangesNothing()
{
    copyFile(s_en);
    QLuTranslators t(m_owner.data());
    t.setLanguage(s_en, s_de, m_dir->path());
    // Taken after the first switch, so that the records of loading English do not count against
    // the empty call.
    const qint64 mark = LogCapture::mark();
    t.setLanguage(QString(), s_de, m_dir->path());
    QCOMPARE(LogCapture::since(mark).size(), 0);
    QCOMPARE(QLocale().name(), s_en);
    QCOMPARE(t.strGetLanguage(), s_en);
    QCOMPARE(circleMenuTitle(), QStringLiteral("Circle menu"));
}

void TestTranslators::switchingLoadsEachFileOnce()
{
    copyFile(s_de);
    copyFile(s_en);
    QLuTranslators t(m_owner.data());
    const qint64 mark = LogCapture::mark();

    t.setLanguage(s_de, s_de, m_dir->path());
    // Kept to compare the address later: the same pointer proves that the translator was reused
    // and not loaded anew.
    QTranslator* pGerman = t.pGetInstalled();
    QVERIFY(pGerman);
    QCOMPARE(circleMenuTitle(), QStringLiteral("Kreismenü"));
    t.setLanguage(s_en, s_de, m_dir->path());
    QCOMPARE(circleMenuTitle(), QStringLiteral("Circle menu"));
    QCOMPARE(QLocale().name(), s_en);

    // Gone from disk: the kept translator serves it.
    QVERIFY(QFile::remove(fileOf(s_de)));
    t.setLanguage(s_de, s_de, m_dir->path());
    QCOMPARE(t.pGetInstalled(), pGerman);
    QCOMPARE(t.strGetLanguage(), s_de);
    // Three switches, two files: the way back to German adds nothing to the map.
    QCOMPARE(t.iLoadedCount(), 2);
    QCOMPARE(circleMenuTitle(), QStringLiteral("Kreismenü"));

    QCOMPARE(countLang(mark, enLogModeVerbose,
                       QStringLiteral("LANG: translator created and installed for language 'de_DE' (file: '%1')")
                           .arg(QLuTranslators::strFileName(m_dir->path(), s_de))),
             1);
    QCOMPARE(countLang(mark, enLogModeVerbose,
                       QStringLiteral("LANG: translator created and installed for language 'en_GB' (file: '%1')")
                           .arg(fileOf(s_en))),
             1);
    // The reuse has a wording of its own, without "created and", so the loads and the plain
    // reinstallation can be counted apart.
    QCOMPARE(countLang(mark, enLogModeVerbose, QStringLiteral("LANG: translator installed for language 'de_DE'")), 1);
}

void TestTranslators::missingFileFallsBackToDefault()
{
    copyFile(s_de);
    copyFile(s_en);
    QLuTranslators t(m_owner.data());
    const qint64 mark = LogCapture::mark();

    t.setLanguage(s_fr, s_de, m_dir->path());
    QVERIFY(t.pGetInstalled());
    QCOMPARE(t.strGetLanguage(), s_de);
    const QList<QLuBasicLogger> records = LogCapture::since(mark);
    // The order matters: first the error about French, then the success of the fall-back to
    // German.
    QCOMPARE(records.size(), 2);
    QCOMPARE(records.at(0).mode(), int(enLogModeError));
    QCOMPARE(records.at(0).text(),
             QStringLiteral("LANG: no translation file found for language 'fr_FR', try to set default language "
                            "'de_DE' (path: '%1')")
                 .arg(m_dir->path()));
    QVERIFY(
        records.at(1).text().startsWith(QStringLiteral("LANG: translator created and installed for language 'de_DE'")));

    // The default language's translator leaves before the next one comes.
    t.setLanguage(s_en, s_de, m_dir->path());
    QCOMPARE(t.strGetLanguage(), s_en);
    QCOMPARE(circleMenuTitle(), QStringLiteral("Circle menu"));
    // German and English; the missing French file leaves no entry behind.
    QCOMPARE(t.iLoadedCount(), 2);
}

void TestTranslators::missingDefaultInstallsNothing()
{
    copyFile(s_en);
    QLuTranslators t(m_owner.data());
    t.setLanguage(s_en, s_de, m_dir->path());
    const qint64 mark = LogCapture::mark();

    // Neither the language nor the default has a file: the earlier translator goes anyway.
    t.setLanguage(s_fr, s_de, m_dir->path());
    QCOMPARE(t.pGetInstalled(), nullptr);
    // The default language is reported even though nothing could be installed for it.
    QCOMPARE(t.strGetLanguage(), s_de);
    QCOMPARE(circleMenuTitle(), QStringLiteral("Kreismenü"));
    // Two errors, one for French and one for the default; the removal of the English translator is
    // not logged.
    QCOMPARE(LogCapture::since(mark).size(), 2);
    QCOMPARE(countLang(mark, enLogModeError,
                       QStringLiteral("LANG: no translation file found for default language 'de_DE' (path: '%1')")
                           .arg(m_dir->path())),
             1);
}

void TestTranslators::unusableFileFallsBack_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("defaultUsable");
    QTest::addColumn<QString>("expectedLanguage");
    // The texts keep a %1 for the directory, because the data function runs before init has
    // created it for the row.
    QTest::addColumn<QStringList>("expectedErrors");

    QTest::newRow("language broken") << s_fr << true << s_de
                                     << QStringList{QStringLiteral("LANG: translation file of language 'fr_FR' cannot "
                                                                   "be loaded, try to set default language 'de_DE' "
                                                                   "(file: '%1/Tavero_fr_FR.qm')")};
    QTest::newRow("default broken too")
        << s_fr << false << s_de
        << QStringList{QStringLiteral("LANG: translation file of language 'fr_FR' cannot be loaded, try to set "
                                      "default language 'de_DE' (file: '%1/Tavero_fr_FR.qm')"),
                       QStringLiteral("LANG: translation file of default language 'de_DE' cannot be loaded (file: "
                                      "'%1/Tavero_de_DE.qm')")};
    // The language asked for is the default itself, so a single error is expected and no second
    // attempt.
    QTest::newRow("default broken") << s_de << false << s_de
                                    << QStringList{QStringLiteral(
                                           "LANG: translation file of default language 'de_DE' cannot be loaded (file: "
                                           "'%1/Tavero_de_DE.qm')")};
}

void TestTranslators::unusableFileFallsBack()
{
    QFETCH(QString, language);
    QFETCH(bool, defaultUsable);
    QFETCH(QString, expectedLanguage);
    QFETCH(QStringList, expectedErrors);

    const auto writeBroken = [this](const QString& lang) {
        QFile f(fileOf(lang));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is no translation file");
    };
    // French is broken in all rows, but the row "default broken" does not ask for it.
    writeBroken(s_fr);
    if (defaultUsable)
        copyFile(s_de);
    else
        writeBroken(s_de);

    // English goes in first to give the switch something to remove: were it left installed, the
    // title below would still read "Circle menu".
    copyFile(s_en);
    QLuTranslators t(m_owner.data());
    t.setLanguage(s_en, s_de, m_dir->path());
    const qint64 mark = LogCapture::mark();
    t.setLanguage(language, s_de, m_dir->path());

    QCOMPARE(t.strGetLanguage(), expectedLanguage);
    QCOMPARE(t.pGetInstalled() != nullptr, defaultUsable);
    QCOMPARE(circleMenuTitle(), QStringLiteral("Kreismenü"));
    QStringList errors;
    // Success records are skipped, since a usable default logs one that is not part of the
    // expected errors.
    for (const QLuBasicLogger& r : LogCapture::since(mark)) {
        if (r.mode() == enLogModeError)
            errors << r.text();
    }
    for (QString& e : expectedErrors)
        e = e.arg(m_dir->path());
    QCOMPARE(errors, expectedErrors);
    // A broken file is not kept: only what loaded is in the map.
    QCOMPARE(t.iLoadedCount(), defaultUsable ? 2 : 1);
}

int runTranslatorTests(int argc, char** argv)
{
    TestTranslators t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_translators.moc"
