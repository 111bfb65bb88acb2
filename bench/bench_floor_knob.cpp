// What a knob turn costs any Qt 6 widget program at the least, as the measure the display
// program's turn is held against: it listens on the TCP port of its argument, takes each
// byte-stuffed frame that comes (up to its end byte), repaints its one 320 × 240 window with
// the count of frames taken, and then sends the frame back as its answer, as the display
// program writes a data point once it has repainted. It looks at nothing else of the frame.
// With --later it asks for the repaint (update()) instead of making it at once, and the widget
// layer makes it at the next pass of the event loop, as the display program's views ask for
// theirs; the answer is handed to the socket before that paint.
#include <QApplication>
#include <QPainter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWidget>

namespace {
// The end byte of a stuffed frame: stuffing never leaves it inside one.
constexpr char cEtx = 0x03;

class KnobFloorWindow : public QWidget
{
public:
    void take() { ++m_iFrames; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x20, 0x40, 0x80));
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, QString::number(m_iFrames));
    }

private:
    int m_iFrames = 0;
};
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    KnobFloorWindow window;
    window.resize(320, 240);
    window.show();
    QTcpServer server;
    const bool boLater = argc > 2 && QByteArray(argv[2]) == "--later";
    if (argc < 2 || !server.listen(QHostAddress::LocalHost, quint16(QByteArray(argv[1]).toUInt())))
        return 1;
    QByteArray pending;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket* pSocket = server.nextPendingConnection();
        pSocket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        QObject::connect(pSocket, &QTcpSocket::readyRead, pSocket, [&, pSocket] {
            pending += pSocket->readAll();
            for (qsizetype end; (end = pending.indexOf(cEtx)) >= 0;) {
                window.take();
                if (boLater)
                    window.update();
                else
                    window.repaint();
                pSocket->write(pending.left(end + 1));
                pending.remove(0, end + 1);
            }
        });
    });
    return app.exec();
}
