// The actuator setup's record 0xC01D as the model reads it, its value senders and their data
// points on the setup's channel, the record writer, and its block in the persistent-data file.
#include <QtTest>

#include <QFile>
#include <QSettings>

#include "mvc/aktorsetup/LuActuatorSetupMVC.h"
#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/dimm/tst_fnviews.h"
#include "mvc/list/LuListViews.h"
#include "mvc/view/LuGenericFocusDlgView.h"
#include "mvc/wert/LuWertSenderMVC.h"
#include "support/LogCapture.h"
#include "support/PanelAreas.h"
#include "util/LuConfigBuilder.h"
#include "util/LuSettings.h"
#include "util/LuValueKeys.h"

namespace {
typedef QLuActuatorSetupModel M;

enum : int { cChannel = 12, cGui = 300 };

struct sSetup_t
{
    u8_t cfg = 0x02;
    GuiId_t gui = cGui;
    GuiId_t parent = FnTest::cListId;
    // Alone in the test's list the setup must stand at 0 for the tree check.
    u8_t pos = 254;
    wertSender_t senders[M::cEntryCount];

    sSetup_t()
    {
        for (int i = 0; i < M::cEntryCount; ++i) {
            wertSender_t& w = senders[i];
            w.u8Color = u32_t(i % 5);
            w.usFunctionIcon = u16_t(5049 + i);
            w.strTitle = QStringLiteral("Wert %1").arg(i);
            w.strFct = QStringLiteral("Einstellen %1").arg(i);
            w.strFctSlider = QStringLiteral("Setzen %1").arg(i);
            // Shown 0 to 100 in steps of 10 on one byte of 0 to 100.
            w.m_vMaximumObjValue = 100;
            w.m_vMaximumVisValue = 100;
            w.m_vStepWith = 10;
        }
    }
};

QByteArray record(const sSetup_t& r)
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray out;
    return M::pBuildConfig(builder, out, M::enAppId, r.gui, r.parent, r.pos, r.cfg, r.senders);
}

QString strGroup(const sSetup_t& r = sSetup_t())
{
    return QStringLiteral("%1_QLuActuatorSetupModel_%2_%3").arg(cChannel).arg(r.gui).arg(r.parent);
}

QVariant get(const QLuBasicModel* pModel, int key, Selector_t sel = cNoSelector)
{
    QVariant v;
    return pModel->value(key, v, sel, true);
}

QVariant dpt(const QLuBasicModel* pModel, int index)
{
    QVariant v;
    return pModel->getDataPointValue(eDptIndex_t(index), v);
}

QSettings& persistent()
{
    return *pGetPersistentSettings();
}
} // namespace

class TestActuatorSetup : public QObject
{
    Q_OBJECT
    FnTest::Fixture m_fx;

    // Created and configured: the tree stands.
    M* create(const sSetup_t& r = sSetup_t())
    {
        m_fx.configure({{cChannel, record(r)}});
        return qobject_cast<M*>(m_fx.model(cChannel));
    }
    // Created, its block restored or written, without the run of the configuration.
    M* createOnly(const sSetup_t& r)
    {
        if (!m_fx.pHandler->boCreateModel(M::enAppId, LChannel_t(cChannel), record(r)))
            return nullptr;
        return qobject_cast<M*>(m_fx.model(cChannel));
    }
    void restart()
    {
        m_fx.tearDown();
        resetPersistentSettings();
        m_fx.setUp();
    }

private slots:
    void initTestCase() { m_fx.initTestCase(); }
    void init()
    {
        resetPersistentSettings();
        QFile::remove(strGetPersistentPath());
        m_fx.setUp();
    }
    void cleanup() { m_fx.tearDown(); }

