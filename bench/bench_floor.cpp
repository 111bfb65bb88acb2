// What any Qt 6 widget program pays on the panel's screen, as the measure the display program
// is held against: one 320 × 240 window that paints one frame (its background and one line
// of text, since the panel shows nothing without the font machinery) and then waits.
#include <QApplication>
#include <QPainter>
#include <QWidget>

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
    FloorWindow window;
    window.resize(320, 240);
    window.show();
    return app.exec();
}
