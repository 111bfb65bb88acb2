// The pictures of docs/views are what the program draws now: the view tests have drawn them
// into the build folder (TAVERO_DRAWN_DIR) in this run, and each committed picture must be
// one of them, pixel for pixel. Every picture is named by a page of the documentation, and
// every picture a page names is there. Each check fails with the names of all the pictures
// it found wrong.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include "DocPages.h"

namespace {
const QString cSourceDir = QStringLiteral(TAVERO_SOURCE_DIR);
const QString cDrawnDir = QStringLiteral(TAVERO_DRAWN_DIR);

QStringList pictures(const QString& dir)
{
    return QDir(dir).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
}

QString committedDir()
{
    return cSourceDir + QStringLiteral("/docs/views");
}

// The pictures of docs/views that a page names, with the pages that name them.
QHash<QString, QStringList> namedPictures()
{
    static const QRegularExpression s_link(QStringLiteral("views/([A-Za-z0-9._-]+\\.png)"));
    QHash<QString, QStringList> named;
    for (const QString& path : docPages(cSourceDir)) {
        QFile page(path);
        if (!page.open(QIODevice::ReadOnly)) {
            qWarning("cannot read %s", qPrintable(path));
            continue;
        }
        const QString text = QString::fromUtf8(page.readAll());
        for (auto it = s_link.globalMatch(text); it.hasNext();)
            named[it.next().captured(1)] << QFileInfo(path).fileName();
    }
    return named;
}

// The names one by one into the test's output (a failure's message is cut short), and how
// many they are for the failure.
QString listed(const QStringList& names)
{
    for (const QString& name : names)
        qWarning("  %s", qPrintable(name));
    return QStringLiteral(" %1, listed above").arg(names.size());
}
} // namespace

class tst_docviews : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(!pictures(cDrawnDir).isEmpty(), qPrintable(QStringLiteral("no pictures drawn in ") + cDrawnDir));
    }

    // Drawn now as committed: a picture that changed is drawn again with scripts/draw-views.sh.
    void committedPicturesAreDrawnAsTheyStand()
    {
        QStringList wrong;
        const QStringList drawnList = pictures(cDrawnDir);
        const QSet<QString> drawn(drawnList.cbegin(), drawnList.cend());
        for (const QString& name : pictures(committedDir())) {
            if (!drawn.contains(name)) {
                wrong << name + QStringLiteral(": drawn by no test");
                continue;
            }
            const QImage committed = QImage(QDir(committedDir()).filePath(name)).convertToFormat(QImage::Format_ARGB32);
            const QImage now = QImage(QDir(cDrawnDir).filePath(name)).convertToFormat(QImage::Format_ARGB32);
            if (committed.isNull())
                wrong << name + QStringLiteral(": committed file cannot be read");
            else if (committed.size() != now.size())
                wrong << name
                        + QStringLiteral(": drawn at %1 x %2, committed at %3 x %4")
                              .arg(now.width())
                              .arg(now.height())
                              .arg(committed.width())
                              .arg(committed.height());
            else if (committed != now)
                wrong << name + QStringLiteral(": differs from what the program draws");
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("not as the program draws them:") + listed(wrong)));
    }

    // What a test draws for the documentation is committed too.
    void drawnPicturesAreCommitted()
    {
        QStringList missing;
        for (const QString& name : pictures(cDrawnDir))
            if (!QFile::exists(QDir(committedDir()).filePath(name)))
                missing << name;
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("drawn, not in docs/views:") + listed(missing)));
    }

    void everyPictureIsNamedByAPage()
    {
        const QHash<QString, QStringList> named = namedPictures();
        QStringList unnamed;
        for (const QString& name : pictures(committedDir()))
            if (!named.contains(name))
                unnamed << name;
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("named by no page:") + listed(unnamed)));
    }

    void everyNamedPictureIsThere()
    {
        const QHash<QString, QStringList> named = namedPictures();
        QStringList missing;
        for (auto it = named.cbegin(); it != named.cend(); ++it)
            if (!QFile::exists(QDir(committedDir()).filePath(it.key())))
                missing << it.key() + QStringLiteral(" (") + it.value().join(QStringLiteral(", ")) + QLatin1Char(')');
        missing.sort();
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("named, not in docs/views:") + listed(missing)));
    }
};

QTEST_MAIN(tst_docviews)
#include "tst_docviews.moc"
