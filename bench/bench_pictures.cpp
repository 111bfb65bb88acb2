// The screen saver's pictures, measured in the application object of this process: how long
// the reader thread takes to read, shrink and prepare an 800 x 600 picture for the 320 x 240
// picture view, and how long a knob turn from the bus access unit peer takes to repaint the
// main menu, with the reader idle and while it decodes large pictures one after the other
// (the knob must react at once meanwhile). Logging as the program does by default (system
// records only). Prints figures; asserts nothing.
#include <QEvent>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "LuApplication.h"
#include "app/InProcessApp.h"
#include "mvc/handler/LuModelHandler.h"
#include "mvc/handler/LuViewHandler.h"
#include "mvc/system/LuImgReaderThread.h"
#include "mvc/view/LuBasicView.h"
#include "qtx/LuTimerDateTime.h"
#include "support/BauTestPeer.h"
#include "support/BusySpin.h"

namespace {
enum : int { cReadSamples = 30, cKnobSamples = 50, cWaitMs = 30000, cPaintWaitMs = 5000 };
const QSize cViewSize(320, 240);
// The loading message stays for the operation time-out after the run.
const qint64 cPastLoadingMessageMs = 25000;

QElapsedTimer s_Clock;

// A photograph's worth of detail, so that the codecs have work: gradients and noise.
QImage photo(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, w, h);
    sky.setColorAt(0, QColor(30, 80, 170));
    sky.setColorAt(1, QColor(250, 190, 120));
    p.fillRect(image.rect(), sky);
    p.end();
    quint32 v = 1;
    for (int y = 0; y < h; ++y) {
        QRgb* pRow = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            v = v * 1664525u + 1013904223u;
            const int d = int(v >> 28) - 8;
            pRow[x] = qRgb(qBound(0, qRed(pRow[x]) + d, 255), qBound(0, qGreen(pRow[x]) + d, 255),
                           qBound(0, qBlue(pRow[x]) + d, 255));
        }
    }
    return image;
}

void printFigures(const char* what, std::vector<double> ms, int lost)
{
    if (ms.empty()) {
        std::printf("%s: no sample (%d lost)\n", what, lost);
        return;
    }
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    std::printf("%s: median %.2f ms, p90 %.2f ms, max %.2f ms over %zu (%d lost)\n", what, ms[n / 2],
                ms[std::min(n - 1, n * 9 / 10)], ms.back(), n, lost);
}

// The reader as the system controller uses it: a request, then its signal in the GUI thread.
class Reader : public QObject
{
public:
    Reader()
        : m_pThread(new QLuImgReaderThread)
    {
        QObject::connect(m_pThread, &QLuImgReaderThread::sigImageReadReady, this, [this](const QImage& image) {
            m_Last = image;
            ++m_iDone;
        });
        QObject::connect(m_pThread, &QLuImgReaderThread::sigImageReadFailed, this, [this] { ++m_iDone; });
    }
    ~Reader() override { QLuReleasableThread::release(m_pThread); }

    // ms from the request to the picture in the GUI thread, -1 when it did not come.
    double readMs(const QString& file, bool dither, bool clip)
    {
        const int was = m_iDone;
        const qint64 start = s_Clock.nsecsElapsed();
        m_pThread->readImage(file, cViewSize, dither, clip);
        if (!boBusySpin([&] { return m_iDone > was; }, cWaitMs))
            return -1;
        return double(s_Clock.nsecsElapsed() - start) / 1e6;
    }

    QLuImgReaderThread* m_pThread;
    QImage m_Last;
    int m_iDone = 0;
};

void benchRead(const QString& dir)
{
    const QImage picture = photo(800, 600);
    struct Case
    {
        const char* what;
        const char* format;
        bool dither;
        bool clip;
    };
    const Case cases[] = {
        {"JPEG, shrunk, dithered", "JPG", true, false}, {"JPEG, shrunk, dithered and clipped", "JPG", true, true},
        {"JPEG, shrunk, clipped", "JPG", false, true},  {"JPEG, shrunk only", "JPG", false, false},
        {"PNG, shrunk, dithered", "PNG", true, false},  {"BMP, shrunk, dithered", "BMP", true, false},
    };
    Reader reader;
    for (const Case& c : cases) {
        const QString file = dir + QStringLiteral("/photo.") + QString::fromLatin1(c.format).toLower();
        picture.save(file, c.format, 90);
        reader.readMs(file, c.dither, c.clip);
        std::vector<double> ms;
        int lost = 0;
        for (int i = 0; i < cReadSamples; ++i) {
            const double t = reader.readMs(file, c.dither, c.clip);
            if (t < 0)
                ++lost;
            else
                ms.push_back(t);
        }
        printFigures(qPrintable(QStringLiteral("800x600 %1 to %2x%3, request -> picture in the GUI thread")
                                    .arg(QLatin1String(c.what))
                                    .arg(reader.m_Last.width())
                                    .arg(reader.m_Last.height())),
                     ms, lost);
    }
}