    // Bits 0 to 2 of "Cfg" give the entries in use, 1 to 6; each gets a value sender and the
    // data points 2i + 1 and 2i + 2, nothing beyond.
    void reader_data()
    {
        QTest::addColumn<int>("cfg");
        QTest::addColumn<int>("count");
        QTest::newRow("0x00 one") << 0x00 << 1;
        QTest::newRow("0x07 six") << 0x07 << 6;
        QTest::newRow("0x06 six") << 0x06 << 6;
        QTest::newRow("0x0B three") << 0x0B << 3;
    }
    void reader()
    {
        QFETCH(int, cfg);
        QFETCH(int, count);
        sSetup_t r;
        r.cfg = u8_t(cfg);
        M* pModel = create(r);
        QVERIFY(pModel);
        QCOMPARE(int(pModel->u8GetCount()), count);
        QCOMPARE(get(pModel, M::cKeyEntryCount), QVariant(uint(count)));
        QCOMPARE(get(pModel, enKeyOperationMode).toInt(), 0);
        const QList<QLuWertSenderModel*> senders = pModel->senders();
        QCOMPARE(senders.size(), count);
        for (int i = 0; i < count; ++i) {
            QLuWertSenderModel* pSender = senders.at(i);
            QCOMPARE(pSender->GetParentGuiId(), GuiId_t(cGui));
            QCOMPARE(int(pSender->GetGuiPos()), i);
            QCOMPARE(pSender->pGetParentModel(), pModel);
            QCOMPARE(get(pSender, enKeyTitle).toString(), QStringLiteral("Wert %1").arg(i));
            QCOMPARE(int(pSender->u8GetColorScheme()), i % 5);
        }
        for (int index = 1; index <= 2 * count; ++index)
            QVERIFY2(pModel->ExistsDataPoint(eDptIndex_t(index), false), qPrintable(QString::number(index)));
        QVERIFY(!pModel->ExistsDataPoint(eDptIndex_t(2 * count + 1), false));
        QCOMPARE(int(pModel->GetGuiPos()), 0);
        QCOMPARE(pModel->GetGuiId(), GuiId_t(cGui));
        QCOMPARE(pModel->GetParentGuiId(), GuiId_t(FnTest::cListId));
        // The list part is a built-in one: no PIN, colour scheme 0, its title from key 100.
        QVERIFY(!pModel->boIsPinProtected());
        QCOMPARE(int(pModel->u8GetColorScheme()), 0);
        QCOMPARE(get(pModel, enKeyTitle).toString(), QStringLiteral("Aktoreinstellungen"));
        QCOMPARE(get(pModel, enKeyFunctionIcon).toInt(), 0);
    }

    // With three entries the data points are 1 to 6, enable on the odd ones with the names
    // and types of their entries.
    void dataPointsOfThreeEntries()
    {
        sSetup_t r;
        r.cfg = 0x03;
        r.senders[1].m_ucConfigDPTTyp = eDPT_i16_t;
        r.senders[1].m_vMinimumObjValue = -50;
        r.senders[1].m_vMinimumVisValue = -50;
        r.senders[2].m_ucConfigDPTTyp = eDPT_KNX_Float;
        M* pModel = create(r);
        QVERIFY(pModel);
        QString name;
        const QStringList expected = {QStringLiteral("Wertsender / Obj_Freigabe / eDPT_Switch"),
                                      QStringLiteral("ActuatorSender-Obj_Wert-u8_t"),
                                      QStringLiteral("Wertsender / Obj_Freigabe / eDPT_Switch"),
                                      QStringLiteral("ActuatorSender-Obj_Wert-i16_t"),
                                      QStringLiteral("Wertsender / Obj_Freigabe / eDPT_Switch"),
                                      QStringLiteral("ActuatorSender-Obj_Wert-KNX_Float")};
        for (int index = 1; index <= 6; ++index)
            QCOMPARE(pModel->getDataPointName(eDptIndex_t(index), name), expected.at(index - 1));
        for (int index = 7; index <= 12; ++index)
            QVERIFY(!pModel->ExistsDataPoint(eDptIndex_t(index), false));
        // Each value data point starts with its value sender's start value, the minimum.
        QCOMPARE(dpt(pModel, 2), QVariant(0u));
        QCOMPARE(dpt(pModel, 4).toInt(), -50);
        QCOMPARE(dpt(pModel, 1), QVariant(true));
    }

