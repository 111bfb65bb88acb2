/*
 * Runs the file browser page against real temporary folders and checks what it lists, what it
 * writes when a file is chosen and that it never leads out of its root folder. Tree builds the
 * folders and links, and BrowserFixture registers a parent page, the browser and a child page at
 * the master. A test opens the browser through its parent, moves with rotate events and chooses
 * with a knob release. Chosen files arrive at the master as writes to key 12302, their folder
 * under 12303.
 */
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "mvc/LuFunctionFamilies.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/msg/LuMessageMVC.h"
#include "mvc/sub/LuFileBrowserSubController.h"
#include "mvc/sub/SubTestMaster.h"
#include "support/LogCapture.h"
#include "support/SettingsFolder.h"

namespace {
enum : int { cParentKey = 1, cBrowserKey = 2, cChildKey = 3 };

// Empty files are enough, as the tests compare names and paths only.
void touch(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// A child page of the browser, to leave the browser and come back to it.
class ChildPage : public QLuBasicSubController
{
public:
    // Names the browser as the page to go back to, which is why resumeSubController() returns
    // cBrowserKey once this page is left.
    explicit ChildPage(QObject* master)
        : QLuBasicSubController(master, cBrowserKey, -1)
    { }
    enView_t enGetView() const override { return enView_t(30); }
};

// base/card is the root; base/card2 and base/outside lie beside it.
class Tree
{
public:
    Tree()
    {
        const QString base = m_dir.path();
        QDir(base).mkpath(QStringLiteral("card/Fotos"));
        QDir(base).mkpath(QStringLiteral("card/big"));
        QDir(base).mkpath(QStringLiteral("card/leer"));
        QDir(base).mkpath(QStringLiteral("card2"));
        QDir(base).mkpath(QStringLiteral("outside"));
        QDir(base).mkpath(QStringLiteral("empty"));
        QDir(base).mkpath(QStringLiteral("onlyfolder/sub"));
        // Covers the filter: suffixes in capitals count, x.y.png is listed as "x", and c.txt and
        // the hidden file appear in neither kind of listing.
        for (const char* name : {"a.png", "b.JPG", "c.txt", "x.y.png", ".hidden.png", "d.pid", "E.PID"})
            touch(root() + QLatin1Char('/') + QLatin1String(name));
        touch(root() + QStringLiteral("/Fotos/pic.bmp"));
        // The numbers are padded to three digits, f000 to f299, so alphabetical order is also
        // numerical order.
        for (int i = 0; i < 300; ++i)
            touch(root() + QStringLiteral("/big/f%1.png").arg(i, 3, 10, QLatin1Char('0')));
        touch(base + QStringLiteral("/outside/secret.png"));
        // card2 begins with the same text as the root card. A plain comparison of path beginnings
        // without the separator would take it for a part of the root.
        touch(base + QStringLiteral("/card2/other.png"));
        // Two file links and one folder link lead out of the root and must not be offered; link_in
        // points to a file inside and must be.
        QFile::link(base + QStringLiteral("/outside/secret.png"), root() + QStringLiteral("/link_out.png"));
        QFile::link(base + QStringLiteral("/card2/other.png"), root() + QStringLiteral("/link_sibling.png"));
        QFile::link(root() + QStringLiteral("/a.png"), root() + QStringLiteral("/link_in.png"));
        QFile::link(base + QStringLiteral("/outside"), root() + QStringLiteral("/linkdir"));
    }
    QString base() const { return m_dir.path(); }
    QString root() const { return m_dir.path() + QStringLiteral("/card"); }

private:
    // Deletes the whole tree with this object. The tests declare the Tree before the fixture, so
    // the fixture is gone first.
    QTemporaryDir m_dir;
};

struct BrowserFixture : SubTestFixture
{
    explicit BrowserFixture(const QString& rootPath, int kind = QLuDateibrowserSubController::enFileKindPicture)
    {
        // The pages are created with the master as their parent object and are not deleted here.
        pParent = new QLuBasicGenericListSubController(&master(), -1, -1);
        // cParentKey is the page the browser leaves to. 700 is the base of its keys at the master:
        // 700 itself holds the name shown under 18042, and 702 tells whether choosing a file also
        // closes the browser.
        pBrowser = new QLuDateibrowserSubController(&master(), cParentKey, kind, rootPath, 700);
        pChild = new ChildPage(&master());
        QVERIFY(master().registerSubController(cParentKey, pParent));
        QVERIFY(master().registerSubController(cBrowserKey, pBrowser));
        QVERIFY(master().registerSubController(cChildKey, pChild));
        // 12304 holds the folder to start in, by default the root itself.
        master().m_values.insert(12304, rootPath);
        master().m_values.insert(702, false);
    }
    // Opens the browser from its parent page.
    void open()
    {
        // The parent is activated first, so that leaving the browser has a page to return to.
        QVERIFY(master().activateSubController(cParentKey, false));
        QVERIFY(master().activateSubController(cBrowserKey, false));
    }
    // Returns at most the first five rows, as the window shows no more. Longer lists are read by
    // moving the cursor, as in listsRoot().
    QStringList rows()
    {
        QStringList result;
        QVariant v;
        const int count = master().value(19031, v, cNoSelector, true).toInt();
        QList<ZeileStr> all;
        // The view sees five lines at a time; read every row through the window.
        for (int i = 0; i < count; ++i)
            result << QString();
        QVariant row;
        // Window lines count from 1, the result from 0.
        for (int line = 1; line <= 5 && line <= count; ++line) {
            master().value(16401, row, line, true);
            result[line - 1] = row.value<ZeileStr>().getText();
        }
        return result.mid(0, qMin(count, 5));
    }
    // Moves the cursor to an entry and releases the knob.
    void choose(int entry)
    {
        while (pBrowser->iGetCurrentEntry() < entry)
            send(QLuEvent::EV_GuiOperationRotateRight);
        while (pBrowser->iGetCurrentEntry() > entry)
            send(QLuEvent::EV_GuiOperationRotateLeft);
        QVERIFY(send(QLuEvent::EV_GuiOperationReleaseKnob));
    }

    QLuBasicGenericListSubController* pParent = nullptr;
    QLuDateibrowserSubController* pBrowser = nullptr;
    ChildPage* pChild = nullptr;
};
}

class TestFileBrowserSub : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { LogCapture::install(); }

