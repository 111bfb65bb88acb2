// The list configuration block: its writer, its reader with every field check, the list
// factory and the update of the built-in lists, the language ids and the element-count check.
#include <QTemporaryDir>
#include <QtTest>

#include "mvc/LuFunctionFamilies.h"
#include "mvc/list/LuDirectList.h"
#include "mvc/list/tst_listsupport.h"
#include "util/LuConfigBuilder.h"
#include "util/LuLog.h"

using namespace ListTest;

// Two routes lead into the reader: read() constructs a QLuListMenuModel straight from a record,
// while factory, recordTooShort and updateBuiltInList go through the handler's boCreateModel,
// which picks the class or refuses. Tests that count log records take a mark first and count from
// there.
class TstListFactory : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { initSettings(m_dir); }
    void init();
    void cleanup();

    void buildAndRead();
    void readFields_data();
    void readFields();
    void factory_data();
    void factory();
    void recordTooShort();
    void updateBuiltInList_data();
    void updateBuiltInList();
    void languageIds_data();
    void languageIds();
    void languageTexts_data();
    void languageTexts();
    void peekFromConfig();
    void defaultTitle();
    void elementCount_data();
    void elementCount();

private:
    // The caller owns the result. The tests hold it in a local unique_ptr, so it is gone before
    // cleanup deletes the handler it was built with.
    QLuListMenuModel* read(const QByteArray& record);

    QTemporaryDir m_dir;
    QLuModelHandler* m_pHandler = nullptr;
};

// Each data row gets its own handler, so a GUI id used in one row, such as 400 in factory, cannot
// be found in the next. The function families are registered before the handler exists.
void TstListFactory::init()
{
    registerFunctionFamilies();
    m_pHandler = new QLuModelHandler(nullptr);
}

void TstListFactory::cleanup()
{
    delete m_pHandler;
    m_pHandler = nullptr;
}

QLuListMenuModel* TstListFactory::read(const QByteArray& record)
{
    return new QLuListMenuModel(m_pHandler, record, 20, QLuListMenuModel::cAppIdList);
}

void TstListFactory::buildAndRead()
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray record;
    // The arguments can be followed into the bytes below: 1234 is 04 d2, 0x2A52 is 2a 52, 700 is
    // 02 bc, 701 is 02 bd and the position 3 is the last byte. The byte 0d is binary 1101: the PIN
    // flag in bit 0 and colour scheme 3 from bit 2 on. The 05 is the size of the block that
    // follows, two ids of two bytes and a one-byte position.
    QLuListMenuModel::pBuildConfig(builder, record, 0xC019, 700, 701, 3, 1234, QStringLiteral("Licht"), 0x2A52, 1,
                                   QLuListMenuModel::enListTypeZoomed, 4, enColorSchemeScene);
    // Fixed part, then the title with its byte-order mark and terminator.
    QCOMPARE(record.left(18).toHex(' '), QByteArray("c0 19 02 04 04 d2 0d 00 00 2a 52 00 05 02 bc 02 bd 03"));
    QCOMPARE(record.mid(18), utf16(QStringLiteral("Licht")));

    const qint64 mark = LogCapture::mark();
    std::unique_ptr<QLuListMenuModel> pList(read(record));
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemConfig, enLogModeError, QStringLiteral("WRONG CONFIG")), 0);
    QCOMPARE(pList->GetFunctionCode(), FunctionCode_t(0xC019));
    QCOMPARE(pList->enGetListType(), QLuListMenuModel::enListTypeZoomed);
    QCOMPARE(int(pList->u8GetElementCount()), 4);
    QCOMPARE(int(pList->GetIcon()), 1234);
    QVERIFY(pList->boIsPinProtected());
    QCOMPARE(int(pList->u8GetColorScheme()), int(enColorSchemeScene));
    QCOMPARE(pList->strGetLanguage(), QStringLiteral("de_DE"));
    QCOMPARE(int(pList->GetGuiId()), 700);
    QCOMPARE(int(pList->GetParentGuiId()), 701);
    QCOMPARE(int(pList->GetGuiPos()), 3);
    QCOMPARE(pList->strGetTitle(), QStringLiteral("Licht"));
    QCOMPARE(ask(pList.get(), 100).toString(), QStringLiteral("Licht"));
    QVERIFY(qobject_cast<QLuListMenuController*>(pList->pGetController()));
}

