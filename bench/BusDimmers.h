#ifndef BUSDIMMERS_H
#define BUSDIMMERS_H

#include <QByteArray>
#include <QList>
#include <QPair>

#include <vector>

#include "mvc/dimm/LuDimmSwitchMVC.h"
#include "mvc/list/LuListMenuModel.h"
#include "support/BauTestPeer.h"
#include "util/LuConfigBuilder.h"

// The configuration the bus benchmarks give the program: four lists of 24 absolute dimmers
// behind the main menu, on the channels from 20 on, and the system function. The bus values
// go to each dimmer's brightness.
namespace BusDimmers {
enum : int { cLists = 4, cDimmersPerList = 24, cBrightnessIndex = 3, cFirstChannel = 20, cSystemChannel = 7 };
enum : GuiId_t { cMainMenuGuiId = 7, cFirstListId = 100, cFirstDimmerId = 200 };

// The records by channel, in the order the bus access unit sends them; the dimmers' channels
// are added to dimmerChannels.
inline QList<QPair<quint8, QByteArray>> records(std::vector<quint8>& dimmerChannels)
{
    QList<QPair<quint8, QByteArray>> result = {{cSystemChannel, BauTestPeer::systemRecord()}};
    quint8 channel = cFirstChannel;
    for (int l = 0; l < cLists; ++l) {
        QLuConfigBuilder builder(0, 0, 5);
        QByteArray list;
        const GuiId_t listId = GuiId_t(cFirstListId + l);
        QLuListMenuModel::pBuildConfig(builder, list, 0xC019, listId, cMainMenuGuiId, u8_t(l + 1), 0,
                                       QStringLiteral("Raum %1").arg(l), 0x2A52, 0, QLuListMenuModel::enListTypeZoomed,
                                       cDimmersPerList, enColorSchemeLight);
        result.append({channel++, list});
        for (int d = 0; d < cDimmersPerList; ++d) {
            QByteArray dimmer;
            const GuiId_t id = GuiId_t(cFirstDimmerId + l * cDimmersPerList + d);
            QLuAbsDimmSwitchModel::pBuildConfig(builder, &dimmer, 0xC007, id, listId, u8_t(d), 1, enPixNone, enPixNone,
                                                enPixNone, QStringLiteral("Dimmer %1").arg(id), QStringLiteral("On"),
                                                QStringLiteral("Off"), QStringLiteral("Dimmen"), 8, 96, 16);
            dimmerChannels.push_back(channel);
            result.append({channel++, dimmer});
        }
    }
    return result;
}

// Each dimmer's brightness 20, then 80, as stuffed frames: every value changes its data point.
inline QByteArray valueCycle(const std::vector<quint8>& dimmerChannels)
{
    QByteArray cycle;
    for (const char value : {char(20), char(80)}) {
        for (const quint8 channel : dimmerChannels)
            cycle += BauTestPeer::stuff(BauTestPeer::valueFrame(channel, cBrightnessIndex, QByteArray(1, value)));
    }
    return cycle;
}
} // namespace BusDimmers

#endif
