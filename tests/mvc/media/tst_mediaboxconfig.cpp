// The records 0xC00C and 0xC00D in a real model handler: what the reader takes from them, what
// it logs about bad fields, the data points it makes, and the record each builder writes.
#include <QtTest>

#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/media/tst_mediaboxsupport.h"
#include "mvc/sub/LuSimpleListSubController.h"

using namespace FnTest;
using namespace MediaTest;

// The fixture is set up and torn down around each data row, so a row starts without the model of
// the row before. A test builds a record, lets the fixture feed it to the handler and then asks
// the model on cChannel, which is null when the reader refused the record. builderBytes() alone
// needs no model and compares raw bytes.
class TstMediaBoxConfig : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { m_fx.initTestCase(); }
    void init() { m_fx.setUp(); }
    void cleanup() { m_fx.tearDown(); }

    void records_data();
    void records();
    void cdCount_data();
    void cdCount();
    void dataPoints_data();
    void dataPoints();
    void builderBytes_data();
    void builderBytes();
    void roundTrip_data();
    void roundTrip();

private:
    QLuBasicModel* model() const { return m_fx.model(cChannel); }
    static bool boLogged(qint64 mark, const QString& text);

    Fixture m_fx;
};

// Looks for the text as a part of a message, whatever the message's level. The mark has to be
// taken before the step under test, or its messages are not in the range searched.
bool TstMediaBoxConfig::boLogged(qint64 mark, const QString& text)
{
    for (const QLuBasicLogger& r : LogCapture::since(mark)) {
        if (r.text().contains(text))
            return true;
    }
    return false;
}

void TstMediaBoxConfig::records_data()
{
    QTest::addColumn<QByteArray>("rec");
    QTest::addColumn<bool>("created");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("log");
    for (const int appId : {0xC00C, 0xC00D}) {
        // The rows below copy this record and spoil one field, so a difference in the result comes
        // from that field.
        const QByteArray full = record(u16_t(appId), 0);
        const QString kind = QString::number(appId, 16);
        QTest::addRow("%s", qPrintable(kind)) << full << true << "Wohnzimmer" << QString();
        // The 13 bytes before the text and the zero of an empty title.
        QByteArray bare = record(u16_t(appId), 0, QString());
        // An empty title gives 17 bytes: 13 before the text, two for the mark 0xFE 0xFF and two
        // for the zero. Taking out bytes 13 and 14 removes the mark and leaves the shortest record
        // that is accepted.
        bare.remove(13, 2);
        QCOMPARE(bare.size(), 15);
        QTest::addRow("%s, 15 bytes", qPrintable(kind)) << bare << true << "" << QString();
        QTest::addRow("%s, 14 bytes", qPrintable(kind)) << bare.left(14) << false << ""
                                                        << "act len: 14 but MinLen: 15";
        QByteArray odd = full;
        // The offset is 16 bits with the high byte first, at bytes 3 and 4, so the low byte alone
        // makes it 3. Characters take two bytes, hence an odd offset is refused: the title stays
        // empty, but the model is still made.
        odd[4] = char(3);
        QTest::addRow("%s, odd title offset", qPrintable(kind)) << odd << true << ""
                                                                << "WRONG CONFIG: Offset 'Title' ungerade 0003";
        // At most the record size - 15: the mark, 10 characters and the zero give 37 bytes, so 22
        // (the zero) is the largest.
        QCOMPARE(full.size(), 37);
        QByteArray largest = full;
        largest[4] = char(22);
        QTest::addRow("%s, title offset at the maximum", qPrintable(kind)) << largest << true << "" << QString();
        QByteArray far = full;
        // Offsets count from byte 13. 22 leads to byte 35, the first of the closing zero's two
        // bytes, while 24 leads to byte 37, just behind the end of the 37 bytes.
        far[4] = char(24);
        QTest::addRow("%s, title offset too large", qPrintable(kind))
            << far << true << ""
            << "WRONG CONFIG: Offset 'Title' (0x0018) groesser als Max (0x0016)";
        // Too long a title is cut, not dropped: the first 160 of the 200 characters remain and the
        // model is made.
        QTest::addRow("%s, 200 characters", qPrintable(kind))
            << record(u16_t(appId), 0, QString(200, QLatin1Char('x'))) << true << QString(160, QLatin1Char('x'))
            << "WRONG CONFIG: String Title zu lang (200 Zeichen; Max: 160); String abgeschnitten";
        QByteArray colour = full;
        // Byte 2 holds the colour scheme. A bad value there is logged and leaves the title as it
        // was read.
        colour[2] = char(9);
        QTest::addRow("%s, colour scheme 9", qPrintable(kind))
            << colour << true << "Wohnzimmer"
            << "WRONG CONFIG: ungueltiger Wert (9) fuer Color Schema";
    }
}

