// The sequence actuator's records 0xC018 and 0xC014: the handler's size check, the reader's
// fields and limits, the data points and the model tree it builds.

#include <QtTest>

#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/sequenz/tst_sequenzsupport.h"
#include "util/LuSettings.h"
#include "util/LuValueKeys.h"

namespace {
// Default channel that create() builds on and looks the model up by; valueChecks() also puts it
// into the expected warning text.
enum : int { cChannel = 12 };
using SeqTest::Cfg;
} // namespace

// Qt Test runs the private slots in order and calls init() and cleanup() around each data row, so
// each row gets a fresh handler and empty settings. A slot fills a Cfg, lets SeqTest turn it into
// record bytes and hands these to create(). The checks then read the model, its keys and the log
// records written since a mark.
class TestSequenzConfig : public QObject
{
    Q_OBJECT
    FnTest::Fixture m_fx;

    // Goes through the handler's boCreateModel() and not a constructor, so the handler's size
    // check is part of each test. A null result means either that the handler refused the record
    // or that the model on this channel is of another class; callers that expect success must
    // check it before use.
    QLuSequenzAktorModel* create(const QByteArray& rec, int appId, int channel = cChannel)
    {
        if (!m_fx.pHandler->boCreateModel(u16_t(appId), LChannel_t(channel), rec))
            return nullptr;
        return qobject_cast<QLuSequenzAktorModel*>(m_fx.model(channel));
    }
    static QString dptName(QLuSequenzAktorModel* pModel, eDptIndex_t index)
    {
        QString name;
        return pModel->getDataPointName(index, name);
    }

private slots:
    void initTestCase() { m_fx.initTestCase(); }
    // Each test starts without the blocks the ones before wrote.
    void init()
    {
        // Clearing comes before setUp() and before a model is built, because a new actuator takes
        // its steps from a stored block if it finds one.
        pGetPersistentSettings()->clear();
        m_fx.setUp();
    }
    void cleanup() { m_fx.tearDown(); }

    void sizeCheck_data()
    {
        QTest::addColumn<int>("appId");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("boRefused");
        // Each AppId gets a pair of sizes around its limit: 66 fails and 67 passes for 0xC018, 70
        // fails and 71 passes for 0xC014.
        QTest::newRow("0xC018 66") << 0xC018 << 66 << true;
        QTest::newRow("0xC018 67") << 0xC018 << 67 << false;
        QTest::newRow("0xC014 70") << 0xC014 << 70 << true;
        QTest::newRow("0xC014 71") << 0xC014 << 71 << false;
    }
    void sizeCheck()
    {
        QFETCH(int, appId);
        QFETCH(int, size);
        QFETCH(bool, boRefused);
        Cfg c;
        // An empty title makes the built record as short as it gets, so its size is a known number
        // that the next check can pin down.
        c.title.clear();
        QByteArray rec = appId == 0xC018 ? SeqTest::record18(c) : SeqTest::record14(c);
        QCOMPARE(rec.size(), appId == 0xC018 ? 67 : 69);
        // For 0xC018 this cuts the 67 bytes to 66 or leaves them alone. For 0xC014 the 69 built
        // bytes grow to 70 or 71, so the limit there lies above what the builder makes for an
        // empty title.
        rec.resize(size);
        const qint64 mark = LogCapture::mark();
        QLuSequenzAktorModel* pModel = create(rec, appId);
        QCOMPARE(pModel == nullptr, boRefused);
        // The number is formatted as four lower-case hex digits, so the expected text ends in
        // 0xc018 or 0xc014. An accepted record must leave no such error, a refused one exactly
        // one.
        QCOMPARE(LogCapture::countStartingWith(
                     mark, enLogItemModel, enLogModeError,
                     QStringLiteral("ERROR: Config-Data to short; AppId: 0x%1").arg(appId, 4, 16, QLatin1Char('0'))),
                 boRefused ? 1 : 0);
        if (pModel) {
            QCOMPARE(pModel->GetFunctionCode(), FunctionCode_t(appId));
            QCOMPARE(pModel->title(), QString());
            QVERIFY(pModel->boPersistentConfigured());
        }
    }

