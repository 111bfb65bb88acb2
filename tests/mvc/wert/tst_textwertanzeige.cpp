// Text/value displays in a real model handler: the record and its consistency findings, the
// text shown for each mode and type, and the view it is drawn in.
#include <QRegularExpression>
#include <QtTest>

#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/wert/LuTextWertAnzeigeMVC.h"
#include "mvc/wert/tst_wertsupport.h"
#include "support/PanelAreas.h"

using namespace FnTest;

namespace {
// Packs settings into a configuration record, lets the fixture's handler build the display model
// on channel 44 from it, sends bus bytes to data point 1 and reads the resulting text back under
// key 152. Tests of the record itself feed it in through process(), so that refusals and log
// entries can be checked; the others go through focused(), which also gives the display the focus.
// The fixture is shared by the tests, but init() and cleanup() rebuild it around each data row. A
// test that needs a second record on the same channel tears the fixture down and sets it up again
// itself.
enum : int { cChannel = 44 };
enum : GuiId_t { cGuiId = 841 };

// The low two bits of config choose the mode 0 to 3, the bits above them the number of decimals:
// 0x05 is mode 1 with one decimal, 0x0D mode 1 with three. The thresholds t1 and t2 are passed in
// the data point's raw form, not as display values.
QByteArray record(u8_t typ, u8_t config, i32_t t1, i32_t t2, const QString& unit = QStringLiteral("kWh"))
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray r;
    QLuTextWertAnzeigeModel::pBuildConfig(builder, r, 0xC022, cGuiId, cListId, 0, QStringLiteral("Zähler"),
                                          QStringLiteral("Kein Wert"), unit, QStringLiteral("Niedrig"),
                                          QStringLiteral("Mittel"), QStringLiteral("Hoch"), typ, config, t1, t2);
    return r;
}

QByteArray floatBytes(float f)
{
    quint32 raw = 0;
    memcpy(&raw, &f, sizeof raw);
    return bytes({int(raw >> 24), int((raw >> 16) & 0xFF), int((raw >> 8) & 0xFF), int(raw & 0xFF)});
}

// Keeps the bit pattern instead of converting the number, since a float threshold travels in an
// integer field: 0.5f becomes 0x3F000000, where a cast would give 0.
i32_t floatWord(float f)
{
    i32_t raw = 0;
    memcpy(&raw, &f, sizeof raw);
    return raw;
}
}

class TstTextWertAnzeige : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void records_data();
    void records();
    void findings_data();
    void findings();
    void textShown_data();
    void textShown();
    void germanLocale();
    void warnings_data();
    void warnings();
    void knob();
    void viewFollowsTheBus();

private:
    // The result is null if no text/value display came out of the record, so each test checks it
    // before going on.
    QLuBasicModel* focused(const QByteArray& r)
    {
        m_fx.focused(cChannel, r);
        return model();
    }
    // Looked up on each call rather than stored, because some tests tear the fixture down and
    // build another model half way through.
    QLuTextWertAnzeigeModel* model() const { return qobject_cast<QLuTextWertAnzeigeModel*>(m_fx.model(cChannel)); }

    Fixture m_fx;
};

