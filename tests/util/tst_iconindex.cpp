// The compiled-in icon index and icon set: structure, ids, variants and images.

#include "util/LuPixTypes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QMetaEnum>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// One Icon element of the index. The layout is the enumerator value or -1 for an unknown name, and
// size is 0 where the index gives none.
struct Icon
{
    int layout;
    int size;
    QString attr1;
    // True only where the element itself spells out attr2, not where the reader filled in the
    // declared default.
    bool attr2Written;
    QString file;
};

// The icons keep document order; variantText and lastSizedVariant depend on it.
struct Group
{
    QString name;
    int number;
    QVector<Icon> icons;
};

int layoutNumber(QStringView text)
{
    if (text == u"black")
        return enLayoutTypeBlack;
    if (text == u"blue")
        return enLayoutTypeBlue;
    if (text == u"light")
        return enLayoutTypeLight;
    return -1;
}

// "size 42 enPixAttributDef, size 56 enPixAttributFoc" style text of one layout's variants, in index order.
QString variantText(const Group& g, int layout)
{
    QStringList parts;
    for (const Icon& i : g.icons) {
        // The prefix enPixAttribut is 13 characters long, so mid(13) turns enPixAttributDef into
        // Def and the part reads "42 Def".
        if (i.layout == layout)
            parts << QStringLiteral("%1 %2").arg(i.size).arg(i.attr1.mid(13));
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace

// initTestCase runs first and fills m_raw and m_groups, which the tests after it only read. If it
// fails, Qt Test skips them, so they can count on a parsed index.
class TestIconIndex : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void header();
    void counts();
    void idsMatchEnumerators();
    void familyVariants_data();
    void familyVariants();
    void bitmapVariants();
    void stateVariants_data();
    void stateVariants();
    void noRepeatedVariantNorAttr2();
    void lastSizedVariant_data();
    void lastSizedVariant();
    void imagesLoad();
    void resourceTree();

private:
    const Group* group(const QString& name) const;

    QByteArray m_raw;
    QVector<Group> m_groups;
};

void TestIconIndex::initTestCase()
{
    // Registers the resources by hand, which is needed when they are linked in from a static
    // library. Without it the open below could fail.
    Q_INIT_RESOURCE(tavero_icons);
    QFile file(QStringLiteral(":TaveroIcons.xml"));
    QVERIFY2(file.open(QIODevice::ReadOnly), "the index is not in the resources");
    m_raw = file.readAll();

    QXmlStreamReader xml(m_raw);
    // A parse error also makes atEnd() true, so the loop ends on broken XML and only the
    // hasError() check after it tells that apart from a complete read.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"IconGroup") {
            m_groups.append({a.value(QLatin1String("name")).toString(), a.value(QLatin1String("number")).toInt(), {}});
        } else if (xml.name() == u"Icon") {
            // An Icon belongs to the group opened last; last() must not be called on an empty
            // vector, so an Icon ahead of any group has to stop here.
            QVERIFY(!m_groups.isEmpty());
            bool attr2Written = false;
            // The reader adds attributes with a default from the document type declaration, so
            // finding attr2 does not show that the element has it; isDefault() does.
            for (const QXmlStreamAttribute& attr : a) {
                if (attr.name() == u"attr2" && !attr.isDefault())
                    attr2Written = true;
            }
            m_groups.last().icons.append(
                {layoutNumber(a.value(QLatin1String("layout"))), a.value(QLatin1String("size")).toInt(),
                 a.value(QLatin1String("attr1")).toString(), attr2Written, a.value(QLatin1String("file")).toString()});
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
}

// Gives a pointer into m_groups, or null if the name is missing; it stays valid because the groups
// do not change after initTestCase.
const Group* TestIconIndex::group(const QString& name) const
{
    for (const Group& g : m_groups) {
        if (g.name == name)
            return &g;
    }
    return nullptr;
}

void TestIconIndex::header()
{
    QVERIFY(m_raw.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
    QVERIFY(m_raw.contains("<!DOCTYPE IconGroupList ["));
    QVERIFY(m_raw.contains("size CDATA \"0\""));
    // Defaults come from the declaration: the reader supplies what the Icons leave out.
    QXmlStreamReader xml(m_raw);
    QCOMPARE(xml.readNext(), QXmlStreamReader::StartDocument);
    QCOMPARE(xml.documentEncoding(), QLatin1String("ISO-8859-1"));
    // The condition does the work: each pass reads one token, and the loop stops with the reader
    // on the first Icon, whose attributes are then checked.
    while (!xml.atEnd() && !(xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"Icon")) { }
    QCOMPARE(xml.attributes().value(QLatin1String("attr2")), u"enPixAttributNone");
    QVERIFY(xml.attributes().hasAttribute(QLatin1String("size")));
}

void TestIconIndex::counts()
{
    QCOMPARE(m_groups.size(), 260);
    int perLayout[3] = {0, 0, 0};
    int total = 0;
    for (const Group& g : m_groups) {
        for (const Icon& i : g.icons) {
            // Must come before the line below, where -1 would index outside perLayout.
            QVERIFY2(i.layout >= 0, qPrintable(g.name));
            ++perLayout[i.layout];
            ++total;
        }
    }
    QCOMPARE(total, 1722);
    QCOMPARE(perLayout[enLayoutTypeBlack], 574);
    QCOMPARE(perLayout[enLayoutTypeBlue], 574);
    QCOMPARE(perLayout[enLayoutTypeLight], 574);
    QVERIFY(group(QStringLiteral("enPixNone"))->icons.isEmpty());
}

void TestIconIndex::idsMatchEnumerators()
{
    const QMetaEnum ids = QMetaEnum::fromType<enPix_t>();
    // Together with the 260 groups in counts(), distinct values and known names mean that each
    // enumerator has exactly one group: a missing one would force a repeat.
    QCOMPARE(ids.keyCount(), 260);
    QSet<int> seen;
    for (const Group& g : m_groups) {
        bool ok = false;
        const int value = ids.keyToValue(g.name.toLatin1().constData(), &ok);
        QVERIFY2(ok, qPrintable(g.name));
        QCOMPARE(g.number, value);
        QVERIFY(!seen.contains(value));
        seen.insert(value);
    }
    // A few numbers that configuration records carry.
    QCOMPARE(int(enBitFastForward), 158);
    QCOMPARE(int(enPixKmSecurity), 3024);
    QCOMPARE(int(enPixKmLights), 3034);
    QCOMPARE(int(enPixFocusFan), 5085);
    QCOMPARE(int(enPixSceneWork), 8018);
    QCOMPARE(int(enPixStateDisplayAttach), 15013);
    QCOMPARE(int(enPixStateDisplayRTCFanForced), 15022);
    QCOMPARE(int(enPixAppStop), 18006);
}

void TestIconIndex::familyVariants_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("groups");
    QTest::addColumn<QString>("black");
    QTest::addColumn<QString>("blue");
    QTest::addColumn<QString>("light");
    QTest::newRow("status") << 1000 << 1026 << 27 << "16 None"
                            << "16 None"
                            << "16 None";
    // The strings list the variants in index order, so moving an Icon fails the row even if the
    // set is the same. The range is inclusive and may have gaps: 3000 to 3034 spans 35 numbers but
    // holds 33 groups.
    QTest::newRow("circle menu") << 3000 << 3034 << 33 << "28 None, 94 None, 48 None, 38 None"
                                 << "94 None, 28 None, 38 None, 48 None"
                                 << "28 None, 94 None, 38 None, 48 None";
    QTest::newRow("focus") << 5000 << 5085 << 86 << "42 Def, 56 Foc"
                           << "42 Def, 56 Foc"
                           << "42 Def, 56 Foc";
    QTest::newRow("scene") << 8000 << 8018 << 19 << "28 None, 48 None, 38 None, 94 None"
                           << "28 None, 94 None, 38 None, 48 None"
                           << "28 None, 48 None, 38 None, 94 None";
    QTest::newRow("list") << 12000 << 12008 << 9 << "20 Def, 20 Foc"
                          << "20 Def, 20 Foc"
                          << "20 Def, 20 Foc";
    QTest::newRow("dialogue") << 14000 << 14006 << 7 << "46 None"
                              << "46 None"
                              << "46 None";
    QTest::newRow("label") << 17000 << 17004 << 5 << "18 Def, 18 Foc"
                           << "18 Def, 18 Foc"
                           << "18 Def, 18 Foc";
    QTest::newRow("media") << 18000 << 18006 << 7 << "20 Def, 20 Dis"
                           << "20 Def, 20 Dis"
                           << "20 Def, 20 Dis";
}

void TestIconIndex::familyVariants()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, groups);
    QFETCH(QString, black);
    QFETCH(QString, blue);
    QFETCH(QString, light);
    int found = 0;
    for (const Group& g : m_groups) {
        if (g.number < first || g.number > last)
            continue;
        ++found;
        QCOMPARE(variantText(g, enLayoutTypeBlack), black);
        QCOMPARE(variantText(g, enLayoutTypeBlue), blue);
        QCOMPARE(variantText(g, enLayoutTypeLight), light);
    }
    // Guards against a range that matches too few groups, for which the loop alone would pass
    // without comparing anything.
    QCOMPARE(found, groups);
}

