/*
 * Checks the object base class and its helpers through what a caller can observe: ids, the
 * live-object counter, log records and text output. Log tests take a mark, perform the action and
 * then read only the records made since that mark, which works because the capture is installed
 * before the first test runs. Ids and counts are compared with a value read at the start of the
 * test, since objects created earlier have already moved both. Table-driven tests take their rows
 * from the slot of the same name ending in _data.
 */
#include <QTest>

#include <memory>

#include "core/LuObject.h"
#include "support/LogCapture.h"
#include "util/LuLog.h"

namespace {
// Derived, so that the records can be told apart from the most derived class name.
class QLuTestObject : public QLuObject
{
    Q_OBJECT
public:
    explicit QLuTestObject(QObject* parent = nullptr)
        : QLuObject(parent)
    { }
};
}

class ObjectTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void idsFollowOneSequence();
    void liveCounter();
    void constructionIsLogged();
    void dump_data();
    void dump();
    void connectWithLogConnects();
    void connectWithLogRefusesMissing_data();
    void connectWithLogRefusesMissing();
    void hexDump_data();
    void hexDump();

signals:
    // Needed only as a signal to connect; no test emits it.
    void sigPing();
};

// All records go to the handler's in-memory queue only.
void ObjectTest::initTestCase()
{
    LogCapture::install();
    QVERIFY(QLuLogHandler::pGetLogHandler());
}

void ObjectTest::idsFollowOneSequence()
{
    auto pFirst = std::make_unique<QLuTestObject>();
    const u32_t first = pFirst->getObjId();
    QVERIFY(first >= 1);
    pFirst.reset();
    // Ids are never reused; a view's id comes from the same counter.
    const QLuTestObject second;
    QCOMPARE(second.getObjId(), first + 1);
    // Asking for an id uses it up, so the next object skips a number: if first is 5, second has 6,
    // this call returns 7 and third gets 8.
    QCOMPARE(QLuObject::newObjId(), first + 2);
    const QLuTestObject third;
    QCOMPARE(third.getObjId(), first + 3);
}

void ObjectTest::liveCounter()
{
    const u32_t before = QLuObject::u32GetObjectCount();
    auto* pParent = new QLuTestObject();
    new QLuTestObject(pParent);
    QCOMPARE(QLuObject::u32GetObjectCount(), before + 2);
    // The framework deletes the child with its parent.
    delete pParent;
    QCOMPARE(QLuObject::u32GetObjectCount(), before);
}

void ObjectTest::constructionIsLogged()
{
    const qint64 markNumber = LogCapture::mark();
    auto* pObject = new QLuTestObject();
    // Keeps the address for the expected texts after the delete; it is only printed, never
    // dereferenced.
    const void* p = pObject;
    // Must be read while the object is alive: the constructor's record shows this count and the
    // destructor's one less, for example 3 and then 2.
    const u32_t count = QLuObject::u32GetObjectCount();
    delete pObject;
    QStringList texts;
    for (const QLuBasicLogger& record : LogCapture::since(markNumber)) {
        if (record.item() == enLogItemRsrc && record.mode() == enLogModeVerbose)
            texts.append(record.text());
    }
    // Compares the whole list, so order matters and one extra resource record at verbose level
    // would fail the test.
    QCOMPARE(texts,
             (QStringList{QStringLiteral("construktor class QLuObject this 0x%1 objectcounter %2")
                              .arg(addressText(p), QString::number(count)),
                          QStringLiteral("destruktor class QLuObject this 0x%1 objectcounter %2")
                              .arg(addressText(p), QString::number(count - 1))}));
}

void ObjectTest::dump_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("withName");
    QTest::addColumn<bool>("withId");
    QTest::newRow("0") << 0 << false << false;
    QTest::newRow("1") << 1 << true << false;
    QTest::newRow("2") << 2 << false << true;
    QTest::newRow("3") << 3 << true << true;
    // Neither value contains bit 1 (name) or bit 2 (id), so nothing may be added.
    QTest::newRow("other bits ignored") << (4 | 0x100000) << false << false;
}

