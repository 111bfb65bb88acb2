// What any Qt 6 widget program pays on the panel's screen, as the measure the display program
// is held against: one 320 × 240 window that paints one frame (its background and one line
// of text, since the panel shows nothing without the font machinery) and then waits.
// Built a second time as bench_floor_net (FLOOR_WITH_NETWORK): before its window shows, it
// also listens on a loopback port and connects one client socket to it, as the display program
// serves its bus link over TCP and connects to its supervisor. That loads QtNetwork with its
// libraries, which the bare floor leaves out and the display program cannot.
#include <QApplication>
#include <QPainter>
#include <QWidget>
#ifdef FLOOR_WITH_NETWORK
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#endif

namespace {
class FloorWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x20, 0x40, 0x80));
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("21.5 °C"));
    }
};
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
#ifdef FLOOR_WITH_NETWORK
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost))
        return 1;
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
#endif
    FloorWindow window;
    window.resize(320, 240);
    window.show();
    return app.exec();
}