    void listsRoot_data();
    void listsRoot();
    void rowIcons();
    void upRowOnlyBelowRoot();
    void chooseFileStaysOpen();
    void chooseFileLeaves();
    void startFolder_data();
    void startFolder();
    void largeFolder();
    void nothingOutsideRootOffered();
    void missingRootLeavesOnce_data();
    void missingRootLeavesOnce();
    void releaseWithoutEntries();
    void menuLeaves();
    void resumeKeepsListing();
    void titleAndView();
    // Last: it moves the settings to a folder of its own.
    void missingCardMessage_data();
    void missingCardMessage();
};

void TestFileBrowserSub::listsRoot_data()
{
    // Folders come before files, both sorted without regard to case and files shown without
    // suffix. That gives big, Fotos, leer, then the files. linkdir is missing because it leads out
    // of the root.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("pictures") << int(QLuDateibrowserSubController::enFileKindPicture)
                              << QStringList({"big", "Fotos", "leer", "a", "b", "link_in", "x"});
    QTest::newRow("pid files") << int(QLuDateibrowserSubController::enFileKindPid)
                               << QStringList({"big", "Fotos", "leer", "d", "E"});
}

void TestFileBrowserSub::listsRoot()
{
    QFETCH(int, kind);
    QFETCH(QStringList, expected);
    Tree tree;
    BrowserFixture f(tree.root(), kind);
    f.open();
    QCOMPARE(f.master().pGetActiveSubController(), f.pBrowser);
    QStringList names;
    // All rows, walking the cursor through the list.
    for (int i = 0; i < f.pBrowser->iGetEntryCount(); ++i) {
        QVariant v;
        f.master().value(16401, v, f.pBrowser->iGetFocusLine(), true);
        names << v.value<ZeileStr>().getText();
        f.send(QLuEvent::EV_GuiOperationRotateRight);
    }
    QCOMPARE(names, expected);
}