void TstTextWertAnzeige::initTestCase()
{
    m_fx.initTestCase();
    // The expected texts contain "21.5" and "25,000"; without a fixed default locale they would
    // depend on the machine's settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TstTextWertAnzeige::init()
{
    m_fx.setUp();
}

void TstTextWertAnzeige::cleanup()
{
    m_fx.tearDown();
}

void TstTextWertAnzeige::records_data()
{
    QTest::addColumn<QByteArray>("rec");
    QTest::addColumn<bool>("created");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("dpt");
    QTest::addColumn<QString>("log");
    const QByteArray good = record(eDPT_u8_t, 1, 0, 0);
    QTest::newRow("u8_t") << good << true << "Zähler"
                          << "Obj_Wert-u8_t" << QString();
    // Cut to the minimum length of 33 bytes, the record has no room for texts. Bytes 2 to 13, the
    // six two-byte text offsets, are therefore cleared, and the title is expected to be empty.
    QByteArray bare = good.left(33);
    for (int i = 2; i < 14; ++i)
        bare[i] = char(0);
    QTest::newRow("33 bytes, offsets 0") << bare << true << ""
                                         << "Obj_Wert-u8_t" << QString();
    QTest::newRow("32 bytes") << good.left(32) << false << ""
                              << ""
                              << "act len: 32 but MinLen: 33";
    // Byte 9 is the low byte of the fourth offset, the one for "Niedrig"; 7 makes it odd. That is
    // only logged: the model is still created, and its title has its own offset and stays
    // readable.
    QByteArray odd = good;
    odd[9] = char(7);
    QTest::newRow("odd text 1 offset") << odd << true << "Zähler"
                                       << "Obj_Wert-u8_t"
                                       << "WRONG CONFIG: Offset 'OffsetText1' ungerade";
    QTest::newRow("text") << record(eDPT_Text, 1, 0, 0, QString()) << true << "Zähler"
                          << "Obj_Wert-eDPT_Text" << QString();
    // The type is refused for the data point, not for the whole record: the model exists with its
    // title, but data point 1 does not.
    QTest::newRow("u32_t refused") << record(eDPT_u32_t, 1, 0, 0) << true << "Zähler"
                                   << ""
                                   << "DTP-type unknown or not allowed";
    // The length in byte 25 and the two bytes inserted at 31 belong together. The text offsets are
    // left alone although the texts now lie two bytes further back, so the title is only found if
    // the longer block is taken into account.
    QByteArray wide = good;
    wide[25] = char(7);
    wide.insert(31, QByteArray(2, char(0x55)));
    QTest::newRow("device block of 7") << wide << true << "Zähler"
                                       << "Obj_Wert-u8_t" << QString();
}

void TstTextWertAnzeige::records()
{
    QFETCH(QByteArray, rec);
    QFETCH(bool, created);
    QFETCH(QString, title);
    QFETCH(QString, dpt);
    QFETCH(QString, log);
    const qint64 mark = LogCapture::mark();
    m_fx.process(QGUIDataPointEvent(cChannel, 0, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE_CONFIG, rec, 0));
    // An empty log column means that the row makes no statement about the log, not that nothing
    // may be logged.
    if (!log.isEmpty())
        QVERIFY2(logCount(mark, log) > 0, qPrintable(log));
    QCOMPARE(model() != nullptr, created);
    if (!model())
        return;
    QCOMPARE(int(model()->GetFunctionCode()), 0xC022);
    QCOMPARE(int(model()->GetGuiId()), int(cGuiId));
    QCOMPARE(int(model()->GetParentGuiId()), int(cListId));
    QCOMPARE(int(model()->u8GetFreigabeMode()), 0);
    QVERIFY(model()->boHasFeature(QLuBasicModel::enFeatureFocus));
    QVERIFY(!model()->boHasFeature(QLuBasicModel::enFeaturePrimaryFunction));
    QVERIFY(!model()->boHasFeature(QLuBasicModel::enFeatureFreigabe));
    QVariant v;
    QCOMPARE(model()->value(100, v, cNoSelector, true).toString(), title);
    QCOMPARE(model()->value(18042, v, cNoSelector, true).toString(), title);
    // An empty dpt column stands for a model without its data point; the name, flags and view
    // checks below are then skipped.
    QCOMPARE(model()->ExistsDataPoint(1, false), !dpt.isEmpty());
    if (dpt.isEmpty())
        return;
    QString name;
    QCOMPARE(model()->getDataPointName(1, name), dpt);
    QCOMPARE(int(model()->pGetDataPoint(1)->getOperationFlags()), 1);
    QCOMPARE(int(model()->pGetController()->enGetView()), int(enViewTextWertAnzeige));
}

void TstTextWertAnzeige::findings_data()
{
    QTest::addColumn<QByteArray>("rec");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("finding");
    QTest::newRow("mode 0, Switch, fine") << record(eDPT_Switch, 0, 0, 1) << true << QString();
    QTest::newRow("mode 0, Switch, same state")
        << record(eDPT_Switch, 0, 1, 1) << false
        << "Channel 44: Warnung: Der Schwellwert1 und Schwellwert2 sind identisch.";
    QTest::newRow("mode 0, u8_t") << record(eDPT_u8_t, 0, 0, 1) << false
                                  << "Channel 44: Bit 0 von ucConfig = 0  ist 0 Datenpunkttyp ist aber u8_t.\n    "
                                     "Warnung: Anzeige des dem Zustand zugeordnetem Text nur bei DPT_Switch moeglich.";
    QTest::newRow("mode 1, u16_t, fine") << record(eDPT_u16_t, 1, 0, 0) << true << QString();
    QTest::newRow("mode 1, threshold set") << record(eDPT_u16_t, 1, 0, 4) << false
                                           << "Channel 44: Es wurde ein u16_t konfiguriert.\n    Warnung: Auf "
                                              "WertSchwelle1 bzw. WertSchwelle2 stehen Wert groeßer 0.";
    // The unit is the default argument of record(); it is what causes this finding, as a text
    // value takes no unit.
    QTest::newRow("mode 1, text with unit") << record(eDPT_Text, 1, 0, 0) << false
                                            << "Warnung: Der Text für die anzuzeigende Einheit wurde ebenfalls "
                                               "Konfiguriert.";
    QTest::newRow("mode 1, Switch") << record(eDPT_Switch, 1, 0, 0) << false
                                    << "Es sollte 'Anzeige des dem Zustand zugeordnetem Text' aktiv sein";
    QTest::newRow("mode 2, equal thresholds") << record(eDPT_u8_t, 2, 9, 9) << false
                                              << "Channel 44: Warnung: Der Schwellwert1 und Schwellwert2 sind "
                                                 "identisch.";
    QTest::newRow("mode 2, text") << record(eDPT_Text, 2, 1, 2, QString()) << false
                                  << "Warnung: Eine Schwellenauswertung ist mit diesem Datenpunkt nicht möglich.";
    QTest::newRow("mode 2, i16_t, fine") << record(eDPT_i16_t, 2, -5, 5) << true << QString();
    // An unsupported mode is reported in the log, yet the check itself still returns true, so both
    // columns are needed to describe this row.
    QTest::newRow("mode 3") << record(eDPT_u8_t, 3, 0, 0) << true
                            << "Channel 44: Die Konfigurierte Betriebsart 3 wird nicht unterstuetzt";
    QTest::newRow("i32_t") << record(eDPT_i32_t, 1, 0, 0) << false
                           << "Warnung: Der DPT-Typ ist für diese Funktion nicht definiert.";
    QTest::newRow("type 12") << record(eDPT_Time, 1, 0, 0) << false
                             << "Channel 44: Es wurde ein DPT eDPT_Time konfiguriert.\n    Warnung: Der DPT-Typ "
                                "ist für diese App nicht definiert.";
}

void TstTextWertAnzeige::findings()
{
    QFETCH(QByteArray, rec);
    QFETCH(bool, result);
    QFETCH(QString, finding);
    const qint64 mark = LogCapture::mark();
    m_fx.process(QGUIDataPointEvent(cChannel, 0, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE_CONFIG, rec, 0));
    QVERIFY(model());
    // Counted before PruefeKonsistenz() is called below, so this one entry must come from
    // processing the record.
    if (!finding.isEmpty())
        QCOMPARE(logCount(mark, finding), 1);
    QCOMPARE(model()->PruefeKonsistenz(), result);
    // The data point's value and the thresholds carry the same type for a usable record.
    if (result)
        QCOMPARE(logCount(mark, QStringLiteral("Varianttypen nicht identisch")), 0);
}

void TstTextWertAnzeige::textShown_data()
{
    QTest::addColumn<QByteArray>("rec");
    QTest::addColumn<QByteArray>("bus");
    QTest::addColumn<QString>("text");
    QTest::newRow("default before a value") << record(eDPT_u8_t, 2, 10, 20) << QByteArray() << "Kein Wert";
    QTest::newRow("mode 0, 0") << record(eDPT_Switch, 0, 0, 1) << bytes({0}) << "Niedrig";
    QTest::newRow("mode 0, 1") << record(eDPT_Switch, 0, 0, 1) << bytes({1}) << "Mittel";
    // A scaling byte covers 0 to 100 % with 0 to 255: 128 * 100 / 255 is 50.2 and shows as 50, and
    // the byte 1 gives 0.39 and shows as 0.
    QTest::newRow("mode 1, Scaling 128") << record(eDPT_Scaling, 1, 0, 0, QStringLiteral("%")) << bytes({128})
                                         << "50 %";
    QTest::newRow("mode 1, Scaling 255") << record(eDPT_Scaling, 1, 0, 0) << bytes({255}) << "100 kWh";
    QTest::newRow("mode 1, Scaling 1") << record(eDPT_Scaling, 1, 0, 0) << bytes({1}) << "0 kWh";
    // 0x0C31 holds exponent 1 and mantissa 0x431 = 1073, so the value is 0.01 * 1073 * 2 = 21.46,
    // rounded to 21.5 by the one decimal.
    QTest::newRow("mode 1, KNX_Float 21.46, 1 decimal")
        << record(eDPT_KNX_Float, 0x05, 0, 0, QStringLiteral("°C")) << bytes({0x0C, 0x31}) << "21.5 °C";
    QTest::newRow("mode 1, Float, 3 decimals") << record(eDPT_Float, 0x0D, 0, 0) << floatBytes(-1.25f) << "-1.250 kWh";
    QTest::newRow("mode 1, u16_t 25000") << record(eDPT_u16_t, 1, 0, 0) << bytes({0x61, 0xA8}) << "25,000 kWh";
    QTest::newRow("mode 1, i8_t -5") << record(eDPT_i8_t, 1, 0, 0) << bytes({0xFB}) << "-5 kWh";
    QTest::newRow("mode 1, i16_t -300") << record(eDPT_i16_t, 1, 0, 0) << bytes({0xFE, 0xD4}) << "-300 kWh";
    QTest::newRow("mode 1, u8_t") << record(eDPT_u8_t, 1, 0, 0) << bytes({200}) << "200 kWh";
    // This combination is reported as a finding in findings(), but the value is shown all the
    // same.
    QTest::newRow("mode 1, Switch") << record(eDPT_Switch, 1, 0, 0) << bytes({1}) << "1 kWh";
    QTest::newRow("mode 1, text") << record(eDPT_Text, 1, 0, 0, QString()) << QByteArray("Offen") << "Offen";
    // Both thresholds belong to the range below them: up to and including 10 is "Niedrig", 11 to
    // 20 is "Mittel", and 21 upwards is "Hoch".
    QTest::newRow("mode 2, u8_t 10") << record(eDPT_u8_t, 2, 10, 20) << bytes({10}) << "Niedrig";
    QTest::newRow("mode 2, u8_t 11") << record(eDPT_u8_t, 2, 10, 20) << bytes({11}) << "Mittel";
    QTest::newRow("mode 2, u8_t 20") << record(eDPT_u8_t, 2, 10, 20) << bytes({20}) << "Mittel";
    QTest::newRow("mode 2, u8_t 21") << record(eDPT_u8_t, 2, 10, 20) << bytes({21}) << "Hoch";
    // With t1 = 20 above t2 = 10 the middle range is empty: 21 exceeds both thresholds, while 15
    // is already caught by t1 although it lies above t2.
    QTest::newRow("mode 2, wrong order, above t1") << record(eDPT_u8_t, 2, 20, 10) << bytes({21}) << "Hoch";
    QTest::newRow("mode 2, wrong order, below t1") << record(eDPT_u8_t, 2, 20, 10) << bytes({15}) << "Niedrig";
    // The same byte 0xEC is used in this row and the next: signed it is -20 and lies below -10,
    // unsigned it is 236 and lies above 20.
    QTest::newRow("mode 2, i8_t signed") << record(eDPT_i8_t, 2, -10, 10) << bytes({0xEC}) << "Niedrig";
    QTest::newRow("mode 2, u8_t unsigned") << record(eDPT_u8_t, 2, 10, 20) << bytes({0xEC}) << "Hoch";
    // The thresholds are compared with the bus byte, not with the percentage: 128 lies between 100
    // and 200, whereas 50 % would fall below both.
    QTest::newRow("mode 2, Scaling raw byte") << record(eDPT_Scaling, 2, 100, 200) << bytes({128}) << "Mittel";
    QTest::newRow("mode 2, i16_t") << record(eDPT_i16_t, 2, -500, 500) << bytes({0xFE, 0x0C}) << "Niedrig";
    // The thresholds are encoded like the bus value: 0x0C31 is 21.46 and 0x0CE2 is 25.00. The bus
    // value 0x0C32 is 21.48, one step above the first threshold.
    QTest::newRow("mode 2, KNX_Float") << record(eDPT_KNX_Float, 2, 0x0C31, 0x0CE2) << bytes({0x0C, 0x32}) << "Mittel";
    QTest::newRow("mode 2, Float") << record(eDPT_Float, 2, floatWord(0.5f), floatWord(1.5f)) << floatBytes(2.0f)
                                   << "Hoch";
    QTest::newRow("mode 3") << record(eDPT_u8_t, 3, 0, 0) << bytes({5}) << "";
}

void TstTextWertAnzeige::textShown()
{
    QFETCH(QByteArray, rec);
    QFETCH(QByteArray, bus);
    QFETCH(QString, text);
    QVERIFY(focused(rec));
    // A row without bus bytes leaves the data point without a value, which is how the default text
    // is reached.
    if (!bus.isEmpty())
        m_fx.busValue(cChannel, 1, bus);
    QCOMPARE(m_fx.key(model(), 152).toString(), text);
}

void TstTextWertAnzeige::germanLocale()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QVERIFY(focused(record(eDPT_KNX_Float, 0x05, 0, 0, QStringLiteral("°C"))));
    m_fx.busValue(cChannel, 1, bytes({0x0C, 0x31}));
    const QString knx = m_fx.key(model(), 152).toString();
    m_fx.tearDown();
    m_fx.setUp();
    QVERIFY(focused(record(eDPT_u16_t, 1, 0, 0)));
    m_fx.busValue(cChannel, 1, bytes({0x61, 0xA8}));
    const QString u16 = m_fx.key(model(), 152).toString();
    // Set back before the comparisons, because a failing QCOMPARE leaves the function at once and
    // the German locale would carry over into the following tests.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(knx, QStringLiteral("21,5 °C"));
    QCOMPARE(u16, QStringLiteral("25.000 kWh"));
}

