// Light-scene actuator records laid out by hand, byte by byte, for the reader's tests.
#ifndef SZENENAKTORRECORD_H
#define SZENENAKTORRECORD_H

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "core/LuMvcTypes.h"

namespace SzTest {

enum : int {
    cOffTmrBasis = 42,
    cOffTmrFaktor = 43,
    cOffScenes = 44,
    cOffGroups = 45,
    cOffGroupTypes = 46,
    cOffConfig0 = 56,
    cOffScene0 = 57,
    cSceneSize = 23,
    cOffDevCfg = 287,
    cFixedSize = 294
};

inline int offScene(int s)
{
    return cOffScene0 + cSceneSize * s;
}

inline void put8(QByteArray& rec, int offset, u8_t value)
{
    rec[offset] = char(value);
}
inline void put16(QByteArray& rec, int offset, u16_t value)
{
    put8(rec, offset, u8_t(value >> 8));
    put8(rec, offset + 1, u8_t(value));
}

struct Record
{
    QByteArray bytes;

    // The fixed part zeroed but for the AppId and the device block, then a text block that
    // holds only one terminator: 296 bytes, every text offset 0.
    Record(GuiId_t gui, GuiId_t parentGui, u8_t pos)
        : bytes(cFixedSize + 2, '\0')
    {
        put16(bytes, 0, 0xC016);
        put16(bytes, cOffDevCfg, 5);
        put16(bytes, cOffDevCfg + 2, gui);
        put16(bytes, cOffDevCfg + 4, parentGui);
        put8(bytes, cOffDevCfg + 6, pos);
    }
    Record& counts(u8_t scenes, u8_t groups)
    {
        put8(bytes, cOffScenes, scenes);
        put8(bytes, cOffGroups, groups);
        return *this;
    }
    Record& timer(u8_t basis, u8_t faktor)
    {
        put8(bytes, cOffTmrBasis, basis);
        put8(bytes, cOffTmrFaktor, faktor);
        return *this;
    }
    Record& groupType(int g, u8_t type)
    {
        put8(bytes, cOffGroupTypes + g, type);
        return *this;
    }
    Record& config0(u8_t value)
    {
        put8(bytes, cOffConfig0, value);
        return *this;
    }
    Record& scene(int s, u8_t number, u16_t cfgSz)
    {
        put8(bytes, offScene(s), number);
        put16(bytes, offScene(s) + 1, cfgSz);
        return *this;
    }
    Record& value(int s, int g, u16_t raw)
    {
        put16(bytes, offScene(s) + 3 + 2 * g, raw);
        return *this;
    }
    // The scene texts and then the group titles, big-endian UTF-16 with a byte-order mark
    // and a terminator each; missing ones are empty.
    Record& texts(const QStringList& sceneTexts, const QStringList& groupTitles)
    {
        QByteArray block;
        for (int i = 0; i < 20; ++i) {
            const QString text = i < 10 ? sceneTexts.value(i) : groupTitles.value(i - 10);
            put16(bytes, 2 + 2 * i, u16_t(block.size()));
            block += "\xFE\xFF";
            for (QChar c : text) {
                block += char(c.unicode() >> 8);
                block += char(c.unicode() & 0xFF);
            }
            block += QByteArray(2, '\0');
        }
        bytes = bytes.left(cFixedSize) + block;
        return *this;
    }
};

} // namespace SzTest

#endif
