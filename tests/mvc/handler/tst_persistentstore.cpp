/*
 * Drives QLuPersistentStore with PersistTestModel objects and checks three results: the calls made
 * on a model, the table of claims and the ini file. Each run of a test function gets a new
 * temporary folder, and the persistent settings are reset before and after it, so keys cannot
 * carry over. In the table a key maps to the model that claimed it, or to a null pointer while it
 * is known only from the file. A full read fills the table, handling a model claims its key, and
 * the cleanup uses the table to decide what leaves the file.
 */
#include <QtTest>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

#include "mvc/handler/LuPersistentStore.h"
#include "mvc/handler/PersistTestModel.h"
#include "support/LogCapture.h"
#include "util/LuSettings.h"

// The store on its own, without a model handler around it.
class TestPersistentStore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstTimeClearDecides_data();
    void firstTimeClearDecides();
    void claimsLastUntilTheNextFullRead();
    void cleanupRemovesWhatNobodyClaimed();

private:
    QString path() const { return m_dir->path() + QStringLiteral("/tst_persistentstorePersistentData.ini"); }
    // Reads the file through its own QSettings, not through the store. A missing key yields -1,
    // which cannot be confused with the 5 or 11 that the tests expect.
    int storedValue(const QString& key) const
    {
        QSettings file(path(), QSettings::IniFormat);
        return file.value(key + QStringLiteral("/Value"), -1).toInt();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestPersistentStore::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("tst_persistentstore"));
    LogCapture::install();
}

void TestPersistentStore::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The folder is set before the reset, so that settings opened from here on belong to this
    // run's folder.
    setPersistentFolder(m_dir->path());
    resetPersistentSettings();
}

void TestPersistentStore::cleanup()
{
    resetPersistentSettings();
    // Destroying the QTemporaryDir deletes the folder from disk, so the settings are reset first.
    m_dir.reset();
}

void TestPersistentStore::firstTimeClearDecides_data()
{
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<bool>("firstTime");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("value");

    const QStringList restore = {"read", "update", "compatible", "apply"};
    const QStringList replace = {"prepare", "update", "write"};
    // Only with both flags true does the model's own 5 replace the stored 11. Each of the other
    // two rows turns one flag off and expects 11 to be restored without a write.
    QTest::newRow("overwrite after a first-time clear") << true << true << replace << 5;
    QTest::newRow("overwrite after another clear") << true << false << restore << 11;
    QTest::newRow("first-time clear, model keeps stored data") << false << true << restore << 11;
}

void TestPersistentStore::firstTimeClearDecides()
{
    QFETCH(bool, overwrite);
    QFETCH(bool, firstTime);
    QFETCH(QStringList, calls);
    QFETCH(int, value);

    QLuPersistentStore store;
    // Puts 11 into the file under the key that the second model, also built with 3, will use.
    PersistTestModel stored(3);
    stored.m_iValue = 11;
    store.writePersistentSettings(&stored);

    PersistTestModel model(3);
    model.m_iValue = 5;
    model.m_boOverwrite = overwrite;
    store.handlePersistentSettings(&model, firstTime);
    QCOMPARE(model.m_calls, calls);
    QCOMPARE(model.m_iValue, value);
    QCOMPARE(storedValue(model.strGetPersistentKey()), value);
    QCOMPARE(store.persistentKeys().value(model.strGetPersistentKey()), &model);
}

void TestPersistentStore::claimsLastUntilTheNextFullRead()
{
    {
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[A]\nVERSION=1\n");
    }
    QLuPersistentStore store;
    // Constructing the store does not fill the table; only the full read below picks up group A.
    QVERIFY(store.persistentKeys().isEmpty());
    store.readAllPersistentSettings();
    QCOMPARE(store.persistentKeys().keys(), QStringList{QStringLiteral("A")});

    PersistTestModel model(8);
    store.handlePersistentSettings(&model, false);
    QCOMPARE(store.persistentKeys().value(model.strGetPersistentKey()), &model);
    QCOMPARE(store.persistentKeys().value(QStringLiteral("A")), nullptr);

    // A second store on the same file starts from the file alone.
    QLuPersistentStore other;
    other.readAllPersistentSettings();
    QCOMPARE(other.persistentKeys().value(model.strGetPersistentKey()), nullptr);

    // The file now holds A and the key of the handled model, hence two entries, and the new read
    // drops the claim made above.
    store.readAllPersistentSettings();
    QCOMPARE(store.persistentKeys().size(), 2);
    for (QLuBasicModel* pClaimer : store.persistentKeys())
        QCOMPARE(pClaimer, nullptr);
}

void TestPersistentStore::cleanupRemovesWhatNobodyClaimed()
{
    QLuPersistentStore store;
    PersistTestModel early(1);
    PersistTestModel claimed(2);
    PersistTestModel late(3);
    store.writePersistentSettings(&early);
    store.writePersistentSettings(&claimed);
    store.readAllPersistentSettings();
    // Of the two keys in the table only this one gets a claimer, so the cleanup removes the group
    // of early from file and table.
    store.handlePersistentSettings(&claimed, false);
    // Written after the full read without a claim: the table does not know it.
    store.writePersistentSettings(&late);

    store.cleanupPersistentSettings();
    QStringList expected = {claimed.strGetPersistentKey(), late.strGetPersistentKey()};
    // The groups are compared as an ordered list, so the expected keys must be sorted too.
    expected.sort();
    QSettings file(path(), QSettings::IniFormat);
    QCOMPARE(file.childGroups(), expected);
    QCOMPARE(store.persistentKeys().keys(), QStringList{claimed.strGetPersistentKey()});
}

QTEST_MAIN(TestPersistentStore)
#include "tst_persistentstore.moc"