// Every paint of the main menu or its selected entry as it begins, with the names of all
// views painted.
class PaintWatch : public QObject
{
public:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Paint) {
            if (const auto* pView = qobject_cast<const QLuBasicView*>(pObject)) {
                if (qstrncmp(pView->pszGetViewName(), "Main", 4) == 0)
                    paints.push_back(s_Clock.nsecsElapsed());
                names.insert(QLatin1String(pView->pszGetViewName()));
            }
        }
        return false;
    }
    std::vector<qint64> paints;
    QSet<QString> names;
};

// Turns right and back, one step at a time; the time to the first paint of the main menu
// or of its selected entry.
void benchKnob(BauTestPeer& peer, const char* what, int samples = cKnobSamples)
{
    PaintWatch watch;
    qApp->installEventFilter(&watch);
    std::vector<double> ms;
    int lost = 0;
    for (int i = 0; i < samples; ++i) {
        watch.paints.clear();
        const qint64 start = s_Clock.nsecsElapsed();
        peer.sendWire(BauTestPeer::stuff(BauTestPeer::turnFrame(i % 2 == 0 ? 1 : -1)));
        if (boBusySpin([&] { return !watch.paints.empty(); }, cPaintWaitMs))
            ms.push_back(double(watch.paints.front() - start) / 1e6);
        else
            ++lost;
        peer.sendWire(BauTestPeer::stuff(BauTestPeer::turnFrame(0)));
        // The turn's animation ends before the next one.
        boBusySpin([] { return false; }, 300);
    }
    qApp->removeEventFilter(&watch);
    QStringList names = watch.names.values();
    names.sort();
    printFigures(
        qPrintable(QStringLiteral("%1 (views painted: %2)").arg(QLatin1String(what), names.join(QStringLiteral(", ")))),
        ms, lost);
}

int run(quint16 port, const QString& dir)
{
    if (QWidget* pRoot = pGetViewHandler()->pGetWidget(enViewRoot))
        pRoot->show();
    BauTestPeer peer;
    if (!peer.boConnect(port)) {
        std::printf("no connection to the program on port %u\n", unsigned(port));
        return 1;
    }
    peer.playStartup({{7, BauTestPeer::systemRecord()}});
    if (!boBusySpin([] { return pGetModelHandler()->boIsConfigRunning(); }, 60000)) {
        std::printf("the configuration did not run\n");
        return 1;
    }
    QLuTimerHandler::pGetTimerHandler()->advanceClock(cPastLoadingMessageMs);
    // Until no message is shown (key 25001: the highest severity shown), then the main menu.
    boBusySpin(
        [] {
            QVariant v;
            return pGetModelHandler()->value(25001, v, cNoSelector).toInt() == 0;
        },
        cWaitMs);
    pGetModelHandler()->focusHome(false, false);
    boBusySpin([] { return false; }, 500);
    benchKnob(peer, "warm-up", 3);
    benchKnob(peer, "knob turn -> paint of the main menu or its selected entry, reader idle");

    // Large pictures one after the other, each dithered and clipped, for as long as the knob is measured.
    {
        const QString large = dir + QStringLiteral("/large.jpg");
        photo(3200, 2400).save(large, "JPG", 90);
        Reader reader;
        QObject::connect(reader.m_pThread, &QLuImgReaderThread::sigImageReadReady, &reader,
                         [&](const QImage&) { reader.m_pThread->readImage(large, cViewSize, true, true); });
        reader.m_pThread->readImage(large, cViewSize, true, true);
        benchKnob(peer, "knob turn -> paint of the main menu or its selected entry, reader decoding 3200x2400 JPEGs");
        std::printf("pictures read meanwhile: %d\n", reader.m_iDone);
    }
    // Last, with the busy reader gone: the knob events above keep the screen saver away, this does not.
    benchRead(dir);
    return 0;
}
}

int main(int, char** argv)
{
    // A figure at a time, also when the output goes to a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    s_Clock.start();
    QTemporaryDir dir;
    const quint16 port = BauTestPeer::u16FreePort();
    writeBusLinkAppSettings(dir.path(), port, 0);
    int appArgc = 1;
    char* appArgv[] = {argv[0], nullptr};
    QLuApplication::createLuApp(appArgc, appArgv);
    const int result = run(port, dir.path());
    QLuApplication::stopLuApp();
    return result;
}