void TestFileBrowserSub::rowIcons()
{
    Tree tree;
    BrowserFixture f(tree.root());
    f.open();
    QVariant v;
    f.master().value(16401, v, 1, true);
    const ZeileStr folder = v.value<ZeileStr>();
    QCOMPARE(folder.m_enPix, enPixListFolder);
    QCOMPARE(folder.m_enSize, 20);
    f.master().value(16401, v, 4, true);
    QCOMPARE(v.value<ZeileStr>().m_enPix, enPixListFile);
    QCOMPARE(v.value<ZeileStr>().getText(), QStringLiteral("a"));
}

void TestFileBrowserSub::upRowOnlyBelowRoot()
{
    Tree tree;
    BrowserFixture f(tree.root());
    f.open();
    // Entry 1 of the root is Fotos, after big.
    f.choose(1);
    // The browser reports resolved paths. The temporary folder may itself be reached through a
    // link, so the expected path has to be resolved too.
    QCOMPARE(f.pBrowser->strGetCurrentPath(), QFileInfo(tree.root() + QStringLiteral("/Fotos")).canonicalFilePath());
    QCOMPARE(f.rows(), QStringList({"Aufwärts", "pic"}));
    QVariant v;
    f.master().value(16401, v, 1, true);
    QCOMPARE(v.value<ZeileStr>().m_enPix, enPixListUp);
    // After entering a folder the cursor stands on the up row, so choose(0) only has to release
    // the knob.
    QCOMPARE(f.pBrowser->iGetCurrentEntry(), 0);
    f.choose(0);
    QCOMPARE(f.pBrowser->strGetCurrentPath(), QFileInfo(tree.root()).canonicalFilePath());
    QCOMPARE(f.rows().first(), QStringLiteral("big"));
    QCOMPARE(f.pBrowser->iGetEntryCount(), 7);
    // Changing folders is no choice: nothing is written to the master.
    QVERIFY(f.master().m_writes.isEmpty());
}

void TestFileBrowserSub::chooseFileStaysOpen()
{
    Tree tree;
    BrowserFixture f(tree.root());
    f.open();
    // Entry 4 is b.JPG, after three folders and a.png. The first choice moves the cursor there;
    // with the trace cleared, the second one shows that the browser is still usable and what
    // exactly one choice writes.
    f.choose(4);
    f.master().m_trace.clear();
    f.choose(4);
    const QString canonicalRoot = QFileInfo(tree.root()).canonicalFilePath();
    const QString file = canonicalRoot + QStringLiteral("/b.JPG");
    // The folder is written before the file, both without a selector, which the trace shows as -1.
    QCOMPARE(f.master().m_trace,
             QStringList({QStringLiteral("set 12303=%1 (-1)").arg(canonicalRoot),
                          QStringLiteral("set 12302=%1 (-1)").arg(file)}));
    QCOMPARE(f.pBrowser->strGetChosenFile(), file);
    QCOMPARE(f.master().pGetActiveSubController(), f.pBrowser);
    QCOMPARE(f.pBrowser->iGetCurrentEntry(), 4);
}

void TestFileBrowserSub::chooseFileLeaves()
{
    Tree tree;
    BrowserFixture f(tree.root());
    // Set before opening; this one value makes the difference to chooseFileStaysOpen().
    f.master().m_values.insert(702, true);
    f.open();
    f.choose(3);
    QCOMPARE(f.master().writesOf(12302).size(), 1);
    QCOMPARE(f.master().pGetActiveSubController(), f.pParent);
    // The browser's leave does not refresh the title line.
    QCOMPARE(f.titleRefreshes(), 0);
}