void TstTextWertAnzeige::warnings_data()
{
    QTest::addColumn<QByteArray>("rec");
    QTest::addColumn<QByteArray>("bus");
    QTest::addColumn<QString>("warning");
    QTest::newRow("mode 3") << record(eDPT_u8_t, 3, 0, 0) << bytes({5}) << "Kein sinnvoller Wert anzeigbar";
    QTest::newRow("mode 2, Switch") << record(eDPT_Switch, 2, 0, 1) << bytes({1})
                                    << "Unbekannter Datenpunkttyp Typ Switch";
    // Mode 0 looks for the threshold equal to the state. Both are 1 here, so the state 0 matches
    // neither and no text is chosen.
    QTest::newRow("mode 0, same thresholds")
        << record(eDPT_Switch, 0, 1, 1) << bytes({0}) << "Datenpunktzustand konnte keinem Wert zugeordnet werden";
}

void TstTextWertAnzeige::warnings()
{
    QFETCH(QByteArray, rec);
    QFETCH(QByteArray, bus);
    QFETCH(QString, warning);
    QVERIFY(focused(rec));
    m_fx.busValue(cChannel, 1, bus);
    // Marked after the bus value has arrived, so that only entries caused by reading the text are
    // counted. The two reads below account for the expected count of 2.
    const qint64 mark = LogCapture::mark();
    QVERIFY(m_fx.key(model(), 152).toString().isEmpty());
    // Each time the text is asked for.
    m_fx.key(model(), 152);
    QCOMPARE(logCount(mark, warning), 2);
}

