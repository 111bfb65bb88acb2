/*
 * Checks how vecCompleteArguments adds the missing "-qws" and "-nomouse" to an argument list and
 * how a "-P<dir>" argument moves the ini file. A row holds the arguments, the completed list and
 * the ini path expected afterwards. The ini path is shared by the whole process, so the test
 * clears it before the call and puts it back before comparing.
 */
#include <QByteArrayList>
#include <QtTest>

#include "LuCommandLine.h"
#include "util/LuSettings.h"

class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void completesArguments_data();
    void completesArguments();
};

void TestCommandLine::completesArguments_data()
{
    QTest::addColumn<QByteArrayList>("args");
    QTest::addColumn<QByteArrayList>("expected");
    QTest::addColumn<QString>("iniPath");

    QTest::newRow("none") << QByteArrayList{"Tavero"} << QByteArrayList{"Tavero", "-qws", "-nomouse"}
                          << QStringLiteral("/tmp/Tavero.ini");
    QTest::newRow("qws given") << QByteArrayList{"Tavero", "-qws"} << QByteArrayList{"Tavero", "-qws", "-nomouse"}
                               << QStringLiteral("/tmp/Tavero.ini");
    // Arguments already given keep their place and the missing ones go to the end, hence
    // "-nomouse" before "-qws" here.
    QTest::newRow("nomouse given") << QByteArrayList{"Tavero", "-nomouse"}
                                   << QByteArrayList{"Tavero", "-nomouse", "-qws"} << QStringLiteral("/tmp/Tavero.ini");
    QTest::newRow("both given") << QByteArrayList{"Tavero", "-nomouse", "-qws"}
                                << QByteArrayList{"Tavero", "-nomouse", "-qws"} << QStringLiteral("/tmp/Tavero.ini");
    QTest::newRow("settings dir") << QByteArrayList{"Tavero", "-P/etc/panel"}
                                  << QByteArrayList{"Tavero", "-P/etc/panel", "-qws", "-nomouse"}
                                  << QStringLiteral("/etc/panel/Tavero.ini");
    QTest::newRow("-P alone") << QByteArrayList{"Tavero", "-P"} << QByteArrayList{"Tavero", "-P", "-qws", "-nomouse"}
                              << QStringLiteral("/tmp/Tavero.ini");
    QTest::newRow("first -P wins") << QByteArrayList{"Tavero", "-P/a", "-qws", "-P/b"}
                                   << QByteArrayList{"Tavero", "-P/a", "-qws", "-P/b", "-nomouse"}
                                   << QStringLiteral("/a/Tavero.ini");
    // The scan starts at index 0, so even a program name that begins with "-P" sets the directory.
    QTest::newRow("program name") << QByteArrayList{"-P/x"} << QByteArrayList{"-P/x", "-qws", "-nomouse"}
                                  << QStringLiteral("/x/Tavero.ini");
    QTest::newRow("not a flag") << QByteArrayList{"Tavero", "-qwsx", "x-P/y"}
                                << QByteArrayList{"Tavero", "-qwsx", "x-P/y", "-qws", "-nomouse"}
                                << QStringLiteral("/tmp/Tavero.ini");
}

void TestCommandLine::completesArguments()
{
    QFETCH(QByteArrayList, args);
    QFETCH(QByteArrayList, expected);
    QFETCH(QString, iniPath);

    const QString before = strGetIniPath();
    setIniPath(QString());
    // A copy with its own life: argv points into these arrays, and so may the returned vector, so
    // storage must outlive the last use of out.
    QByteArrayList storage = args;
    QList<char*> argv;
    for (QByteArray& a : storage)
        argv.append(a.data());
    const std::vector<char*> out = vecCompleteArguments(int(argv.size()), argv.data());
    const QString after = strGetIniPath();
    // The getter gives the full file path while the setter takes a directory, so the 11 characters
    // of "/Tavero.ini" come off. Done before the comparisons, because a failing QCOMPARE leaves
    // the function at once.
    setIniPath(before.chopped(int(qstrlen("/Tavero.ini"))));

    // One entry more than the strings: the null pointer that ends an argv array.
    QCOMPARE(int(out.size()), int(expected.size()) + 1);
    QCOMPARE(out.back(), nullptr);
    QByteArrayList got;
    for (size_t i = 0; i + 1 < out.size(); ++i)
        got.append(QByteArray(out[i]));
    QCOMPARE(got, expected);
    QCOMPARE(after, iniPath);
}

int runCommandLineTests(int argc, char** argv)
{
    TestCommandLine t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_commandline.moc"