// Paths are relative to the base folder. A start folder is taken only if it exists and, once
// resolved, lies within the root; otherwise the browser opens the root. "card/Fotos/../.."
// resolves to the base folder itself, and linkdir lies in the root by name but points outside.
void TestFileBrowserSub::startFolder_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("expected");
    QTest::newRow("below the root") << "card/Fotos"
                                    << "card/Fotos";
    QTest::newRow("missing") << "card/fehlt"
                             << "card";
    QTest::newRow("outside") << "outside"
                             << "card";
    QTest::newRow("beside, same prefix") << "card2"
                                         << "card";
    QTest::newRow("climbing out") << "card/Fotos/../.."
                                  << "card";
    QTest::newRow("through a link") << "card/linkdir"
                                    << "card";
    QTest::newRow("empty") << ""
                           << "card";
}

void TestFileBrowserSub::startFolder()
{
    QFETCH(QString, start);
    QFETCH(QString, expected);
    Tree tree;
    BrowserFixture f(tree.root());
    // An empty start stays empty. With the base folder put before it, the row would only test
    // another folder outside the root.
    f.master().m_values.insert(12304, start.isEmpty() ? QString() : tree.base() + QLatin1Char('/') + start);
    f.open();
    QCOMPARE(f.master().pGetActiveSubController(), f.pBrowser);
    QCOMPARE(f.pBrowser->strGetCurrentPath(), QFileInfo(tree.base() + QLatin1Char('/') + expected).canonicalFilePath());
}

void TestFileBrowserSub::largeFolder()
{
    Tree tree;
    BrowserFixture f(tree.root());
    f.open();
    f.choose(0);
    // 300 files and the up row.
    QCOMPARE(f.pBrowser->iGetEntryCount(), 301);
    // Entry 281 is the file f280 behind the up row.
    f.choose(281);
    QCOMPARE(f.pBrowser->iGetCurrentEntry(), 281);
    // The window moved just far enough: 281 - 277 = 4, so the cursor stands on the last of the
    // five lines.
    QCOMPARE(f.pBrowser->iGetWindowOffset(), 277);
    QCOMPARE(QFileInfo(f.pBrowser->strGetChosenFile()).fileName(), QStringLiteral("f280.png"));
    QVariant v;
    QCOMPARE(f.master().value(18066, v, cNoSelector, true).toInt(), 281);
    f.master().value(16401, v, f.pBrowser->iGetFocusLine(), true);
    QCOMPARE(v.value<ZeileStr>().getText(), QStringLiteral("f280"));
    // The last file can be reached.
    f.choose(300);
    QCOMPARE(QFileInfo(f.pBrowser->strGetChosenFile()).fileName(), QStringLiteral("f299.png"));
}