void TestIconIndex::bitmapVariants()
{
    QHash<QString, int> kinds;
    for (const Group& g : m_groups) {
        if (g.number < 100 || g.number > 293)
            continue;
        const QString black = variantText(g, enLayoutTypeBlack);
        QCOMPARE(variantText(g, enLayoutTypeBlue), black);
        QCOMPARE(variantText(g, enLayoutTypeLight), black);
        if (g.name == u"enBitForward" || g.name == u"enBitPlay")
            QCOMPARE(black, QStringLiteral("42 Def, 56 Foc"));
        // Removing the sizes leaves the pattern of attributes, so "42 Def, 56 Foc" and "0 Def, 0
        // Foc" both count as "Def, Foc". A size not listed here leaves a remnant, as "20 Def"
        // becomes "2Def", and shows up as an extra kind.
        ++kinds
            [QString(black).remove(QStringLiteral("42 ")).remove(QStringLiteral("56 ")).remove(QStringLiteral("0 "))];
    }
    QCOMPARE(kinds.value(QStringLiteral("None")), 16);
    QCOMPARE(kinds.value(QStringLiteral("Def, Foc")), 24);
    QCOMPARE(kinds.value(QStringLiteral("NoScroll, Scroll")), 2);
    QCOMPARE(kinds.value(QStringLiteral("Def, Dis")), 3);
    QCOMPARE(kinds.value(QStringLiteral("Def, Foc, Err")), 1);
    // No sixth pattern may exist, so the counts above cover the range: 16 + 24 + 2 + 3 + 1 = 46
    // groups.
    QCOMPARE(kinds.size(), 5);
    // The views rely on these.
    QCOMPARE(variantText(*group(QStringLiteral("enBitFocusBackground")), 0), QStringLiteral("0 NoScroll, 0 Scroll"));
    QCOMPARE(variantText(*group(QStringLiteral("enBitLineBackground")), 0), QStringLiteral("0 NoScroll, 0 Scroll"));
    QCOMPARE(variantText(*group(QStringLiteral("enBitButtonMiddle")), 0), QStringLiteral("0 Def, 0 Foc"));
    QCOMPARE(variantText(*group(QStringLiteral("enBitAppPinEntry")), 0), QStringLiteral("0 Def, 0 Foc, 0 Err"));
    QCOMPARE(variantText(*group(QStringLiteral("enBitSliderBody")), 0), QStringLiteral("0 None"));
}

