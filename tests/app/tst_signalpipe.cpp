/*
 * Compares the errno texts of QLuSignalPipe with those of strerror, then makes sure that success
 * and seven common errors have a text at all. The second test is needed because the first passes
 * over values for which the table gives null.
 */
#include <QtTest>

#include <cerrno>
#include <cstring>

#include "LuSignalPipe.h"

// The fatal signals' record words errno from its own table; it must say what the system says.
class TestSignalPipe : public QObject
{
    Q_OBJECT
private slots:
    void errnoTextsAreTheSystems();
    void commonValuesHaveTexts_data();
    void commonValuesHaveTexts();
};

void TestSignalPipe::errnoTextsAreTheSystems()
{
    // Starts at -1 and runs to 199, so values outside the table are asked for too; null is an
    // accepted answer for them.
    for (int err = -1; err < 200; ++err) {
        if (const char* pszText = QLuSignalPipe::pszErrnoText(err))
            QCOMPARE(QByteArray(pszText), QByteArray(std::strerror(err)));
    }
}

void TestSignalPipe::commonValuesHaveTexts_data()
{
    QTest::addColumn<int>("err");
    QTest::newRow("none") << 0;
    QTest::newRow("EINTR") << int(EINTR);
    QTest::newRow("EAGAIN") << int(EAGAIN);
    QTest::newRow("ENOENT") << int(ENOENT);
    QTest::newRow("EBADF") << int(EBADF);
    QTest::newRow("EINVAL") << int(EINVAL);
    QTest::newRow("EPIPE") << int(EPIPE);
    QTest::newRow("ETIMEDOUT") << int(ETIMEDOUT);
}

void TestSignalPipe::commonValuesHaveTexts()
{
    QFETCH(int, err);
    QVERIFY(QLuSignalPipe::pszErrnoText(err) != nullptr);
}

QTEST_GUILESS_MAIN(TestSignalPipe)
#include "tst_signalpipe.moc"