void TstTextWertAnzeige::knob()
{
    QVERIFY(focused(record(eDPT_u8_t, 1, 0, 0)));
    // Focusing the display may already have left events with the list's controller; they are
    // dropped so that the checks below see only what the knob causes.
    m_fx.pList->m_controller.m_events.clear();
    m_fx.releaseKnob();
    QVERIFY(model()->boHasFocus());
    QVERIFY(m_fx.pList->m_controller.m_events.isEmpty());
    QVERIFY(m_fx.takeWrites().isEmpty());
    // The display has nothing to adjust, so the rotation is expected at the list's controller,
    // while releasing the knob before neither reached the list nor wrote to the bus nor took the
    // focus away.
    m_fx.turnLeft();
    QCOMPARE(m_fx.pList->m_controller.m_events, QList<int>{int(QLuEvent::EV_GuiOperationRotateLeft)});
    m_fx.releaseMenu();
    QVERIFY(!model()->boHasFocus());
}

void TstTextWertAnzeige::viewFollowsTheBus()
{
    QLuTextWertAnzeigeView view(nullptr);
    // The display is the list entry's view over the list's free row.
    view.resize(panelArea(enPanelArea_t::List2NoScroll));
    // Registered before the model gets the focus, because that is when the view is expected to
    // receive the model's controller, as checked below.
    m_fx.pHandler->m_views.insert(enViewTextWertAnzeige, &view);
    QVERIFY(focused(record(eDPT_KNX_Float, 0x05, 0, 0, QStringLiteral("°C"))));
    QCOMPARE(view.pGetController(), model()->pGetController());
    // A new mark before each rendering keeps the paint entries of earlier pictures out of the text
    // that is searched.
    qint64 mark = LogCapture::mark();
    renderView(view, QStringLiteral("text-value-display-default"));
    QString text = paintRecord(mark);
    QVERIFY2(text.contains(QStringLiteral("'Kein Wert'")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Txt=TextWertAnzeige:")));
    m_fx.busValue(cChannel, 1, bytes({0x0C, 0x31}));
    mark = LogCapture::mark();
    renderView(view, QStringLiteral("text-value-display-value-unit"));
    text = paintRecord(mark);
    QVERIFY2(text.contains(QStringLiteral("'21.5 °C'")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("'Zähler'")));
    m_fx.pHandler->m_views.clear();
    m_fx.focus(m_fx.pList, false);

    m_fx.tearDown();
    m_fx.setUp();
    // The view object is used again, but its entry was cleared before the fixture was rebuilt, so
    // it has to be registered anew before focusing.
    m_fx.pHandler->m_views.insert(enViewTextWertAnzeige, &view);
    QVERIFY(focused(record(eDPT_u8_t, 2, 10, 20)));
    m_fx.busValue(cChannel, 1, bytes({30}));
    mark = LogCapture::mark();
    renderView(view, QStringLiteral("text-value-display-threshold"));
    text = paintRecord(mark);
    QVERIFY2(text.contains(QStringLiteral("'Hoch'")), qPrintable(text));
    // Mode 3 answers an empty text: only background, title and status are drawn.
    m_fx.pHandler->m_views.clear();
    m_fx.focus(m_fx.pList, false);
    m_fx.tearDown();
    m_fx.setUp();
    m_fx.pHandler->m_views.insert(enViewTextWertAnzeige, &view);
    QVERIFY(focused(record(eDPT_u8_t, 3, 0, 0)));
    m_fx.busValue(cChannel, 1, bytes({30}));
    mark = LogCapture::mark();
    renderView(view);
    text = paintRecord(mark);
    QVERIFY(!text.contains(QStringLiteral("Txt=TextWertAnzeige:")));
    QVERIFY(text.contains(QStringLiteral("'Zähler'")));
    // The view lives on this function's stack and is gone before cleanup() tears the fixture down,
    // so the handler must not keep its address.
    m_fx.pHandler->m_views.clear();
    m_fx.focus(m_fx.pList, false);
}

QTEST_MAIN(TstTextWertAnzeige)
#include "tst_textwertanzeige.moc"