void TestIconIndex::stateVariants_data()
{
    QTest::addColumn<QString>("variants");
    QTest::addColumn<QStringList>("names");
    // The names are endings that stateVariants() puts after enPixStateDisplay, and the order from
    // minimum to maximum is part of the check.
    QTest::newRow("two values") << "20 ValueMin, 20 ValueMax" << QStringList{"Act", "Number", "Roofli", "Rtc", "Scene"};
    QTest::newRow("three values") << "20 ValueMin, 20 ValueMid, 20 ValueMax"
                                  << QStringList{"Blind", "Hang", "Jalousie", "Light",
                                                 "Marqu", "Step", "Window",   "Sequ"};
    QTest::newRow("one image") << "20 None" << QStringList{"Attach",      "RTCFanError",   "Wind",        "RtcFan",
                                                           "RtcAntiHeat", "RtcAntiFreeze", "RTCFanForced"};
}

void TestIconIndex::stateVariants()
{
    QFETCH(QString, variants);
    QFETCH(QStringList, names);
    for (const QString& n : names) {
        const Group* g = group(QStringLiteral("enPixStateDisplay") + n);
        QVERIFY2(g, qPrintable(n));
        for (int layout = 0; layout < 3; ++layout)
            QCOMPARE(variantText(*g, layout), variants);
    }
}

void TestIconIndex::noRepeatedVariantNorAttr2()
{
    for (const Group& g : m_groups) {
        QSet<QString> seen;
        for (const Icon& i : g.icons) {
            // Layout, size and first attribute must pick one image. "20 Def" and "20 Foc" may
            // stand side by side, but two icons that differ only in file count as a repeat.
            const QString key = QStringLiteral("%1/%2/%3").arg(i.layout).arg(i.size).arg(i.attr1);
            QVERIFY2(!seen.contains(key), qPrintable(g.name + QLatin1Char(' ') + key));
            seen.insert(key);
            QVERIFY2(!i.attr2Written, qPrintable(g.name));
        }
    }
}