    void fields_data()
    {
        QTest::addColumn<int>("appId");
        QTest::newRow("0xC018") << 0xC018;
        QTest::newRow("0xC014") << 0xC014;
    }
    void fields()
    {
        QFETCH(int, appId);
        Cfg c;
        // 0x79 is binary 0111 1001: bits 0, 3, 4, 5 and 6 are set, while 1, 2 and 7 are clear. The
        // five flag getters below must all read true from it.
        c.config1 = 0x79;
        c.ende = 7;
        const QByteArray rec = appId == 0xC018 ? SeqTest::record18(c) : SeqTest::record14(c);
        QLuSequenzAktorModel* pModel = create(rec, appId);
        QVERIFY(pModel);
        QCOMPARE(pModel->title(), QStringLiteral("Lauflicht"));
        QCOMPARE(pModel->u8GetFastDelay(), u8_t(2));
        QCOMPARE(pModel->u16GetWertEndeSequenz(), u16_t(7));
        QCOMPARE(pModel->u8GetAnzahlSequenzschritte(), u8_t(3));
        QVERIFY(pModel->boIsAktiv());
        QVERIFY(pModel->boStartStopInverted());
        QVERIFY(pModel->boStartAfterReset());
        QVERIFY(pModel->boStatusInverted());
        QVERIFY(pModel->boLoop());
        // Steps count from 0, so getSchritt(1) is the second pair of the record.
        QCOMPARE(pModel->getSchritt(1).Wert, u16_t(20));
        QCOMPARE(pModel->getSchritt(1).Dauer, u16_t(2));
        // Beyond the used steps: the end value, held for no time.
        QCOMPARE(pModel->getSchritt(3).Wert, u16_t(7));
        QCOMPARE(pModel->getSchritt(3).Dauer, u16_t(0));
        // The GuiId comes from the Cfg defaults. 65534 is the id of the list that the actuators
        // hang under, not of a menu named in the record.
        QCOMPARE(pModel->GetGuiId(), GuiId_t(800));
        QCOMPARE(pModel->GetParentGuiId(), GuiId_t(65534));
        QCOMPARE(dptName(pModel, 1), QStringLiteral("Obj_Freigabe"));
        QCOMPARE(dptName(pModel, 2), QStringLiteral("Obj_Output-u8_t"));
        QCOMPARE(dptName(pModel, 3), QStringLiteral("Obj_Start/Stop"));
        QCOMPARE(dptName(pModel, 4), QStringLiteral("Obj_Status"));
        QCOMPARE(m_fx.key(pModel, enKeyTitle).toString(), QStringLiteral("Lauflicht"));
    }