void TestFileBrowserSub::nothingOutsideRootOffered()
{
    Tree tree;
    BrowserFixture f(tree.root());
    // The browser has to stay open after each choice, or the walk would end at the first file.
    f.master().m_values.insert(702, false);
    f.open();
    const QString canonicalRoot = QFileInfo(tree.root()).canonicalFilePath();
    // Every file of every reachable folder is chosen once.
    QStringList folders({canonicalRoot});
    QStringList chosen;
    while (!folders.isEmpty()) {
        const QString folder = folders.takeFirst();
        QVERIFY(f.pBrowser->changeDirectory(folder));
        const int count = f.pBrowser->iGetEntryCount();
        for (int i = 0; i < count; ++i) {
            f.choose(i);
            // A changed path means the row was a folder or the up row; otherwise it was a file and
            // is recorded.
            if (f.pBrowser->strGetCurrentPath() != folder) {
                const QString entered = f.pBrowser->strGetCurrentPath();
                // The separator is part of the comparison, so a path in card2 would not pass as
                // one in card.
                QVERIFY2(entered == canonicalRoot || entered.startsWith(canonicalRoot + QLatin1Char('/')),
                         qPrintable(entered));
                // Below the root, row 0 is the up row and leads to a folder already visited;
                // queuing it would keep the walk going for ever. At the root, row 0 is a real
                // folder.
                if (i > 0 || folder == canonicalRoot)
                    folders << entered;
                // Back to the folder being walked, so that the next i counts in the same listing.
                QVERIFY(f.pBrowser->changeDirectory(folder));
            } else if (!f.pBrowser->strGetChosenFile().isEmpty()) {
                chosen << f.pBrowser->strGetChosenFile();
            }
        }
    }
    // Guards against a walk that found nothing to check. The tree offers 305 files: 300 in big,
    // four at the root and one in Fotos.
    QVERIFY(chosen.size() > 300);
    for (const QString& file : std::as_const(chosen)) {
        const QString canonical = QFileInfo(file).canonicalFilePath();
        QVERIFY2(canonical.startsWith(canonicalRoot + QLatin1Char('/')), qPrintable(file));
    }
    // Folders outside the root are refused, the listing stays.
    const QString before = f.pBrowser->strGetCurrentPath();
    // Four ways out: a folder elsewhere, one with the same beginning of its name, a link inside
    // the root and a climb with "..".
    QVERIFY(!f.pBrowser->changeDirectory(tree.base() + QStringLiteral("/outside")));
    QVERIFY(!f.pBrowser->changeDirectory(tree.base() + QStringLiteral("/card2")));
    QVERIFY(!f.pBrowser->changeDirectory(tree.root() + QStringLiteral("/linkdir")));
    QVERIFY(!f.pBrowser->changeDirectory(tree.root() + QStringLiteral("/..")));
    QCOMPARE(f.pBrowser->strGetCurrentPath(), before);
}

void TestFileBrowserSub::missingRootLeavesOnce_data()
{
    // Without anything to list at the root the browser goes back to its parent while it is being
    // opened. An existing start folder does not help if the root is missing, as it lies outside
    // it.
    QTest::addColumn<QString>("rootName");
    QTest::addColumn<QString>("start");
    QTest::newRow("missing root") << "nocard"
                                  << "nocard";
    QTest::newRow("missing root, start elsewhere") << "nocard"
                                                   << "outside";
    QTest::newRow("empty root") << "empty"
                                << "empty";
    QTest::newRow("root with a folder only") << "onlyfolder"
                                             << "onlyfolder";
}

void TestFileBrowserSub::missingRootLeavesOnce()
{
    QFETCH(QString, rootName);
    QFETCH(QString, start);
    Tree tree;
    const QString root = tree.base() + QLatin1Char('/') + rootName;
    BrowserFixture f(root);
    f.master().m_values.insert(12304, tree.base() + QLatin1Char('/') + start);
    // open() succeeds in every row, even when the browser has already left again by the time it
    // returns.
    f.open();
    if (rootName == QStringLiteral("onlyfolder")) {
        // An empty folder at the root is still something to show.
        QCOMPARE(f.master().pGetActiveSubController(), f.pBrowser);
        return;
    }
    QCOMPARE(f.master().pGetActiveSubController(), f.pParent);
}

void TestFileBrowserSub::missingCardMessage_data()
{
    QTest::addColumn<QString>("rootName");
    QTest::addColumn<int>("messages");
    QTest::newRow("empty root") << "empty" << 1;
    QTest::newRow("missing root") << "nocard" << 1;
    QTest::newRow("root with files") << "card" << 0;
}

void TestFileBrowserSub::missingCardMessage()
{
    QFETCH(QString, rootName);
    QFETCH(int, messages);
    // Declared first, so the settings folder still exists while the handler and the fixture are
    // being destroyed.
    QTemporaryDir settings;
    useSettingsFolder(settings.path());
    Tree tree;
    registerFunctionFamilies();
    // The handler and its message definitions have to be ready before the browser opens, since the
    // message about the missing card is expected during open().
    QLuModelHandler handler(nullptr);
    QLuMessageDefModel::defineStdMessages(&handler);
    QLuMessageDefModel* pDef = handler.pGetMessageDefModel(QLuMsg::enMsgTypeMissingSdCard);
    QVERIFY(pDef);
    {
        // The inner block ends the fixture with its pages before the handler goes. The messages
        // are counted while the browser's master still exists.
        BrowserFixture f(tree.base() + QLatin1Char('/') + rootName);
        f.open();
        QCOMPARE(int(pDef->messages().size()), messages);
    }
}