void TstMediaBoxConfig::records()
{
    QFETCH(QByteArray, rec);
    QFETCH(bool, created);
    QFETCH(QString, title);
    QFETCH(QString, log);
    const qint64 mark = LogCapture::mark();
    m_fx.process(QGUIDataPointEvent(cChannel, 0, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE_CONFIG, rec, 0));
    QCOMPARE(model() != nullptr, created);
    if (!log.isEmpty())
        QVERIFY2(boLogged(mark, log), qPrintable(log));
    // The 14-byte row ends here, with the missing model and the logged length as its result.
    if (!model())
        return;
    // Without the casts a signed char of 0xC0 would be extended to a negative int and spoil the
    // id. 0xC0 and 0x0C give 0xC00C.
    const int appId = (u8_t(rec.at(0)) << 8) | u8_t(rec.at(1));
    QCOMPARE(int(model()->GetFunctionCode()), appId);
    // Together with the next line this demands exactly one of the two classes: the other cast has
    // to give null.
    QCOMPARE(appId == 0xC00C, qobject_cast<QLuMediaBoxCDModel*>(model()) != nullptr);
    QCOMPARE(appId == 0xC00D, qobject_cast<QLuMediaBoxVideoModel*>(model()) != nullptr);
    QCOMPARE(int(model()->GetGuiId()), int(cGuiId));
    QCOMPARE(int(model()->GetParentGuiId()), int(cListId));
    QVariant v;
    for (const int key : {100, 150, 701, 18042})
        QCOMPARE(model()->value(key, v, cNoSelector, true).toString(), title);
}

// The count is in bits 4 to 6 of the configuration byte and ends at 6. 0x3D gives 3, 0x70 would
// give 7 and is held at 6, and 0xE0 loses bit 7 and gives 6.
void TstMediaBoxConfig::cdCount_data()
{
    QTest::addColumn<int>("cfg");
    QTest::addColumn<int>("cds");
    QTest::newRow("0x60") << 0x60 << 6;
    QTest::newRow("0x70") << 0x70 << 6;
    QTest::newRow("0x00") << 0x00 << 0;
    QTest::newRow("0x3D: three, bits 0 to 3 aside") << 0x3D << 3;
    QTest::newRow("0xE0: bit 7 not read") << 0xE0 << 6;
}

void TstMediaBoxConfig::cdCount()
{
    QFETCH(int, cfg);
    QFETCH(int, cds);
    m_fx.configure({{cChannel, record(0xC00C, u8_t(cfg))}});
    auto* pModel = qobject_cast<QLuMediaBoxCDModel*>(model());
    QVERIFY(pModel);
    QCOMPARE(int(pModel->u8GetCDCount()), cds);
    auto* pList = qobject_cast<QLuRadioListSubController*>(
        pModel->controller().pGetSubController(QLuMediaBoxCDController::enStateCdList, true));
    QVERIFY(pList);
    QVariant v;
    // The list has to report the same number of entries as the model, since its rows are asked up
    // to that count.
    QCOMPARE(pList->doValueChain(19031, v, cNoSelector).toInt(), cds);
    // The rows' texts: "CD 1" to the last one; a key beyond it is no CD.
    for (int i = 0; i < cds; ++i)
        QCOMPARE(pModel->value(1000 + i, v = QVariant(), 19020, true).toString(), QStringLiteral("CD %1").arg(i + 1));
    // The variant is emptied before the call, so a text left from the last row cannot pass for an
    // answer. With six CDs the rows are keys 1000 to 1005 and this asks 1006; with none it asks
    // 1000 itself.
    QCOMPARE(pModel->value(1000 + cds, v = QVariant(), 19020, true).toString(), QString());
    // The video box does not read the CD bits.
    QVERIFY(!qobject_cast<QLuMediaBoxVideoModel*>(pModel));
}

void TstMediaBoxConfig::dataPoints_data()
{
    QTest::addColumn<int>("appId");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("flags");
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<QVariantList>("initial");
    const QVariant none;
    // The lists run in parallel, and entry i describes data point i + 1. Obj_CD takes index 3
    // here, which moves the entries from Obj_Play on one index up against the video box.
    QTest::newRow("CD box") << 0xC00C << QStringList{"Obj_Freigabe",  "Obj_Ein_Aus",      "Obj_CD",
                                                     "Obj_Play",      "Obj_Stopp",        "Obj_Pause",
                                                     "Obj_Skip_Back", "Obj_Skip_Forward", "Obj_Volume"}
                            << QList<int>{1, 3, 3, 2, 2, 2, 2, 2, 2}
                            << QList<int>{eDPT_Switch, eDPT_Switch, eDPT_u8_t,   eDPT_Switch, eDPT_Switch,
                                          eDPT_Switch, eDPT_Switch, eDPT_Switch, eDPT_u8_t}
                            << QVariantList{true, none, none, true, true, true, true, true, none};
    QTest::newRow("video box") << 0xC00D
                               << QStringList{"Obj_Freigabe", "Obj_Ein_Aus",   "Obj_Play",         "Obj_Stopp",
                                              "Obj_Pause",    "Obj_Skip_Back", "Obj_Skip_Forward", "Obj_Volume"}
                               << QList<int>{1, 3, 2, 2, 2, 2, 2, 2}
                               << QList<int>{eDPT_Switch, eDPT_Switch, eDPT_Switch, eDPT_Switch,
                                             eDPT_Switch, eDPT_Switch, eDPT_Switch, eDPT_u8_t}
                               << QVariantList{true, false, true, true, true, true, true, 0u};
}