    // An entry beyond the count is read and checked as well, but creates nothing.
    void unusedEntryIsChecked()
    {
        sSetup_t r;
        r.cfg = 0x02;
        r.senders[4].u8Color = 9;
        const qint64 mark = LogCapture::mark();
        M* pModel = create(r);
        QVERIFY(pModel);
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemConfig, enLogModeError,
                                               QStringLiteral("WRONG CONFIG: ungueltiger Wert (9) fuer Color Schema")),
                 1);
        QCOMPARE(pModel->senders().size(), 2);
        QVERIFY(!pModel->ExistsDataPoint(eDptIndex_t(5), false));
    }

    void positionIsAnEightBitSum_data()
    {
        QTest::addColumn<int>("pos");
        QTest::addColumn<int>("shown");
        QTest::newRow("0 at 2") << 0 << 2;
        QTest::newRow("254 at 0") << 254 << 0;
        QTest::newRow("255 at 1") << 255 << 1;
    }
    void positionIsAnEightBitSum()
    {
        QFETCH(int, pos);
        QFETCH(int, shown);
        sSetup_t r;
        r.pos = u8_t(pos);
        // In the test's list a place other than 0 fails the tree check.
        const qint64 mark = LogCapture::mark();
        M* pModel = createOnly(r);
        QVERIFY(pModel);
        QCOMPARE(int(pModel->GetGuiPos()), shown);
        // The creation record names the setup where it stands, once its record is read.
        QCOMPARE(LogCapture::count(mark, enLogItemModel, enLogModeVerbose,
                                   QStringLiteral("creating Model:QLuActuatorSetupModel=c01d Id:Gui=%1 "
                                                  "Id:ParentGui=%2 u8:GuiPos=%3")
                                       .arg(cGui)
                                       .arg(FnTest::cListId)
                                       .arg(shown)),
                 1);
    }

    // The writer's record, byte by byte where a peer would check it, and read back: every
    // field, with the GUI id, parent and position given.
    void roundTrip()
    {
        sSetup_t r;
        r.cfg = 0x06;
        r.gui = 321;
        r.senders[5].m_ucConfigDPTTyp = eDPT_i32_t;
        r.senders[5].m_vMinimumObjValue = -100000;
        r.senders[5].m_vMaximumObjValue = 100000;
        r.senders[5].m_ucConfig1 = 0x01;
        const QByteArray bytes = record(r);
        // The fixed part, then the device block behind the six entries.
        QCOMPARE(u8_t(bytes.at(0)), u8_t(0xC0));
        QCOMPARE(u8_t(bytes.at(1)), u8_t(0x1D));
        QCOMPARE(u8_t(bytes.at(2)), u8_t(0x06));
        QCOMPARE(bytes.mid(189, 7), FnTest::bytes({0x00, 0x05, 0x01, 0x41, 0x01, 0xF4, 0xFE}));
        // Entry 5 as a peer writes it: colour, icon, the offsets of its three texts behind the
        // 64 bytes of texts of each entry before it, type, configuration byte, then the object
        // minimum and maximum, the shown minimum and maximum and the step.
        QCOMPARE(bytes.mid(3 + 5 * 31, 31),
                 FnTest::bytes({0x00, 0x13, 0xBE, 0x01, 0x40, 0x01, 0x50, 0x01, 0x6C, 0x07, 0x01,
                                0xFF, 0xFE, 0x79, 0x60, 0x00, 0x01, 0x86, 0xA0, 0x00, 0x00, 0x00,
                                0x00, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00, 0x0A}));
        // The text area behind the device block starts with the title of entry 0: big-endian
        // UTF-16 behind its byte-order mark, with its terminator.
        QCOMPARE(
            bytes.mid(196, 16),
            FnTest::bytes({0xFE, 0xFF, 0x00, 'W', 0x00, 'e', 0x00, 'r', 0x00, 't', 0x00, ' ', 0x00, '0', 0x00, 0x00}));
        M* pModel = create(r);
        QVERIFY(pModel);
        QCOMPARE(pModel->GetGuiId(), GuiId_t(321));
        QCOMPARE(pModel->GetParentGuiId(), GuiId_t(FnTest::cListId));
        QCOMPARE(int(pModel->GetGuiPos()), 0);
        const QList<QLuWertSenderModel*> senders = pModel->senders();
        QCOMPARE(senders.size(), 6);
        for (int i = 0; i < 6; ++i) {
            const wertSender_t& w = r.senders[i];
            QLuWertSenderModel* pSender = senders.at(i);
            QCOMPARE(get(pSender, enKeyTitle).toString(), w.strTitle);
            QCOMPARE(get(pSender, 5501).toString(), w.strFct);
            QCOMPARE(get(pSender, 5502).toString(), w.strFctSlider);
            QCOMPARE(get(pSender, 5503).toInt(), int(w.usFunctionIcon));
            QCOMPARE(get(pSender, 5504).toInt(), w.m_vMinimumObjValue);
            QCOMPARE(get(pSender, 5505).toInt(), w.m_vMaximumObjValue);
            QCOMPARE(get(pSender, 5508).toInt(), w.m_vStepWith);
            QCOMPARE(int(pSender->u8GetDptTyp()), int(w.m_ucConfigDPTTyp));
            QCOMPARE(int(pSender->u8GetColorScheme()), int(w.u8Color));
        }
        // m_ucConfig1 bit 0 without bit 2: the enable object starts false.
        QCOMPARE(dpt(pModel, 11), QVariant(false));
        QCOMPARE(dpt(senders.at(5), 1), QVariant(false));
        QCOMPARE(dpt(pModel, 12).toInt(), -100000);
    }

    // The bus value of data point 2i + 2 shows in value sender i; a turn in its dialog sends
    // on the setup's channel.
    void valuesTravelThroughTheSetup()
    {
        M* pModel = create();
        QVERIFY(pModel);
        QLuWertSenderModel* pSecond = pModel->senders().at(1);
        m_fx.busValue(cChannel, 4, FnTest::bytes({40}));
        QCOMPARE(dpt(pSecond, 2).toUInt(), 40u);
        QCOMPARE(get(pSecond, 5509).toUInt(), 40u);

        m_fx.focus(pSecond, true);
        m_fx.releaseKnob();
        m_fx.turnRight();
        const QList<FakeControllayer::Sent> writes = m_fx.takeWrites();
        QList<int> onSetup;
        for (const FakeControllayer::Sent& s : writes)
            if (s.channel == cChannel)
                onSetup << s.index << (s.data.isEmpty() ? -1 : int(u8_t(s.data.at(0))));
        QCOMPARE(onSetup, QList<int>({4, 50}));
        QCOMPARE(dpt(pModel, 4).toUInt(), 50u);
        // Written at once.
        M::sPersistentConfig_tag stored;
        QSettings file(strGetPersistentPath(), QSettings::IniFormat);
        QVERIFY(M::readPersistentData(file, strGroup(), stored));
        QCOMPARE(stored.values[1], QVariant(50u));
    }

    void groupName()
    {
        sSetup_t r;
        r.parent = 200;
        M* pModel = createOnly(r);
        QVERIFY(pModel);
        QCOMPARE(pModel->strGetPersistentKey(), QStringLiteral("12_QLuActuatorSetupModel_300_200"));
        persistent().sync();
        QSettings file(strGetPersistentPath(), QSettings::IniFormat);
        QCOMPARE(file.value(QStringLiteral("12_QLuActuatorSetupModel_300_200/VERSION")).toInt(), 1);
    }

    // The values come back with the same configuration, typed as the entries carry them.
    void valuesSurviveARestart_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("minObj");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("u8_t") << int(eDPT_u8_t) << 0 << QVariant(70u);
        QTest::newRow("i16_t") << int(eDPT_i16_t) << -100 << QVariant(-20);
        QTest::newRow("u32_t") << int(eDPT_u32_t) << 0 << QVariant(90u);
        QTest::newRow("KNX_Float") << int(eDPT_KNX_Float) << 0 << QVariant(21.5);
    }
    void valuesSurviveARestart()
    {
        QFETCH(int, type);
        QFETCH(int, minObj);
        QFETCH(QVariant, value);
        sSetup_t r;
        r.senders[1].m_ucConfigDPTTyp = u8_t(type);
        // As the reader takes a KNX float: the low 16 bits, here 0 and 100.0.
        r.senders[1].m_vMinimumObjValue = minObj;
        r.senders[1].m_vMaximumObjValue = type == eDPT_KNX_Float ? 0x1CE2 : 100;
        M* pModel = create(r);
        QVERIFY(pModel);
        pModel->SetDataPoint(4, value, true);
        QCOMPARE(dpt(pModel->senders().at(1), 2), value);
        restart();
        pModel = create(r);
        QVERIFY(pModel);
        QCOMPARE(dpt(pModel, 4), value);
        QCOMPARE(dpt(pModel->senders().at(1), 2), value);
    }

    // The file hands the values back as texts: taken over after conversion to each entry's type.
    // A block of older programs, with only "VERSION", and one whose unused entry 5 has another
    // maximum, do not fit and are written anew.
    void storedBlocks_data()
    {
        QTest::addColumn<QString>("block");
        QTest::addColumn<bool>("compatible");
        QString entries;
        for (int i = 0; i < 6; ++i)
            entries += QStringLiteral("entries\\%1\\type=0\nentries\\%1\\min=0\nentries\\%1\\max=%2\n"
                                      "entries\\%1\\value=%3\n")
                           .arg(i + 1)
                           .arg(i == 5 ? QStringLiteral("@MAX5@") : QStringLiteral("100"))
                           .arg(30 + i);
        const QString fitting = QStringLiteral("VERSION=1\ncount=2\n") + entries + QStringLiteral("entries\\size=6\n");
        QTest::newRow("texts taken over")
            << QString(fitting).replace(QStringLiteral("@MAX5@"), QStringLiteral("100")) << true;
        QTest::newRow("only VERSION") << QStringLiteral("VERSION=1\n") << false;
        QTest::newRow("maximum of entry 5")
            << QString(fitting).replace(QStringLiteral("@MAX5@"), QStringLiteral("99")) << false;
    }
    void storedBlocks()
    {
        QFETCH(QString, block);
        QFETCH(bool, compatible);
        m_fx.tearDown();
        resetPersistentSettings();
        {
            QFile f(strGetPersistentPath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QStringLiteral("[%1]\n%2").arg(strGroup(), block).toUtf8());
        }
        m_fx.setUp();
        const qint64 mark = LogCapture::mark();
        M* pModel = create();
        QVERIFY(pModel);
        QCOMPARE(LogCapture::count(mark, enLogItemModelHandler, enLogModeVerbose,
                                   QStringLiteral("handlePersistentSettings data incompatible")),
                 compatible ? 0 : 1);
        const QVariant expected = compatible ? QVariant(31u) : QVariant(0u);
        QCOMPARE(dpt(pModel, 4), expected);
        QCOMPARE(dpt(pModel->senders().at(1), 2), expected);
        // Written anew with this configuration, or kept.
        persistent().sync();
        QSettings file(strGetPersistentPath(), QSettings::IniFormat);
        M::sPersistentConfig_tag stored;
        QVERIFY(M::readPersistentData(file, strGroup(), stored));
        QCOMPARE(int(stored.count), 2);
        QCOMPARE(stored.maxObj[5], QVariant(100u));
        QCOMPARE(stored.values[1], expected);
    }

    // Entered, the setup lists its value senders, the first one focused in its own page.
    void pictureOfTheList()
    {
        sSetup_t r;
        r.cfg = 0x03;
        M* pModel = create(r);
        QVERIFY(pModel);
        const QList<QLuWertSenderModel*> senders = pModel->senders();
        m_fx.focus(senders.at(0), true);
        QLuListMenuView list(nullptr);
        QLuGenericFocusDlgView page(&list, enViewGenericFocus);
        page.setGeometry(panelRect(enPanelArea_t::List2Scroll));
        page.setController(senders.at(0)->pGetController());
        const qint64 mark = LogCapture::mark();
        QVERIFY(
            !FnTest::drawPage(list, pModel->pGetController(), QStringLiteral("aktorsetup-list"), FnTest::listPageSize())
                 .isNull());
        page.setController(nullptr);
        QString painted;
        drawnPixmaps(mark, &painted, QStringLiteral("View=ListMenu"));
        QVERIFY2(painted.contains(QStringLiteral("Wert 1")), qPrintable(painted));
        QVERIFY2(painted.contains(QStringLiteral("Wert 2")), qPrintable(painted));
    }

    // A second setup with the same GUI id is refused and leaves no value senders behind.
    void refusedSetupLeavesNoSenders()
    {
        M* pModel = createOnly(sSetup_t());
        QVERIFY(pModel);
        const qint64 mark = LogCapture::mark();
        QVERIFY(!m_fx.pHandler->boCreateModel(M::enAppId, LChannel_t(cChannel + 1), record(sSetup_t())));
        QVERIFY(!m_fx.model(cChannel + 1));
        int senders = 0;
        for (const QLuBasicModel* p : m_fx.pHandler->models())
            senders += p->GetParentGuiId() == GuiId_t(cGui) ? 1 : 0;
        QCOMPARE(senders, 2);
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemConfig, enLogModeError,
                                               QStringLiteral("CONFIG_ERROR: QLuActuatorSetupModel: GuiId 300")),
                 1);
    }

    // An entry number beyond the six changes nothing and writes nothing.
    void slotIgnoresEntrySix()
    {
        M* pModel = create();
        QVERIFY(pModel);
        const qint64 mark = LogCapture::mark();
        pModel->slotDataChanged(6);
        QCOMPARE(LogCapture::countStartingWith(mark, enLogItemModelHandler, enLogModeNormal,
                                               QStringLiteral("PersistentSettings: write")),
                 0);
    }
};

QTEST_MAIN(TestActuatorSetup)
#include "tst_actuatorsetup.moc"