// The browser is never opened here, so its list is empty. As it is not the active page either, the
// event is handed to it directly and not through the master. It is still taken, with one warning
// in the log and no write.
void TestFileBrowserSub::releaseWithoutEntries()
{
    Tree tree;
    BrowserFixture f(tree.root());
    const qint64 mark = LogCapture::mark();
    QLuEvent release(QLuEvent::EV_GuiOperationReleaseKnob);
    QVERIFY(f.pBrowser->doCustomLuEvent(&release));
    QCOMPARE(LogCapture::count(mark, enLogItemController, enLogModeWarning, QStringLiteral("Keine Dateien vorhanden")),
             1);
    QVERIFY(f.master().m_writes.isEmpty());
}

void TestFileBrowserSub::menuLeaves()
{
    Tree tree;
    BrowserFixture f(tree.root());
    f.open();
    // Goes into Fotos first: the menu event closes the browser from a subfolder too, instead of
    // going up one folder.
    f.choose(1);
    QVERIFY(f.send(QLuEvent::EV_GuiOperationReleaseMenu));
    QCOMPARE(f.master().pGetActiveSubController(), f.pParent);
    QCOMPARE(f.titleRefreshes(), 0);
    // Presses go to the master.
    f.open();
    f.send(QLuEvent::EV_GuiOperationPressKnob);
    // 1302 is the press of the knob. The list is never cleared, so it also shows that the earlier
    // turns and releases were used by the browser and not passed on.
    QCOMPARE(f.master().m_events, QList<int>({1302}));
}

void TestFileBrowserSub::resumeKeepsListing()
{
    Tree tree;
    BrowserFixture f(tree.root());
    f.open();
    f.choose(1);
    // Moves from the up row to "pic", so that a kept cursor can be told from a fresh one at 0.
    f.send(QLuEvent::EV_GuiOperationRotateRight);
    QVERIFY(f.master().activateSubController(cChildKey, false));
    // Coming back from the child page keeps folder and cursor, unlike an activation through
    // open(), which begins at the start folder again.
    QCOMPARE(f.master().resumeSubController(), cBrowserKey);
    QCOMPARE(f.master().pGetActiveSubController(), f.pBrowser);
    QCOMPARE(f.pBrowser->strGetCurrentPath(), QFileInfo(tree.root() + QStringLiteral("/Fotos")).canonicalFilePath());
    QCOMPARE(f.pBrowser->iGetCurrentEntry(), 1);
    // Opening it again starts anew in the start folder.
    f.open();
    QCOMPARE(f.pBrowser->strGetCurrentPath(), QFileInfo(tree.root()).canonicalFilePath());
    QCOMPARE(f.pBrowser->iGetCurrentEntry(), 0);
}

void TestFileBrowserSub::titleAndView()
{
    Tree tree;
    BrowserFixture f(tree.root());
    // The master's value under 700 becomes the answer to 18042, while the page answers 100 and 150
    // with a text of its own.
    f.master().m_values.insert(700, QStringLiteral("Inbetriebnahme"));
    f.open();
    QVariant v;
    QCOMPARE(f.master().value(100, v, cNoSelector, true).toString(), QStringLiteral("Dateibrowser"));
    QCOMPARE(f.master().value(150, v, cNoSelector, true).toString(), QStringLiteral("Dateibrowser"));
    QCOMPARE(f.master().value(18042, v, cNoSelector, true).toString(), QStringLiteral("Inbetriebnahme"));
    QCOMPARE(f.pBrowser->enGetView(), enViewGenericList);
    QVERIFY(!f.master().boIsInSubState());
}

QTEST_MAIN(TestFileBrowserSub)
#include "tst_filebrowsersub.moc"