    void counts_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("used");
        QTest::addColumn<bool>("boWrong");
        QTest::newRow("0") << 0 << 0 << false;
        QTest::newRow("12") << 12 << 12 << false;
        // A count above the twelve pairs a record holds is cut to 12 and reported, so 13 and 255
        // give the same model; 0 is valid and gives an actuator without steps.
        QTest::newRow("13") << 13 << 12 << true;
        QTest::newRow("255") << 255 << 12 << true;
    }
    void counts()
    {
        QFETCH(int, count);
        QFETCH(int, used);
        QFETCH(bool, boWrong);
        Cfg c;
        c.count = u8_t(count);
        const qint64 mark = LogCapture::mark();
        QLuSequenzAktorModel* pModel = create(SeqTest::record18(c), 0xC018);
        QVERIFY(pModel);
        QCOMPARE(int(pModel->u8GetAnzahlSequenzschritte()), used);
        QCOMPARE(pModel->schrittModelle().size(), used);
        // The step list must exist even for a count of 0, when it has no children.
        QVERIFY(pModel->pGetSchrittListe());
        for (int i = 0; i < used; ++i) {
            QLuSequenzSchrittModel* pStep = pModel->schrittModelle().at(i);
            QVERIFY(pStep);
            // Each step is a model of its own below the step list: its position equals its index,
            // and the handler must find it again by its GuiId.
            QCOMPARE(pStep->GetParentGuiId(), pModel->pGetSchrittListe()->GetGuiId());
            QCOMPARE(int(pStep->GetGuiPos()), i);
            QCOMPARE(m_fx.pHandler->pGetModelByGuiId(pStep->GetGuiId()), pStep);
        }
        int wrong = 0;
        for (const QLuBasicLogger& r : LogCapture::since(mark))
            wrong += r.text().contains(QStringLiteral("WRONG CONFIG")) ? 1 : 0;
        // Only the presence of a record matters here, so a cut count may be reported more than
        // once.
        QCOMPARE(wrong > 0, boWrong);
    }

    void config0Types_data()
    {
        QTest::addColumn<int>("config0");
        QTest::addColumn<int>("used");
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("boWarned");
        QTest::newRow("u8_t") << 0x00 << int(eDPT_u8_t) << QStringLiteral("Obj_Output-u8_t") << false;
        QTest::newRow("KNX_Float") << 0x02 << int(eDPT_KNX_Float) << QStringLiteral("Obj_Output-KNX_Float") << false;
        QTest::newRow("u16_t") << 0x03 << int(eDPT_u16_t) << QStringLiteral("Obj_Output-u16_t") << false;
        QTest::newRow("Float 5") << 0x05 << int(eDPT_u16_t) << QStringLiteral("Obj_Output-u16_t") << true;
        // Only the low four bits select the type: 0x98 & 0x0F is 8, the switch, and the high bits
        // must not disturb the choice.
        QTest::newRow("0x98 Switch") << 0x98 << int(eDPT_Switch) << QStringLiteral("Obj_Output-Switch") << false;
        QTest::newRow("Scaling") << 0x09 << int(eDPT_Scaling) << QStringLiteral("Obj_Output-Scaling") << false;
        QTest::newRow("Scene") << 0x0B << int(eDPT_Scene_Control) << QStringLiteral("Obj_Output-eDPT_Scene_Control")
                               << false;
        // Types the actuator does not support fall back to u16_t with a warning, as do 5 and 15 in
        // this table.
        QTest::newRow("1") << 0x01 << int(eDPT_u16_t) << QStringLiteral("Obj_Output-u16_t") << true;
        QTest::newRow("15") << 0x0F << int(eDPT_u16_t) << QStringLiteral("Obj_Output-u16_t") << true;
    }
    void config0Types()
    {
        QFETCH(int, config0);
        QFETCH(int, used);
        QFETCH(QString, output);
        QFETCH(bool, boWarned);
        Cfg c;
        c.config0 = u8_t(config0);
        // The three used steps get the value 1, which fits even a switch, so the consistency
        // result below depends on the type and not on the step values.
        c.werte[0] = c.werte[1] = c.werte[2] = 1;
        const qint64 mark = LogCapture::mark();
        QLuSequenzAktorModel* pModel = create(SeqTest::record18(c), 0xC018);
        QVERIFY(pModel);
        QCOMPARE(int(pModel->enGetDPTTyp(false)), used);
        // With true the getter returns the type as configured, with false the one in use. For
        // config0 0x0F these are 15 and eDPT_u16_t.
        QCOMPARE(int(pModel->enGetDPTTyp(true)), config0 & 0x0F);
        QCOMPARE(dptName(pModel, 2), output);
        QCOMPARE(pModel->PruefeKonsistenz(), !boWarned);
        const QString warning = QStringLiteral("Es wurde ein DPT %1 mit enum %2 konfiguriert.")
                                    .arg(DPTTypToName(DPTTyp_t(config0 & 0x0F)))
                                    .arg(config0 & 0x0F);
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemSequenzAktor, enLogModeWarning, warning) > 0, boWarned);
    }

    void durations_data()
    {
        QTest::addColumn<int>("dauer");
        QTest::addColumn<int>("used");
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("43200") << 43200 << 43200;
        // Durations are held to the range 1 to 43200; a value outside it moves to the nearer bound
        // and the step stays in use.
        QTest::newRow("43201") << 43201 << 43200;
        QTest::newRow("50000") << 50000 << 43200;
    }
    void durations()
    {
        QFETCH(int, dauer);
        QFETCH(int, used);
        Cfg c;
        c.dauern[1] = u16_t(dauer);
        QLuSequenzAktorModel* pModel = create(SeqTest::record18(c), 0xC018);
        QVERIFY(pModel);
        QCOMPARE(int(pModel->getSchritt(1).Dauer), used);
        // The static bound function must agree with what the reader stored, as both take the same
        // raw number.
        QCOMPARE(int(QLuSequenzAktorModel::u16BoundDauer(u16_t(dauer))), used);
    }

    void stepWidth_data()
    {
        QTest::addColumn<int>("appId");
        QTest::addColumn<int>("config0");
        QTest::addColumn<int>("raw");
        QTest::addColumn<QVariant>("width");
        // A 0xC014 record carries its step width. For scaling it is a percentage brought to the 0
        // to 255 range: 10 * 255 / 100 = 25.5, rounded to 26, and 100 gives 255.
        QTest::newRow("C014 Scaling 10") << 0xC014 << 0x09 << 10 << QVariant(26u);
        QTest::newRow("C014 Scaling 100") << 0xC014 << 0x09 << 100 << QVariant(255u);
        QTest::newRow("C014 u16 300") << 0xC014 << 0x03 << 300 << QVariant(300u);
        // The raw width is a KNX two-byte float: exponent 0 and mantissa 50 in units of 0.01 give
        // 0.5.
        QTest::newRow("C014 float 0x0032") << 0xC014 << 0x02 << 0x0032 << QVariant(0.5);
        // For 0xC018 the width follows from the value type alone, so the raw number in these rows
        // is 0. A switch has no width and its key returns an invalid QVariant.
        QTest::newRow("C018 u8") << 0xC018 << 0x00 << 0 << QVariant(1u);
        QTest::newRow("C018 scene") << 0xC018 << 0x0B << 0 << QVariant(1u);
        QTest::newRow("C018 float") << 0xC018 << 0x02 << 0 << QVariant(0.5);
        QTest::newRow("C018 u16") << 0xC018 << 0x03 << 0 << QVariant(655u);
        QTest::newRow("C018 Scaling") << 0xC018 << 0x09 << 0 << QVariant(10u);
        QTest::newRow("C018 Switch") << 0xC018 << 0x08 << 0 << QVariant();
    }
    void stepWidth()
    {
        QFETCH(int, appId);
        QFETCH(int, config0);
        QFETCH(int, raw);
        QFETCH(QVariant, width);
        Cfg c;
        c.config0 = u8_t(config0);
        c.stepWidth = u16_t(raw);
        QLuSequenzAktorModel* pModel = create(appId == 0xC018 ? SeqTest::record18(c) : SeqTest::record14(c), appId);
        QVERIFY(pModel);
        const QVariant got = m_fx.key(pModel, QLuSequenzAktorModel::cKeyStepWidth);
        // Validity is compared first, because an invalid QVariant converts to 0.0 and could
        // otherwise pass for a width of zero.
        QCOMPARE(got.isValid(), width.isValid());
        if (width.isValid())
            QCOMPARE(got.toDouble(), width.toDouble());
    }

    void valueChecks_data()
    {
        QTest::addColumn<int>("config0");
        QTest::addColumn<int>("wert");
        QTest::addColumn<bool>("boWarned");
        QTest::newRow("u8 255") << 0x00 << 255 << false;
        // The limit depends on the type: 255 for u8_t and 63 for a scene. A u16_t has no row with
        // a warning, since 65535 is the largest number the field holds.
        QTest::newRow("u8 300") << 0x00 << 300 << true;
        QTest::newRow("scene 63") << 0x0B << 63 << false;
        QTest::newRow("scene 64") << 0x0B << 64 << true;
        QTest::newRow("u16 65535") << 0x03 << 65535 << false;
    }
    void valueChecks()
    {
        QFETCH(int, config0);
        QFETCH(int, wert);
        QFETCH(bool, boWarned);
        Cfg c;
        c.config0 = u8_t(config0);
        c.werte[1] = u16_t(wert);
        const qint64 mark = LogCapture::mark();
        QLuSequenzAktorModel* pModel = create(SeqTest::record18(c), 0xC018);
        QVERIFY(pModel);
        const QString text = QStringLiteral("Channel %1: Für den Sequenzschritt 1 wurde ein Wert %2 konfiguriert.")
                                 .arg(cChannel)
                                 .arg(wert);
        // The step number in the text counts from 0, like the index into werte. One bad step gives
        // one warning.
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemSequenzAktor, enLogModeWarning, text), boWarned ? 1 : 0);
        // The value stays in use.
        QCOMPARE(int(pModel->getSchritt(1).Wert), wert);
    }

    // The writer puts all twelve pairs as given, whatever the count, in the shorter layout.
    void writerLayout()
    {
        Cfg c;
        c.count = 2;
        // The writer does not apply the lower bound of 1 that the reader uses, so this 0 must
        // arrive in the bytes unchanged.
        c.dauern[11] = 0;
        QLuConfigBuilder builder(2, 0, 5);
        QByteArray out;
        QLuSequenzAktorModel::pBuildConfig(builder, out, 0xC014, 801, 7, 4, QStringLiteral("A"), 3, 0x09, 0x80, 5, 2,
                                           c.werte, c.dauern);
        // 65 fixed bytes come before the title; "A" adds four more, one UTF-16 unit and a
        // terminating zero unit.
        QCOMPARE(out.size(), 65 + 4);
        QCOMPARE(u8_t(out.at(0)), u8_t(0xC0));
        QCOMPARE(u8_t(out.at(1)), u8_t(0x14));
        QCOMPARE(u8_t(out.at(9)), u8_t(2));
        // Pairs start at byte 10 and take four bytes each, high byte first. The twelfth starts at
        // 10 + 4 * 11 = 54, so the low byte of its value is at 55 and that of its duration at 57.
        QCOMPARE(u8_t(out.at(10 + 4 * 11 + 1)), u8_t(120));
        QCOMPARE(u8_t(out.at(10 + 4 * 11 + 3)), u8_t(0));
        QCOMPARE(u8_t(out.at(59)), u8_t(5));
        // 801 is 3 * 256 + 33, so the low byte is 33.
        QCOMPARE(u8_t(out.at(61)), u8_t(801 & 0xFF));
        QCOMPARE(u8_t(out.at(64)), u8_t(4));
        // The length is given because the text holds zero bytes, at which a plain C string would
        // end.
        QCOMPARE(out.mid(65), QByteArray("\0A\0\0", 4));
    }
};

// The macro supplies main() and runs the slots. The moc output is included after the class because
// a Q_OBJECT class defined in a .cpp file has no header for moc to work from.
QTEST_MAIN(TestSequenzConfig)
#include "tst_sequenzconfig.moc"