// One block field at a time; the record error names what the reader did with it.
void TstListFactory::readFields_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("pin");
    QTest::addColumn<int>("scheme");
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("listType");
    QTest::addColumn<int>("gui");

    // The base record is valid; each row copies it and alters the field under test. A row's other
    // columns keep the values of the good row unless that change affects them.
    Block b;
    b.gui = 300;
    b.parentGui = 301;
    b.pos = 2;
    b.textOffset = 0;
    b.text = utf16(QStringLiteral("Räume"));
    QTest::newRow("good") << b.bytes() << QString() << "Räume" << false << 0 << "" << 2 << 300;

    Block pinA = b;
    // 0x0A is binary 1010: bit 1 marks PIN protection, and shifting right by two gives scheme 2.
    pinA.pin = 0x0A;
    QTest::newRow("pin 0x0A: protected, heating")
        << pinA.bytes() << QString() << "Räume" << true << 2 << "" << 2 << 300;
    Block pin4 = b;
    pin4.pin = 0x04;
    QTest::newRow("pin 0x04: light") << pin4.bytes() << QString() << "Räume" << false << 1 << "" << 2 << 300;
    Block pin2 = b;
    // 0x12 is binary 10010: bit 1 for the PIN, then 0x12 >> 2 = 4, the highest scheme accepted
    // here. The next two rows show higher ones reported and replaced by 0, with the PIN flag of
    // the same byte kept.
    pin2.pin = 0x12;
    QTest::newRow("scheme 4, pin bit 1") << pin2.bytes() << QString() << "Räume" << true << 4 << "" << 2 << 300;
    Block scheme5 = b;
    scheme5.pin = 5 << 2;
    QTest::newRow("scheme 5") << scheme5.bytes() << "WRONG CONFIG: ungueltiger Wert (5) fuer Color Schema"
                              << "Räume" << false << 0 << "" << 2 << 300;
    Block scheme15 = b;
    scheme15.pin = 0x3F;
    QTest::newRow("scheme 15, pin set") << scheme15.bytes() << "WRONG CONFIG: ungueltiger Wert (15) fuer Color Schema"
                                        << "Räume" << true << 0 << "" << 2 << 300;
    Block top = b;
    top.pin = 0xC0;
    QTest::newRow("bits 6-7 unread") << top.bytes() << QString() << "Räume" << false << 0 << "" << 2 << 300;

    Block lang = b;
    lang.language = 0x2A52;
    QTest::newRow("language de_DE") << lang.bytes() << QString() << "Räume" << false << 0 << "de_DE" << 2 << 300;
    lang.language = 0x1FE0;
    QTest::newRow("language en_GB") << lang.bytes() << QString() << "Räume" << false << 0 << "en_GB" << 2 << 300;
    lang.language = 0xFFFF;
    QTest::newRow("language extra") << lang.bytes() << QString() << "Räume" << false << 0 << "extra" << 2 << 300;

    // Two text bytes after the 18 fixed ones make 20, the minimum length that recordTooShort
    // names. The room for the title is then 0 characters, so even this single one is cut off.
    Block short20 = b;
    short20.text = QByteArray("\0A", 2);
    QTest::newRow("20 bytes: no room for a title")
        << short20.bytes() << "WRONG CONFIG: String List zu lang (1 Zeichen; Max: 0); String abgeschnitten"
        << "" << false << 0 << "" << 2 << 300;
    Block offset2 = short20;
    // The highest allowed offset is the text length less 2: here 2 - 2 = 0, and in the row "no
    // text" 14 - 2 = 0x000c. Those 14 bytes are byte-order mark, five characters and terminator at
    // two bytes each.
    offset2.textOffset = 2;
    QTest::newRow("offset above the maximum")
        << offset2.bytes() << "WRONG CONFIG: Offset 'List' (0x0002) groesser als Max (0x0000)"
        << "" << false << 0 << "" << 2 << 300;
    Block odd = b;
    odd.textOffset = 1;
    QTest::newRow("odd offset") << odd.bytes() << "WRONG CONFIG: Offset 'List' ungerade 0001"
                                << "" << false << 0 << "" << 2 << 300;
    Block noText = b;
    noText.textOffset = 0xFFFF;
    QTest::newRow("no text") << noText.bytes() << "WRONG CONFIG: Offset 'List' (0xffff) groesser als Max (0x000c)"
                             << "" << false << 0 << "" << 2 << 300;
    Block second = b;
    second.text = utf16(QStringLiteral("A")) + utf16(QStringLiteral("Zweiter"));
    // The first string takes 6 bytes: byte-order mark, A and terminator. Offset 6 is therefore
    // where the second begins.
    second.textOffset = 6;
    QTest::newRow("title at an offset") << second.bytes() << QString() << "Zweiter" << false << 0 << "" << 2 << 300;
    Block unterminated = b;
    unterminated.text = utf16(QStringLiteral("Bad"), false);
    QTest::newRow("BOM and n characters, no terminator")
        << unterminated.bytes() << QString() << "Bad" << false << 0 << "" << 2 << 300;
    Block longTitle = b;
    longTitle.text = utf16(QString(200, QLatin1Char('x')));
    QTest::newRow("200 characters") << longTitle.bytes()
                                    << "WRONG CONFIG: String List zu lang (200 Zeichen; Max: 160); String abgeschnitten"
                                    << QString(160, QLatin1Char('x')) << false << 0 << "" << 2 << 300;

    // A full read limits the type to 3 and goes on, whereas the factory refuses a wrong type and
    // creates no model.
    Block type5 = b;
    type5.listType = 5;
    QTest::newRow("list type 5") << type5.bytes()
                                 << "WRONG CONFIG: Wert ListType sollte kleiner gleich  3 sein, ist aber 5"
                                 << "Räume" << false << 0 << "" << 3 << 300;
    Block dev4 = b;
    // Below the 5 bytes needed for two ids and the position, the GUI id stays 0. Position and text
    // are zeroed, so the title is empty and the size error stays the only one.
    dev4.devCfgSize = 4;
    dev4.pos = 0;
    dev4.text = QByteArray(4, '\0');
    QTest::newRow("device block too small")
        << dev4.bytes() << "WRONG CONFIG: Wert DevCfgSize sollte groesser gleich 5 sein, ist aber 4"
        << "" << false << 0 << "" << 2 << 0;
    Block dev7 = b;
    dev7.devCfgSize = 7;
    QTest::newRow("larger device block") << dev7.bytes() << QString() << "Räume" << false << 0 << "" << 2 << 300;
    // A foreign application id is reported but does not stop the read: the other values equal the
    // good row.
    Block appId = b;
    appId.appId = 0xC018;
    QTest::newRow("wrong AppId") << appId.bytes() << "WRONG CONFIG: Application-Id ist 0xc018 (erwartet 0xc019)"
                                 << "Räume" << false << 0 << "" << 2 << 300;
}

