// The tool that prepares the delivered icon index at build time: what it writes for an
// index, and that it stops the build, writing nothing, for an index the program would
// have to report on.
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The head leaves the group enPixOwn and its list open and the tail closes them, so a test puts
// only Icon lines between. Text in the middle may also close this group and open another, which
// the tail then closes. The declared encoding makes a raw byte such as \xe4 a valid character.
const QByteArray s_head = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                          "<IconGroupList>\n"
                          " <IconGroup name=\"enPixOwn\" number=\"7\"><IconList>\n";
const QByteArray s_tail = " </IconList></IconGroup>\n"
                          "</IconGroupList>\n";
}

class tst_pixindexgen : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests and deleted with its contents when the test object goes.
    QTemporaryDir m_dir;

    // Runs the tool on the index text, keeping the images of the groups ready; its exit code,
    // what it said and what it wrote.
    int run(const QByteArray& index, QByteArray& said, QByteArray& written, const QStringList& readyGroups = {})
    {
        const QString input = m_dir.filePath(QStringLiteral("index.xml"));
        const QString output = m_dir.filePath(QStringLiteral("index.cpp"));
        // Without this, a run that is refused would read back the table of the run before it.
        QFile::remove(output);
        QFile file(input);
        // An empty index passes, since 0 bytes written equals its size. On -1 the caller's said
        // and written stay as they were, so check the exit code first.
        if (!file.open(QIODevice::WriteOnly) || file.write(index) != index.size())
            return -1;
        // Closing flushes the text to disk before the tool opens it.
        file.close();
        QProcess tool;
        tool.start(QStringLiteral(PIXINDEX_GEN), QStringList{input, output} + readyGroups);
        // Also false when the tool cannot start. A crash gives -1 too, so it can't pass for the
        // exit code 1 of a refusal.
        if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit)
            return -1;
        said = tool.readAllStandardError();
        QFile result(output);
        // An output that does not exist gives an empty array, which the refusal tests compare
        // against.
        written = result.open(QIODevice::ReadOnly) ? result.readAll() : QByteArray();
        return tool.exitCode();
    }

