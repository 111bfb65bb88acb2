// The pictures of docs/views are what the program draws now: the view tests have drawn them
// into their folders under the build folder's views/ (TAVERO_DRAWN_DIR) in this run, and each
// committed picture must be one of them, pixel for pixel, at the size of an area in which the
// program shows a view. Every picture is named by a page of the documentation, and every
// picture a page names is there. Each check fails with the names of all the pictures it found
// wrong.
#include <algorithm>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include "DocPages.h"
#include "support/PanelAreas.h"
#include "util/LuSettings.h"

namespace {
const QString cSourceDir = QStringLiteral(TAVERO_SOURCE_DIR);
const QString cDrawnDir = QStringLiteral(TAVERO_DRAWN_DIR);

QStringList pictures(const QString& dir)
{
    return QDir(dir).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
}

// The pictures the view tests drew, each in the folder of the test that drew it: name -> the
// folders. Only the folders of the tests that draw pictures now count.
QMap<QString, QStringList> drawnPictures()
{
    QMap<QString, QStringList> drawn;
    for (const QString& test : QStringLiteral(TAVERO_VIEW_TESTS).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString dir = QDir(cDrawnDir).filePath(test);
        for (const QString& name : pictures(dir))
            drawn[name] << dir;
    }
    return drawn;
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
        QVERIFY2(!drawnPictures().isEmpty(), qPrintable(QStringLiteral("no pictures drawn in ") + cDrawnDir));
        // The areas as the program lays them out with the built-in settings, not with a
        // settings file that this machine happens to have.
        QVERIFY(m_settings.isValid());
        setIniPath(m_settings.path());
        resetIniSettings();
    }

    // Drawn now as committed: a picture that changed is drawn again with scripts/draw-views.sh.
    void committedPicturesAreDrawnAsTheyStand()
    {
        QStringList wrong;
        const QMap<QString, QStringList> drawn = drawnPictures();
        for (const QString& name : pictures(committedDir())) {
            if (!drawn.contains(name)) {
                wrong << name + QStringLiteral(": drawn by no test");
                continue;
            }
            const QImage committed = QImage(QDir(committedDir()).filePath(name)).convertToFormat(QImage::Format_ARGB32);
            const QImage now =
                QImage(QDir(drawn.value(name).first()).filePath(name)).convertToFormat(QImage::Format_ARGB32);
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
        const QMap<QString, QStringList> drawn = drawnPictures();
        for (auto it = drawn.cbegin(); it != drawn.cend(); ++it)
            if (!QFile::exists(QDir(committedDir()).filePath(it.key())))
                missing << it.key();
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("drawn, not in docs/views:") + listed(missing)));
    }

    // One name, one screen: of two tests that draw a picture of the same name, one would
    // stand in docs/views for the other.
    void eachPictureIsDrawnByOneTest()
    {
        QStringList twice;
        const QMap<QString, QStringList> drawn = drawnPictures();
        for (auto it = drawn.cbegin(); it != drawn.cend(); ++it)
            if (it.value().size() > 1)
                twice << it.key() + QStringLiteral(" (") + it.value().join(QStringLiteral(", ")) + QLatin1Char(')');
        QVERIFY2(twice.isEmpty(), qPrintable(QStringLiteral("drawn by more than one test:") + listed(twice)));
    }

    // Each picture shows a view as large as the area the program gives it: the screen, the
    // status or the title line, the function area, the main menu or its selected entry, the
    // dialog area, a message or a list's entry, at stretch factor 1 or 2. A view drawn at
    // any other size lays itself out as it never does on the panel.
    void picturesHaveTheSizeOfAnArea()
    {
        const QList<sPanelAreaSize_t> areas = panelAreaSizes();
        QStringList wrong;
        for (const QString& name : pictures(committedDir())) {
            const QSize size = QImageReader(QDir(committedDir()).filePath(name)).size();
            if (std::none_of(areas.cbegin(), areas.cend(),
                             [&size](const sPanelAreaSize_t& a) { return a.size == size; }))
                wrong << name + QStringLiteral(": %1 x %2").arg(size.width()).arg(size.height());
        }
        if (!wrong.isEmpty())
            for (const sPanelAreaSize_t& area : areas)
                qWarning("area %s: %d x %d", qPrintable(area.name), area.size.width(), area.size.height());
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("at the size of no area of the panel:") + listed(wrong)));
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

private:
    QTemporaryDir m_settings;
};

QTEST_MAIN(tst_docviews)
#include "tst_docviews.moc"