void TstListFactory::readFields()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, error);
    QFETCH(QString, title);
    QFETCH(bool, pin);
    QFETCH(int, scheme);
    QFETCH(QString, language);
    QFETCH(int, listType);
    QFETCH(int, gui);

    const qint64 mark = LogCapture::mark();
    std::unique_ptr<QLuListMenuModel> pList(read(record));
    const int errors =
        LogCapture::countStartingWith(mark, enLogItemConfig, enLogModeError, QStringLiteral("WRONG CONFIG"));
    if (error.isEmpty()) {
        QCOMPARE(errors, 0);
    } else {
        // Exactly one record of this kind is allowed, so a follow-up error caused by the first one
        // fails the row; the next line checks its wording.
        QCOMPARE(errors, 1);
        QCOMPARE(LogCapture::count(mark, enLogItemConfig, enLogModeError, error), 1);
    }
    QCOMPARE(pList->strGetTitle(), title);
    QCOMPARE(pList->boIsPinProtected(), pin);
    QCOMPARE(int(pList->u8GetColorScheme()), scheme);
    // Key 18080 answers the scheme shifted by 16, for example 18 for scheme 2 and 16 after a
    // refused scheme.
    QCOMPARE(ask(pList.get(), 18080).toInt(), 16 + scheme);
    QCOMPARE(pList->strGetLanguage(), language);
    QCOMPARE(ask(pList.get(), 5301).toString(), language);
    QCOMPARE(int(pList->enGetListType()), listType);
    QCOMPARE(int(pList->GetGuiId()), gui);
}