private slots:
    // A failure here makes Qt Test skip the other test functions.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void writesEveryEntryInIndexOrder()
    {
        QByteArray said;
        QByteArray written;
        // The blue icon has an empty file and must give no entry. The black one has an empty size
        // and no attributes, which must become 0.
        const QByteArray index = s_head
            + "  <Icon layout=\"light\" size=\"42\" attr1=\"enPixAttributDef\" attr2=\"enPixAttributFor\""
              " file=\":/a/Def_LI.png\"/>\n"
              "  <Icon layout=\"blue\" file=\"\"/>\n"
              "  <Icon layout=\"black\" size=\"\" file=\"./say &quot;x\\y&quot; \xe4.png\"/>\n"
            + s_tail;
        QCOMPARE(run(index, said, written), 0);
        QCOMPARE(said, QByteArray());
        const QByteArray first = "    {{enPix_t(7), 42, enLayoutType_t(2), enPixAttribut_t(16), enPixAttribut_t(19)}, "
                                 "u\":/a/Def_LI.png\"},\n";
        // The path is escaped for a C++ literal: &quot; becomes \", the single backslash is
        // doubled and byte e4 becomes \U000000e4.
        const QByteArray second = "    {{enPix_t(7), 0, enLayoutType_t(0), enPixAttribut_t(0), enPixAttribut_t(0)}, "
                                  "u\"./say \\\"x\\\\y\\\" \\U000000e4.png\"},\n";
        // Matching from the opening line to the closing brace proves the order and that nothing
        // stands between or after the two entries.
        QVERIFY2(written.contains("constexpr sPixIndexEntry_t cEntries[] = {\n" + first + second + "};\n"),
                 written.constData());
    }

    void refusesWhatTheProgramWouldReport_data()
    {
        QTest::addColumn<QByteArray>("index");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("wrong layout") << s_head + "  <Icon layout=\"grey\" size=\"20\" file=\"./a.png\"/>\n" + s_tail
                                      << QByteArray("wrong layout: grey (group: enPixOwn (7), file: './a.png')");
        QTest::newRow("wrong attribute") << s_head
                + "  <Icon layout=\"black\" attr2=\"enPixAttributBogus\" file=\"./a.png\"/>\n"
                + s_tail << QByteArray("wrong attribute: enPixAttributBogus (group: enPixOwn (7), file: './a.png')");
        // The group is closed while its list is still open. Only the start of the message is
        // expected, as the rest depends on the parser.
        QTest::newRow("malformed") << s_head + "  <Icon layout=\"black\" file=\"./a.png\"/>\n </IconGroup>\n"
                                   << QByteArray("the index is malformed: ");
        QTest::newRow("no entry") << s_head + s_tail << QByteArray("the index makes no entry");
        QTest::newRow("not an index") << QByteArray() << QByteArray("the index is malformed: ");
        // The index itself is valid, but the test asks for enPixOther and the head names only
        // enPixOwn.
        QTest::newRow("ready group not in the index") << s_head + "  <Icon layout=\"black\" file=\"./a.png\"/>\n"
                + s_tail << QByteArray("no image of the group to keep ready: enPixOther");
        // replace() changes the array in place, so it works on a copy of the constant head.
        QTest::newRow("ready group without its image") << QByteArray(s_head).replace("enPixOwn", "enPixOther")
                + "  <Icon layout=\"black\" file=\":/none.png\"/>\n"
                + s_tail << QByteArray("cannot read the image: :/none.png");
    }
    void refusesWhatTheProgramWouldReport()
    {
        QFETCH(QByteArray, index);
        QFETCH(QByteArray, message);
        QByteArray said;
        QByteArray written;
        QCOMPARE(run(index, said, written, {QStringLiteral("enPixOther")}), 1);
        QVERIFY2(said.contains("pixindex_gen: " + message), said.constData());
        QCOMPARE(written, QByteArray());
    }

    // The images of the named groups are written as the program's pixmaps hold them, each as
    // its LZ4 block with its size and format; the other groups' are not, and without named
    // groups the table of ready images is empty.
    void writesTheReadyImagesOfTheNamedGroups()
    {
        // The first icon belongs to enPixOwn, which is not named to the tool, the second to
        // enPixOther, which is.
        const QByteArray index = s_head
            + "  <Icon layout=\"black\" file=\":/bitmaps/BLACK/Bit_BK/KmMenuBackground_BK.png\"/>\n"
              " </IconList></IconGroup>\n"
              " <IconGroup name=\"enPixOther\" number=\"8\"><IconList>\n"
              "  <Icon layout=\"black\" size=\"28\" file=\":/icons/BLACK/Km_BK/Size28_BK/System_BK.png\"/>\n"
            + s_tail;
        QByteArray said;
        QByteArray written;
        QCOMPARE(run(index, said, written, {QStringLiteral("enPixOther")}), 0);
        // 112 is one row of the image: 28 pixels of 4 bytes each.
        QVERIFY2(written.contains("constexpr sPixReadyImage_t cReady[] = {\n"
                                  "    {u\":/icons/BLACK/Km_BK/Size28_BK/System_BK.png\", 28, 28, 112, "
                                  + QByteArray::number(int(QImage::Format_ARGB32_Premultiplied))
                                  + ", cReady0, sizeof(cReady0)},\n};\n"),
                 written.constData());
        QVERIFY(written.contains("g_readyPixImages{cReady, cReady + 1};"));
        // The path alone would be found in the entry table, where a brace follows it. Only a ready
        // image has its width there.
        QVERIFY(!written.contains("KmMenuBackground_BK.png\", 320"));

        QCOMPARE(run(index, said, written), 0);
        // C++ has no arrays of length zero, so one blank element stands in the table and the range
        // cReady to cReady + 0 leaves it out.
        QVERIFY2(written.contains("constexpr sPixReadyImage_t cReady[] = {\n    {}\n};\n"), written.constData());
        QVERIFY(written.contains("g_readyPixImages{cReady, cReady + 0};"));
    }

    void refusesAMissingIndex()
    {
        // run() would create the input, so the tool is started directly, with an output name no
        // other test uses.
        const QString output = m_dir.filePath(QStringLiteral("none.cpp"));
        QProcess tool;
        tool.start(QStringLiteral(PIXINDEX_GEN), {m_dir.filePath(QStringLiteral("none.xml")), output});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 1);
        QVERIFY(tool.readAllStandardError().contains("pixindex_gen: cannot read the index"));
        QVERIFY(!QFile::exists(output));
    }
};

// No GUI application is created, so the test needs no display.
QTEST_GUILESS_MAIN(tst_pixindexgen)
#include "tst_pixindexgen.moc"
