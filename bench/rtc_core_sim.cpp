// Runs the controller core in a simulated room for three days per controller type and
// prints how closely it holds its set point; with a path argument it also draws the
// trace into a PNG file.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

#include "rtc_core/RtcRoomSim.h"
#include "rtc_core/RtcTestHost.h"

namespace {

// Three controller configurations are each run through a simulated room, and the recorded samples
// are turned into a line of figures and, on request, a panel of a picture. A Run carries the
// inputs of one simulation and then its result: main() fills in the samples after the simulation,
// and printFigures() and drawRun() only read them. Both take the last sample's set point as the
// reference for the whole run, so the samples must not be empty by then.
struct Run
{
    const char* pszName;
    RTC_Config_t config;
    double dStartRoom;
    double dOutdoorMean;
    double dHysteresis; // K, 0 for PI
    // In order of time, one per minute: drawRun() uses their number as the length of the time
    // axis.
    QList<RtcRoomSample> samples;
};

constexpr int kDays = 3;
// The first six hours are the approach to the set point and stay out of the minimum, maximum and
// mean.
constexpr int kSettledMinute = 360;

// Goes through the samples once. The switchings and the first minute in the band cover the whole
// run, the temperatures only the time from kSettledMinute on.
void printFigures(const Run& run)
{
    double dMin = 1e9, dMax = -1e9, dSum = 0;
    int iCount = 0, iSwitches = 0, iFirstInBand = -1;
    int iLast = -1;
    const double dSetpoint = run.samples.last().dSetpoint;
    for (const RtcRoomSample& s : run.samples) {
        const int iValue = s.iHeating + s.iCooling;
        // Counts changes between zero and above zero, in both directions: 0, 255, 255, 0 gives
        // two. A valve moving from 100 to 50 does not count, nor does the first sample, which has
        // no predecessor.
        if (iLast >= 0 && (iValue > 0) != (iLast > 0))
            ++iSwitches;
        iLast = iValue;
        // The band is the hysteresis either side of the set point, 0.5 K for the two-point runs
        // and at least 0.2 K, which applies to PI with its 0. The minute stays -1 if the room
        // never gets there.
        if (iFirstInBand < 0 && qAbs(s.dRoom - dSetpoint) <= qMax(run.dHysteresis, 0.2))
            iFirstInBand = s.iMinute;
        if (s.iMinute < kSettledMinute)
            continue;
        dMin = qMin(dMin, s.dRoom);
        dMax = qMax(dMax, s.dRoom);
        dSum += s.dRoom;
        ++iCount;
    }
    // The mean divides by iCount, so the run has to reach beyond kSettledMinute.
    std::printf("%-28s set point %.2f degC, in band after %4d min, settled %.2f .. %.2f degC (mean %.3f), "
                "%d on/off switchings in %d days\n",
                run.pszName, dSetpoint, iFirstInBand, dMin, dMax, dSum / iCount, iSwitches, kDays);
}

void drawRun(QPainter& p, const QRectF& area, const Run& run)
{
    const double dSetpoint = run.samples.last().dSetpoint;
    const double dLow = dSetpoint - 2.0, dHigh = dSetpoint + 2.0;
    // In the first 1200 x 300 panel the plot spans 60 to 1190 across and 28 to 230 down; the
    // actuator strip below it lies from 242 to 272, which leaves room for the day labels.
    const QRectF plot = area.adjusted(60, 28, -10, -70);
    const QRectF strip(plot.left(), plot.bottom() + 12, plot.width(), 30);
    const int iMinutes = run.samples.size();
    // With 4320 samples, minute 1440 lands at 60 + 1130 / 3, about 437.
    auto x = [&](int iMinute) { return plot.left() + plot.width() * iMinute / iMinutes; };
    // Pixel rows grow downwards, hence the subtraction. Temperatures outside the 4 K window are
    // held at its edge, so a cold start runs along the bottom line instead of leaving the plot.
    auto y = [&](double dT) {
        return plot.bottom() - plot.height() * (qBound(dLow, dT, dHigh) - dLow) / (dHigh - dLow);
    };

    p.setPen(Qt::black);
    p.drawText(QPointF(area.left() + 10, area.top() + 18), QString::fromLatin1(run.pszName));
    p.drawText(QRectF(area.left(), area.top() + 4, area.width() - 12, 18), Qt::AlignRight,
               run.dHysteresis > 0 ? QStringLiteral("room (red), set point (green), hysteresis (blue band)")
                                   : QStringLiteral("room (red), set point (green)"));
    p.fillRect(plot, QColor(250, 250, 250));
    // Filled before the grid and the curve, which would otherwise be covered.
    if (run.dHysteresis > 0)
        p.fillRect(QRectF(QPointF(plot.left(), y(dSetpoint + run.dHysteresis)),
                          QPointF(plot.right(), y(dSetpoint - run.dHysteresis))),
                   QColor(220, 235, 255));
    p.setPen(QColor(200, 200, 200));
    for (int iDay = 1; iDay < kDays; ++iDay)
        p.drawLine(QPointF(x(iDay * 1440), plot.top()), QPointF(x(iDay * 1440), strip.bottom()));
    // The small margin keeps the top line from being lost to rounding in the repeated addition.
    for (double dT = dLow; dT <= dHigh + 0.01; dT += 1.0) {
        p.setPen(QColor(200, 200, 200));
        p.drawLine(QPointF(plot.left(), y(dT)), QPointF(plot.right(), y(dT)));
        p.setPen(Qt::black);
        p.drawText(QRectF(area.left(), y(dT) - 8, 55, 16), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(dT, 'f', 0));
    }
    p.setPen(QPen(QColor(0, 120, 0), 1, Qt::DashLine));
    p.drawLine(QPointF(plot.left(), y(dSetpoint)), QPointF(plot.right(), y(dSetpoint)));

    QPainterPath room;
    for (const RtcRoomSample& s : run.samples) {
        const QPointF pt(x(s.iMinute), y(s.dRoom));
        // A path that begins with lineTo() would draw a stray line from the image's origin.
        if (room.elementCount() == 0)
            room.moveTo(pt);
        else
            room.lineTo(pt);
    }
    p.setPen(QPen(QColor(200, 40, 20), 1.5));
    p.drawPath(room);
    p.setPen(Qt::black);
    p.drawRect(plot);

    // actuator strip: the value 0 to 255 as a bar per minute
    p.fillRect(strip, QColor(245, 245, 245));
    for (const RtcRoomSample& s : run.samples) {
        const int iValue = s.iHeating + s.iCooling;
        if (iValue <= 0)
            continue;
        const double dHeight = strip.height() * iValue / 255.0;
        // A minute is only 1130 / 4320, about 0.26 pixels wide, so bars are widened to one pixel
        // to stay visible and overlap their neighbours.
        p.fillRect(QRectF(x(s.iMinute), strip.bottom() - dHeight, qMax(1.0, plot.width() / iMinutes), dHeight),
                   s.iHeating ? QColor(230, 120, 40) : QColor(40, 120, 230));
    }
    p.setPen(Qt::black);
    p.drawRect(strip);
    p.drawText(QRectF(area.left(), strip.top(), 55, strip.height()), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("valve"));
    for (int iDay = 0; iDay <= kDays; ++iDay) {
        // The last label would be centred on the right edge at 1190 and stick out; held at 1160,
        // its 60 pixel box ends exactly there.
        const double dX = qMin(x(iDay * 1440), plot.right() - 30);
        p.drawText(QRectF(dX - 30, strip.bottom() + 2, 60, 16), Qt::AlignHCenter | Qt::AlignTop,
                   QStringLiteral("day %1").arg(iDay));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    Run runs[] = {
        {"two-point heating, winter", rtcSimTwoPointHeating(), 15.0, 0.0, 0.5, {}},
        {"PI heating, winter", rtcSimPiHeating(), 15.0, 0.0, 0.0, {}},
        {"two-point cooling, summer", rtcSimTwoPointCooling(), 30.0, 32.0, 0.5, {}},
    };
    for (Run& run : runs) {
        // The host is shared by all runs, so it is reset before the next room is built; otherwise
        // state from one controller could carry over into the next.
        RtcTestHost::get().reset();
        RtcRoomSim sim(run.config, run.dStartRoom);
        sim.run(kDays * 1440, run.dOutdoorMean, 4.0);
        // Taken over here because sim ends with this pass, while the drawing below needs the
        // samples of all runs.
        run.samples = sim.samples();
        printFigures(run);
    }

    if (argc < 2)
        return 0;
    // The 3 in the image height and in the drawing loop is the number of entries in runs; a
    // further run needs both changed.
    const int iPanel = 300;
    QImage image(1200, iPanel * 3, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 3; ++i)
        drawRun(p, QRectF(0, i * iPanel, image.width(), iPanel), runs[i]);
    // Painting has to be finished before the image is saved.
    p.end();
    if (!image.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("plot written to %s\n", argv[1]);
    return 0;
}
