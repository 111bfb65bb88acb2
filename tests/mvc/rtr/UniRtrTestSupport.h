// Room temperature controller records and a real model handler for the function's tests.
#ifndef UNIRTRTESTSUPPORT_H
#define UNIRTRTESTSUPPORT_H

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/rtr/LuUniRtrMVC.h"
#include "util/LuConfigBuilder.h"

namespace UniRtrTest {

// Record byte offsets of the fields the tests set.
enum : int {
    cOffConfig1 = 2,
    cOffConfig2 = 4,
    cOffConfigUi1 = 6,
    cOffControllerTypeHeating = 7,
    cOffControllerTypeCooling = 8,
    cOffSpHeatingComfort = 24,
    cOffCOVCurrentRoomTemp = 39,
    cOffHeartBeat = 40,
    cOffSingleSetpointHysteresis = 53,
    cOffConfigSubstation = 79,
    cOffConfig5 = 80,
    cOffWeightIntRoomTemp = 81,
    cOffWeightExtRoomTemp1 = 82,
    cOffWeightExtRoomTemp2 = 83,
    cOffTitleOffset = 101,
    cOffColorScheme = 103,
    cOffDevCfg = 104,
    cOffTextArea = 111
};

struct sRec_t
{
    u8_t ucConfigUi1 = 0;
    u8_t ucConfigSubstation = 0;
    u8_t ucConfig1 = 1; // heating only
    u8_t ucConfig2 = 0;
    u8_t ucConfig5 = 0;
    u8_t ucWeightIntRoomTemp = 0;
    u8_t ucWeightExtRoomTemp1 = 0;
    u8_t ucWeightExtRoomTemp2 = 0;
    u8_t ucControllerTypeHeating = 0;
    u8_t ucControllerTypeCooling = 0;
    u8_t ucCOVCurrentRoomTemp = 0;
    u16_t usHeartBeat = 0;
    GuiId_t guiId = 700;
    GuiId_t parentGuiId = FnTest::cListId;
    u8_t pos = 1;
    QString title = QStringLiteral("Raum");
    // Further bytes: (offset, value).
    QList<QPair<int, u8_t>> patches;
};

// The built-in builder's record with the named fields patched in.
inline QByteArray uniRtrRecord(const sRec_t& r)
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray out;
    QLuUniRtrModel::pBuildConfig(builder, out, QLuUniRtrModel::cAppId, r.ucConfigUi1, r.ucConfigSubstation, r.guiId,
                                 r.parentGuiId, r.pos, r.title);
    const auto put = [&out](int offset, u8_t value) {
        if (offset < out.size())
            out[offset] = char(value);
    };
    put(cOffConfig1, r.ucConfig1);
    put(cOffConfig2, r.ucConfig2);
    put(cOffControllerTypeHeating, r.ucControllerTypeHeating);
    put(cOffControllerTypeCooling, r.ucControllerTypeCooling);
    put(cOffCOVCurrentRoomTemp, r.ucCOVCurrentRoomTemp);
    put(cOffHeartBeat, u8_t(r.usHeartBeat >> 8));
    put(cOffHeartBeat + 1, u8_t(r.usHeartBeat & 0xFF));
    put(cOffConfig5, r.ucConfig5);
    put(cOffWeightIntRoomTemp, r.ucWeightIntRoomTemp);
    put(cOffWeightExtRoomTemp1, r.ucWeightExtRoomTemp1);
    put(cOffWeightExtRoomTemp2, r.ucWeightExtRoomTemp2);
    for (const auto& p : r.patches)
        put(p.first, p.second);
    return out;
}

// A real model handler (after registerFunctionFamilies) with the fake control layer; models
// made directly with it as their parent send through that layer.
struct Fixture : FnTest::Fixture
{
    QLuUniRtrModel* make(const QByteArray& record, u16_t channel = 3)
    {
        return new QLuUniRtrModel(pHandler, record, channel);
    }
};

} // namespace UniRtrTest

#endif