// An empty class name means that creation must fail with the given text. The zoomed and the direct
// list are different classes but report the same kind 3; the generic list has kind 2.
void TstListFactory::factory_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("className");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("error");

    Block b;
    b.gui = 400;
    b.parentGui = 0;
    b.text = utf16(QStringLiteral("Liste"));
    Block zoomed = b;
    QTest::newRow("zoomed") << zoomed.bytes() << "QLuListMenuModel" << 3 << QString();
    Block direct = b;
    direct.listType = QLuListMenuModel::enListTypeDirect;
    QTest::newRow("direct") << direct.bytes() << "QLuDirectListModel" << 3 << QString();
    Block generic = b;
    generic.listType = QLuListMenuModel::enListTypeGeneric;
    QTest::newRow("generic") << generic.bytes() << "QLuGenericListModel" << 2 << QString();
    // The circle type is refused for an id other than the main menu's. That id has to be asked
    // from the handler at run time, so %1 is filled in by factory().
    Block circle = b;
    circle.listType = QLuListMenuModel::enListTypeCircle;
    QTest::newRow("circle, not the main menu")
        << circle.bytes() << QString() << 0
        << QString("ERROR: create list failed; list type circle but GuiId_t: 400 (should be %1 or wrong list type)");
    Block type4 = b;
    type4.listType = 4;
    QTest::newRow("list type 4") << type4.bytes() << QString() << 0
                                 << "ERROR: create list menu model failed; wrong list type 4; GuiId_t: 400";
    // The record holds 7 but the message says 4, as in the row before: types outside the valid
    // range are reported under one number.
    Block type7 = b;
    type7.listType = 7;
    QTest::newRow("list type 7") << type7.bytes() << QString() << 0
                                 << "ERROR: create list menu model failed; wrong list type 4; GuiId_t: 400";
}

void TstListFactory::factory()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, className);
    QFETCH(int, kind);
    QFETCH(QString, error);

    const qint64 mark = LogCapture::mark();
    const bool boCreated = m_pHandler->boCreateModel(0xC019, 21, record);
    QCOMPARE(boCreated, !className.isEmpty());
    QLuBasicModel* pModel = m_pHandler->pGetModelByGuiId(400);
    if (className.isEmpty()) {
        QVERIFY(!pModel);
        const QString text = error.arg(iSystemInt(m_pHandler, enSysKeyMainMenuGuiId));
        QCOMPARE(LogCapture::count(mark, enLogItemConfig, enLogModeError, text), 1);
        return;
    }
    QVERIFY(pModel);
    QCOMPARE(strClassName(pModel), className);
    QCOMPARE(int(pModel->enGetModelKind()), kind);
    QCOMPARE(ask(pModel, 100).toString(), QStringLiteral("Liste"));
    QCOMPARE(pModel->u16GetChannel(), u16_t(21));
    // As QObject parent the handler deletes the model, so cleanup frees it and the test must not.
    QCOMPARE(pModel->parent(), static_cast<QObject*>(m_pHandler));
}

// The 18 fixed bytes plus one text byte give 19, one below the minimum. The lengths are checked
// separately, because the prefix match ends before the application id.
void TstListFactory::recordTooShort()
{
    Block b;
    b.gui = 401;
    b.text = QByteArray(1, '\0');
    const QByteArray record = b.bytes();
    QCOMPARE(record.size(), 19);
    const qint64 mark = LogCapture::mark();
    QVERIFY(!m_pHandler->boCreateModel(0xC019, 22, record));
    QVERIFY(!m_pHandler->pGetModelByGuiId(401));
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemModel, enLogModeError,
                                           QStringLiteral("ERROR: Config-Data to short; AppId: ")),
             1);
    bool boMinimum = false;
    for (const QLuBasicLogger& record : LogCapture::since(mark))
        boMinimum = boMinimum || record.text().contains(QStringLiteral("act len: 19 but MinLen: 20"));
    QVERIFY(boMinimum);
}