void TstMediaBoxConfig::dataPoints()
{
    QFETCH(int, appId);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, flags);
    QFETCH(QList<int>, types);
    QFETCH(QVariantList, initial);
    m_fx.configure({{cChannel, record(u16_t(appId), 0)}});
    QVERIFY(model());
    // Data point indexes start at 1, list positions at 0.
    for (int i = 0; i < names.size(); ++i) {
        const eDptIndex_t index = eDptIndex_t(i + 1);
        QLuBasicDataPoint* pDpt = model()->pGetDataPoint(index);
        QVERIFY2(pDpt, qPrintable(names.at(i)));
        QCOMPARE(pDpt->getName(), names.at(i));
        QCOMPARE(int(pDpt->getOperationFlags()), flags.at(i));
        QCOMPARE(int(pDpt->getType()), types.at(i));
        QVariant v;
        model()->getDataPointValue(index, v);
        // A data point without an initial value holds its type's zero.
        QCOMPARE(v.toUInt(), initial.at(i).toUInt());
    }
    // Index 10 for the CD box and 9 for the video box must not exist, which shows that the lists
    // above name the complete set.
    QVERIFY(!model()->ExistsDataPoint(eDptIndex_t(names.size() + 1), false));
    // Initial values are taken, not sent.
    QVERIFY(m_fx.takeWrites().isEmpty());
}

void TstMediaBoxConfig::builderBytes_data()
{
    QTest::addColumn<int>("appId");
    QTest::newRow("CD box") << 0xC00C;
    QTest::newRow("video box") << 0xC00D;
}

void TstMediaBoxConfig::builderBytes()
{
    QFETCH(int, appId);
    QLuConfigBuilder builder(0, 0, 5);
    // Written from the buffer's first byte on; what stands behind the record stays.
    QByteArray out(40, char(0x77));
    QLuMediaBoxModel::pBuildConfig(builder, out, u16_t(appId), 0x0102, 0x0304, 5, 3, QStringLiteral("Ab"), 0x65);
    // 16-bit values stand with the high byte first, so 0x0102 becomes 1, 2. The text is the mark,
    // two bytes for each character and a two-byte zero. "Ab" therefore makes 13 + 2 + 4 + 2 = 21
    // bytes, and 19 of the 40 keep their filler.
    QByteArray expected =
        bytes({appId >> 8, appId & 0xFF, 3, 0, 0, 0x65, 0, 5, 1, 2, 3, 4, 5, 0xFE, 0xFF, 0, 'A', 0, 'b', 0, 0});
    expected += QByteArray(40 - expected.size(), char(0x77));
    // Compared as hex text so that a failure prints readable bytes.
    QCOMPARE(out.toHex(' '), expected.toHex(' '));
}

void TstMediaBoxConfig::roundTrip_data()
{
    QTest::addColumn<int>("appId");
    QTest::newRow("CD box") << 0xC00C;
    QTest::newRow("video box") << 0xC00D;
}

void TstMediaBoxConfig::roundTrip()
{
    QFETCH(int, appId);
    QLuConfigBuilder builder(0, 0, 5);
    // Left empty, unlike the filled buffer in builderBytes(), so the builder has to give it its
    // size.
    QByteArray r;
    QLuMediaBoxModel::pBuildConfig(builder, r, u16_t(appId), 812, cListId, 0, 4, QStringLiteral("Küche"), 0x65);
    // Taken before the record is read, as the reader logs while it makes the model.
    const qint64 mark = LogCapture::mark();
    m_fx.configure({{cChannel, r}});
    QVERIFY(!boLogged(mark, QStringLiteral("WRONG CONFIG")));
    auto* pModel = qobject_cast<QLuMediaBoxModel*>(model());
    QVERIFY(pModel);
    QCOMPARE(int(pModel->GetFunctionCode()), appId);
    QCOMPARE(int(pModel->GetGuiId()), 812);
    QCOMPARE(int(pModel->GetParentGuiId()), int(cListId));
    QCOMPARE(int(pModel->GetGuiPos()), 0);
    QCOMPARE(int(pModel->u8GetColorScheme()), 4);
    QCOMPARE(int(pModel->u8GetCfg()), 0x65);
    // 0x65 carries two values: the low digit 5 is this mode and the high digit 6 is the number of
    // CDs checked at the end.
    QCOMPARE(int(pModel->u8GetFreigabeMode()), 5);
    QCOMPARE(pModel->strGetTitle(), QStringLiteral("Küche"));
    // The count belongs to the CD box alone; for the video box the cast gives null and the check
    // is left out.
    if (auto* pCd = qobject_cast<QLuMediaBoxCDModel*>(pModel))
        QCOMPARE(int(pCd->u8GetCDCount()), 6);
}

QTEST_MAIN(TstMediaBoxConfig)
#include "tst_mediaboxconfig.moc"