void ObjectTest::dump()
{
    QFETCH(int, flags);
    QFETCH(bool, withName);
    QFETCH(bool, withId);
    const QLuTestObject object;
    QString expected = QStringLiteral("before;");
    if (withName)
        expected += QStringLiteral("QLuTestObject: ");
    if (withId)
        expected += QStringLiteral("ObjId=%1; ").arg(object.getObjId());
    // Starts with text already in place to prove that dump appends. With flags 3 and id 7 the
    // result is "before;QLuTestObject: ObjId=7; ".
    QString out = QStringLiteral("before;");
    QString& result = object.dump(out, flags);
    // Comparing addresses proves that the returned reference is the caller's own string, not a
    // copy.
    QCOMPARE(&result, &out);
    QCOMPARE(out, expected);
}

void ObjectTest::connectWithLogConnects()
{
    const QLuTestObject receiver;
    const qint64 markNumber = LogCapture::mark();
    // The receiver lives on the stack, so sigPing must not be emitted while connected: deleteLater
    // would schedule a delete of an object that was not made with new. The SIGNAL and SLOT macros
    // put the 2 and 1 in front of the names expected below.
    QVERIFY(connectWithLog(LU_POS, enLogItemModel, this, SIGNAL(sigPing()), &receiver, SLOT(deleteLater())));
    bool boLogged = false;
    for (const QLuBasicLogger& record : LogCapture::since(markNumber)) {
        boLogged |= record.item() == enLogItemModel && record.mode() == enLogModeExtraVerbose
            && record.text()
                == QStringLiteral("connected signal '2sigPing()' of 'ObjectTest' to signal/slot "
                                  "'1deleteLater()' of 'QLuTestObject'");
    }
    QVERIFY(boLogged);
}

void ObjectTest::connectWithLogRefusesMissing_data()
{
    QTest::addColumn<bool>("withSender");
    QTest::addColumn<bool>("withTexts");
    QTest::addColumn<QString>("text");
    QTest::newRow("no sender") << false << true
                               << QStringLiteral("could not connect signal '2sigPing()' of '<missing>' to "
                                                 "signal/slot '1deleteLater()' of 'QLuTestObject'");
    QTest::newRow("no texts") << true << false
                              << QStringLiteral("could not connect signal '<missing>' of 'ObjectTest' to "
                                                "signal/slot '<missing>' of 'QLuTestObject'");
}

void ObjectTest::connectWithLogRefusesMissing()
{
    QFETCH(bool, withSender);
    QFETCH(bool, withTexts);
    QFETCH(QString, text);
    const QLuTestObject receiver;
    const qint64 markNumber = LogCapture::mark();
    QVERIFY(!connectWithLog(LU_POS, enLogItemView, withSender ? this : nullptr, withTexts ? SIGNAL(sigPing()) : nullptr,
                            &receiver, withTexts ? SLOT(deleteLater()) : nullptr));
    // Counts matches instead of noting one, so a refusal logged twice fails too.
    int found = 0;
    for (const QLuBasicLogger& record : LogCapture::since(markNumber)) {
        if (record.item() == enLogItemView && record.mode() == enLogModeError && record.text() == text)
            ++found;
    }
    QCOMPARE(found, 1);
}

void ObjectTest::hexDump_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    // The explicit length is required: without it the leading zero byte would end the array at
    // once.
    QTest::newRow("three") << QByteArray("\x00\x0A\xFF", 3) << QStringLiteral("00 0A FF");
    QTest::newRow("one") << QByteArray("\x80", 1) << QStringLiteral("80");
    QTest::newRow("empty") << QByteArray() << QString();
}

void ObjectTest::hexDump()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QString out = QStringLiteral("old text");
    // The leading :: reaches the free function, which this slot of the same name would otherwise
    // hide. The old text in out must be replaced, even by an empty result.
    QString& result = ::hexDump(out, bytes);
    QCOMPARE(&result, &out);
    QCOMPARE(out, expected);
}

QTEST_GUILESS_MAIN(ObjectTest)

#include "tst_object.moc"