// A block for the main menu or the system menu re-reads the built-in list instead of adding one.
void TstListFactory::updateBuiltInList_data()
{
    // The data function runs before init, so no handler exists yet to resolve the GUI ids; the
    // rows carry the system keys instead.
    QTest::addColumn<int>("guiKey");
    QTest::addRow("main menu") << int(enSysKeyMainMenuGuiId);
    QTest::addRow("system menu") << int(enSysKeySystemMenuGuiId);
}

void TstListFactory::updateBuiltInList()
{
    QFETCH(int, guiKey);
    m_pHandler->defineStdConfig();
    // The system menu counts as built-in only while it stands in the main menu.
    m_pHandler->prepareModels();
    const GuiId_t gui = GuiId_t(iSystemInt(m_pHandler, guiKey));
    auto* pBuiltIn = qobject_cast<QLuListMenuModel*>(m_pHandler->pGetModelByGuiId(gui));
    QVERIFY(pBuiltIn);
    // Taken after the built-in lists exist, so an equal size after the update shows that nothing
    // was added.
    const int count = m_pHandler->models().size();

    Block b;
    b.listType =
        guiKey == enSysKeyMainMenuGuiId ? QLuListMenuModel::enListTypeCircle : QLuListMenuModel::enListTypeGeneric;
    b.gui = gui;
    // Keeps the parent as it is, so the list stays where it stands while icon, language and title
    // change.
    b.parentGui = GuiId_t(pBuiltIn->GetParentGuiId());
    b.icon = 4711;
    b.language = 0x254A;
    b.text = utf16(QStringLiteral("Neu"));
    m_pHandler->boCreateModel(0xC019, 23, b.bytes());
    QCOMPARE(m_pHandler->models().size(), count);
    // A replaced object would leave the count equal as well, so the pointer is compared too.
    QCOMPARE(m_pHandler->pGetModelByGuiId(gui), static_cast<QLuBasicModel*>(pBuiltIn));
    QCOMPARE(int(pBuiltIn->GetIcon()), 4711);
    QCOMPARE(pBuiltIn->strGetTitle(), QStringLiteral("Neu"));
    QCOMPARE(pBuiltIn->strGetLanguage(), QStringLiteral("fr_FR"));
}

void TstListFactory::languageIds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("id");
    QTest::newRow("de_DE") << "de_DE" << 0x2A52;
    // A language without a country maps to one with it: de gives the id of de_DE. Unknown and
    // empty texts give 0 and one error record.
    QTest::newRow("de alone") << "de" << 0x2A52;
    QTest::newRow("en_GB") << "en_GB" << 0x1FE0;
    QTest::newRow("fr_FR") << "fr_FR" << 0x254A;
    QTest::newRow("it_IT") << "it_IT" << 0x3A6A;
    QTest::newRow("unknown") << "xx_YY" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TstListFactory::languageIds()
{
    QFETCH(QString, text);
    QFETCH(int, id);
    const qint64 mark = LogCapture::mark();
    QCOMPARE(int(QLuListMenuModel::u16GetLanguageCountryID(text)), id);
    QCOMPARE(LogCapture::count(mark, enLogItemConfig, enLogModeError,
                               QStringLiteral("ERROR: wrong language (and/or country) %1").arg(text)),
             id == 0 ? 1 : 0);
    // The way back works for full names; de would come back as de_DE, so it is left out.
    if (id != 0 && text.contains(QLatin1Char('_')))
        QCOMPARE(QLuListMenuModel::strGetLanguageText(u16_t(id)), text);
}

void TstListFactory::languageTexts_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0 << "";
    QTest::newRow("extra") << 0xFFFF << "extra";
    QTest::newRow("de_DE") << 0x2A52 << "de_DE";
    QTest::newRow("de_AT") << 0x2A0E << "de_AT";
    QTest::newRow("nb_NO") << 0x55A1 << "nb_NO";
}

void TstListFactory::languageTexts()
{
    QFETCH(int, id);
    QFETCH(QString, text);
    QCOMPARE(QLuListMenuModel::strGetLanguageText(u16_t(id)), text);
}

