// Records of the sequence actuator for the tests: 0xC018 from the built-in writer, 0xC014
// laid out here, since the writer knows only the shorter layout.
#ifndef TST_SEQUENZSUPPORT_H
#define TST_SEQUENZSUPPORT_H

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QString>

#include "mvc/sequenz/LuSequenzAktorMVC.h"
#include "util/LuConfigBuilder.h"

namespace SeqTest {

struct Cfg
{
    GuiId_t gui = 800;
    u8_t pos = 0;
    QString title = QStringLiteral("Lauflicht");
    u8_t fastDelay = 2;
    u8_t config0 = eDPT_u8_t;
    u8_t config1 = 0x01;
    u16_t ende = 0;
    u8_t count = 3;
    u16_t werte[12] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    u16_t dauern[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    u16_t stepWidth = 0;
};

inline QByteArray record18(const Cfg& c)
{
    QLuConfigBuilder builder(2, 0, 5);
    QByteArray out;
    QLuSequenzAktorModel::pBuildConfig(builder, out, 0xC018, c.gui, 0, c.pos, c.title, c.fastDelay, c.config0,
                                       c.config1, c.ende, c.count, c.werte, c.dauern);
    return out;
}

// Offsets 0 to 57 as in 0xC018, then the step width before the device block.
inline QByteArray record14(const Cfg& c)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::BigEndian);
    s << u16_t(0xC014) << u16_t(0) << c.fastDelay << c.config0 << c.config1 << c.ende << c.count;
    for (int i = 0; i < 12; ++i)
        s << c.werte[i] << c.dauern[i];
    s << c.stepWidth << u16_t(5) << c.gui << u16_t(0) << c.pos;
    for (QChar ch : c.title)
        s << u16_t(ch.unicode());
    s << u16_t(0);
    return out;
}

} // namespace SeqTest

#endif
