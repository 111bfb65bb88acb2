// Light-scene actuator records for the play and page tests: scenes given by number, flags
// and groups over 8-bit value groups (each value goes out as one byte), 1000 ms between two
// groups (25 x 5 ms x 2^3).
#ifndef SZENEPLAYRECORD_H
#define SZENEPLAYRECORD_H

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <initializer_list>

#include "mvc/szene/LuSzenenAktorMVC.h"
#include "util/LuConfigBuilder.h"

namespace SzPlay {

using Model = QLuSzenenAktorModel;

enum : int { cDelayBase = 3, cDelayFactor = 25, cDelayMs = 1000 };
// Two rows below the record's position: 254 wraps to the list's first row.
enum : u8_t { cRecordPos = 254, cValueType8Bit = 3 };

struct sScene_t
{
    u8_t number = 0;
    u16_t cfg = 0;
    u16_t values[Model::cMaxGroups] = {};
};

// The membership bit of a group: 0 to 7 in the low byte, 8 and 9 in bits 14 and 15.
inline u16_t groupBit(int g)
{
    return u16_t(g < 8 ? 1u << g : 1u << (14 + g - 8));
}

inline QByteArray record(GuiId_t gui, GuiId_t parentGui, const QList<sScene_t>& scenes, int groups = Model::cMaxGroups)
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray out;
    QStringList sceneTexts;
    QStringList groupTitles;
    u8_t types[Model::cMaxGroups];
    u8_t high[Model::cMaxScenes] = {};
    u8_t low[Model::cMaxScenes] = {};
    u8_t numbers[Model::cMaxScenes] = {};
    u16_t values[Model::cMaxScenes][Model::cMaxGroups] = {};
    for (int i = 0; i < Model::cMaxGroups; ++i) {
        sceneTexts << QStringLiteral("Szene %1").arg(i + 1);
        groupTitles << QStringLiteral("Gruppe %1").arg(i + 1);
        types[i] = cValueType8Bit;
    }
    for (int s = 0; s < scenes.size(); ++s) {
        high[s] = u8_t(scenes.at(s).cfg >> 8);
        low[s] = u8_t(scenes.at(s).cfg & 0xFF);
        numbers[s] = scenes.at(s).number;
        for (int g = 0; g < Model::cMaxGroups; ++g)
            values[s][g] = scenes.at(s).values[g];
    }
    return Model::pBuildConfig(builder, out, Model::enAppId, gui, parentGui, cRecordPos, sceneTexts, groupTitles,
                               cDelayBase, cDelayFactor, u8_t(scenes.size()), u8_t(groups), types, 0, high, low,
                               numbers, values);
}

// Group g stores valueBase + g.
inline sScene_t scene(u8_t number, u16_t flags, std::initializer_list<int> groups, int valueBase = 10)
{
    sScene_t s;
    s.number = number;
    s.cfg = flags;
    for (int g : groups)
        s.cfg |= groupBit(g);
    for (int g = 0; g < Model::cMaxGroups; ++g)
        s.values[g] = u16_t(valueBase + g);
    return s;
}

} // namespace SzPlay

#endif