// These helpers look into a raw record without building a model. Type 9 yields enListTypeWrong,
// unlike the full read, which limits a 5 to 3. A device block of one byte cannot hold a two-byte
// id and gives 0.
void TstListFactory::peekFromConfig()
{
    Block b;
    b.listType = 9;
    b.gui = 0x1234;
    QCOMPARE(QLuListMenuModel::enGetListTypeFromConfig(b.bytes()), QLuListMenuModel::enListTypeWrong);
    QCOMPARE(int(QLuListMenuModel::u16GetGuiIdFromConfig(b.bytes())), 0x1234);
    b.devCfgSize = 1;
    QCOMPARE(int(QLuListMenuModel::u16GetGuiIdFromConfig(b.bytes())), 0);
    // An empty record gives the circle type, not enListTypeWrong, so the result alone does not
    // show that the record was empty.
    QCOMPARE(QLuListMenuModel::enGetListTypeFromConfig(QByteArray()), QLuListMenuModel::enListTypeCircle);
    // The GUI id starts at byte 13, as the hex dump in buildAndRead shows, so five bytes end
    // before it.
    QCOMPARE(int(QLuListMenuModel::u16GetGuiIdFromConfig(QByteArray(5, '\0'))), 0);
}

void TstListFactory::defaultTitle()
{
    Block b;
    b.gui = 310;
    b.parentGui = 311;
    b.pos = 4;
    // With two text bytes the highest offset is 0, so offset 2 leaves the title empty. doInit then
    // builds one from GUI id, parent id and position: 310, 311 and 4 give LIST_310_311_4.
    b.textOffset = 2;
    b.text = QByteArray(2, '\0');
    std::unique_ptr<QLuListMenuModel> pList(read(b.bytes()));
    QCOMPARE(pList->strGetTitle(), QString());
    pList->doInit();
    QCOMPARE(ask(pList.get(), 100).toString(), QStringLiteral("LIST_310_311_4"));
}

// Two entries are attached in each row, so a configured 2 fits and 3 does not. The built-in row
// passes no count to its constructor; its 0 is not used.
void TstListFactory::elementCount_data()
{
    QTest::addColumn<bool>("ignore");
    QTest::addColumn<int>("configured");
    QTest::addColumn<bool>("builtIn");
    QTest::addColumn<int>("records");
    QTest::newRow("count differs") << false << 3 << false << 1;
    QTest::newRow("count fits") << false << 2 << false << 0;
    QTest::newRow("check switched off") << true << 3 << false << 0;
    QTest::newRow("built-in list has no count") << false << 0 << true << 0;
}

void TstListFactory::elementCount()
{
    QFETCH(bool, ignore);
    QFETCH(int, configured);
    QFETCH(bool, builtIn);
    QFETCH(int, records);

    // The new setting must be followed by readSettings, which takes it over for the class and not
    // for a single list.
    setSetting("ListMenuModel", "boIgnoreListElemCount", ignore);
    QLuListMenuModel::readSettings();
    Block b;
    b.gui = 320;
    b.elementCount = u8_t(configured);
    std::unique_ptr<QLuListMenuModel> pList(
        builtIn ? new QLuListMenuModel(m_pHandler, 320, 0, 0, QStringLiteral("L"), 0, 0, false,
                                       QLuListMenuModel::enListTypeZoomed, enColorSchemeNeutral)
                : read(b.bytes()));
    Entry e0(m_pHandler, QStringLiteral("E0"), 321, 320, 0);
    Entry e1(m_pHandler, QStringLiteral("E1"), 322, 320, 1);
    e0.SetParentModel(pList.get());
    e1.SetParentModel(pList.get());

    const qint64 mark = LogCapture::mark();
    // doInit makes the check, so the entries must be attached before it.
    pList->doInit();
    QCOMPARE(LogCapture::countStartingWith(mark, enLogItemConfig, enLogModeNormal,
                                           QStringLiteral("ERROR: wrong element count")),
             records);
    if (records)
        QCOMPARE(LogCapture::count(mark, enLogItemConfig, enLogModeNormal,
                                   QStringLiteral("ERROR: wrong element count (real: 2, cfg: 3) ignored "
                                                  "(QLuListMenuModel)")),
                 1);
    // A wrong count is noted but changes nothing: both entries stay in the list.
    QCOMPARE(pList->childCount(), 2);
    // The value taken over by readSettings outlives this row's list, so the test ends with the
    // check switched off.
    setSetting("ListMenuModel", "boIgnoreListElemCount", true);
    QLuListMenuModel::readSettings();
}

QTEST_MAIN(TstListFactory)
#include "tst_listfactory.moc"