// A request with size 0 receives the variant that stands last in the group.
void TestIconIndex::lastSizedVariant_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("size");
    // The answer depends on the order within a layout, so the same id gives 38 in black and 48 in
    // blue. A reordered index changes it without any image changing.
    QTest::newRow("light, black") << "enPixKmLight" << int(enLayoutTypeBlack) << 38;
    QTest::newRow("light, blue") << "enPixKmLight" << int(enLayoutTypeBlue) << 48;
    QTest::newRow("light, light") << "enPixKmLight" << int(enLayoutTypeLight) << 48;
    QTest::newRow("scene, black") << "enPixSceneParty" << int(enLayoutTypeBlack) << 94;
    QTest::newRow("scene, blue") << "enPixSceneParty" << int(enLayoutTypeBlue) << 48;
    QTest::newRow("focus, light") << "enPixFocusLight" << int(enLayoutTypeLight) << 56;
}

void TestIconIndex::lastSizedVariant()
{
    QFETCH(QString, name);
    QFETCH(int, layout);
    QFETCH(int, size);
    const Group* g = group(name);
    QVERIFY(g);
    const Icon* last = nullptr;
    // There is no break: each match replaces the one before, which leaves the layout's last icon.
    for (const Icon& i : g->icons) {
        if (i.layout == layout)
            last = &i;
    }
    QVERIFY(last);
    QCOMPARE(last->size, size);
    const QImage image(last->file);
    QCOMPARE(image.width(), size);
}

void TestIconIndex::imagesLoad()
{
    for (const Group& g : m_groups) {
        for (const Icon& i : g.icons) {
            const QString where = g.name + QLatin1Char(' ') + i.file;
            QVERIFY2(i.file.startsWith(QLatin1String(":/")), qPrintable(where));
            QVERIFY2(i.file.endsWith(QLatin1String(".png")), qPrintable(where));
            const QImage image(i.file);
            QVERIFY2(!image.isNull(), qPrintable(where));
            // From number 1000 up a non-zero size is the exact width and height. Lower numbers and
            // size 0 get only limits, 6 to 320 wide and 6 to 240 high, so a bitmap listed as 42
            // may measure something else.
            if (i.size != 0 && g.number >= 1000) {
                QCOMPARE(image.width(), i.size);
                QCOMPARE(image.height(), i.size);
            } else {
                QVERIFY2(image.width() >= 6 && image.width() <= 320, qPrintable(where));
                QVERIFY2(image.height() >= 6 && image.height() <= 240, qPrintable(where));
            }
            // Not a blank placeholder: some pixel is drawn.
            const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
            bool drawn = false;
            // Both loops stop at the first pixel that is not fully transparent. An image without
            // an alpha channel converts to opaque pixels and passes at once.
            for (int y = 0; y < argb.height() && !drawn; ++y) {
                for (int x = 0; x < argb.width() && !drawn; ++x)
                    drawn = qAlpha(argb.pixel(x, y)) != 0;
            }
            QVERIFY2(drawn, qPrintable(where));
        }
    }
}

void TestIconIndex::resourceTree()
{
    // A set, because icons may share a file, while bitmapIcons counts entries and so counts a
    // shared file each time.
    QSet<QString> named;
    int bitmapIcons = 0;
    for (const Group& g : m_groups) {
        for (const Icon& i : g.icons) {
            named.insert(i.file);
            if (i.file.startsWith(QLatin1String(":/bitmaps/")))
                ++bitmapIcons;
        }
    }
    QCOMPARE(bitmapIcons, 231);
    QStringList files;
    for (const QString& tree : {QStringLiteral(":/icons"), QStringLiteral(":/bitmaps")}) {
        // The iterator returns full paths such as those in the index, starting with ":/", so plain
        // string comparison finds the unnamed files.
        QDirIterator it(tree, {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    QCOMPARE(files.size(), 1721);
    QStringList unnamed;
    for (const QString& f : files) {
        if (!named.contains(f))
            unnamed << f;
    }
    // Only the focused eco icon's layout images are unnamed: the index uses the shared one.
    QCOMPARE(unnamed.size(), 3);
    for (const QString& f : unnamed)
        QVERIFY2(f.contains(QLatin1String("RtrEcoFoc")), qPrintable(f));
    QCOMPARE(QDir(QStringLiteral(":/icons/XX")).entryList(QDir::Files).size(), 2);
}

// QImage works without a GUI application, so no display is needed to run the test.
QTEST_GUILESS_MAIN(TestIconIndex)
#include "tst_iconindex.moc"
