/*
 * Builds the start-up records of the load configuration and the stream of bus values that goes
 * with them. records() walks the lists, hands out channels in ascending order and gets each record
 * from listRecord() or entryRecord(), noting along the way which channel and data point take a
 * value. valueCycle() turns those notes into frames, so it has to be given the entries of the
 * configuration the program was loaded with.
 */
#include "HundredFunctions.h"

#include <iterator>

#include "mvc/dimm/LuDimmSwitchMVC.h"
#include "mvc/jalousie/LuJalousieMVC.h"
#include "mvc/list/LuListMenuModel.h"
#include "mvc/wert/LuWertSchalterMVC.h"
#include "mvc/wert/LuWertSenderMVC.h"
#include "support/BauTestPeer.h"
#include "util/LuConfigBuilder.h"

namespace HundredFunctions {
namespace {
enum : GuiId_t { cMainMenuGuiId = 7, cFirstListId = 100, cFirstEntryId = 200 };

// The entries of a list in turn: family, AppId and the index of the data point that takes
// the bus values shown on the function's screen.
struct Kind
{
    const char* family;
    u16_t appId;
    quint8 index;
};
// An absolute dimmer must stay first, as records() takes element 0 for Mix::enDimmers. A new AppId
// here also needs its own case in entryRecord(), where the default builds a value switch.
const Kind s_aKinds[] = {
    {"absolute dimmer", 0xC007, 3}, // brightness
    {"relative dimmer", 0xC003, 4}, // brightness status
    {"blinds", 0xC008, 4}, // position status
    {"value sender", 0xC009, 2}, // the value
    {"value switch", 0xC006, 2}, // the value
};

QByteArray entryRecord(const Kind& kind, GuiId_t guiId, GuiId_t parent, u8_t pos)
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray r;
    const QString title = QStringLiteral("%1 %2").arg(QLatin1String(kind.family)).arg(guiId);
    switch (kind.appId) {
    case 0xC007:
    case 0xC003:
        return *QLuBasicDimmSwitchModel::pBuildConfig(
            kind.appId == 0xC007 ? QLuBasicDimmSwitchModel::enKindAbs : QLuBasicDimmSwitchModel::enKindRel, builder, &r,
            kind.appId, guiId, parent, pos, 1, enPixNone, enPixNone, enPixNone, title, QStringLiteral("On"),
            QStringLiteral("Off"), QStringLiteral("Dimmen"), 8, 96, 16);
    case 0xC008:
        // With a one-byte position status.
        return *QLuJalousieModel::pBuildConfig(builder, &r, kind.appId, guiId, parent, pos, 4, title,
                                               QStringLiteral("Fct"), QStringLiteral("Up"), QStringLiteral("StepUp"),
                                               QStringLiteral("Stop"), QStringLiteral("StepDown"),
                                               QStringLiteral("Down"), 0x10, enPixNone, enPixNone);
    case 0xC009:
        // One byte 0..100 in steps of 10.
        return QLuWertSenderModel::pBuildConfig(builder, r, kind.appId, guiId, parent, pos, enColorScheme_t(2), 5049,
                                                title, QStringLiteral("Einstellen"), QStringLiteral("Wert setzen"), 0,
                                                0, 0, 100, 0, 100, 10, QStringLiteral("%"), 15005);
    default:
        return QLuWertSchalterModel::pBuildConfig(builder, r, kind.appId, guiId, parent, pos, enColorScheme_t(1), 5049,
                                                  15005, title, QStringLiteral("Pumpe an"), QStringLiteral("Pumpe aus"),
                                                  QStringLiteral("kW"), QStringLiteral("An"), QStringLiteral("Aus"), 0,
                                                  0, 0, 20, 5);
    }
}

QByteArray listRecord(GuiId_t guiId, u8_t pos)
{
    QLuConfigBuilder builder(0, 0, 5);
    QByteArray r;
    return QLuListMenuModel::pBuildConfig(builder, r, 0xC019, guiId, cMainMenuGuiId, pos, 0,
                                          QStringLiteral("Raum %1").arg(pos), 0x2A52, 0,
                                          QLuListMenuModel::enListTypeZoomed, cEntriesPerList, enColorSchemeLight);
}
}

// Adds to pEntries without clearing it; the pointer must not be null. The second list's fourth
// entry (l = 1, e = 3) gets channel 20 + 25 + 1 + 3 = 49, guiId 200 + 24 + 3 = 227 and parent 101.
QList<QPair<quint8, QByteArray>> records(std::vector<Entry>* pEntries, Mix mix)
{
    QList<QPair<quint8, QByteArray>> out = {{cSystemChannel, BauTestPeer::systemRecord()}};
    // Four lists of 1 + 24 records take the channels 20 to 119, which still fit a quint8.
    quint8 channel = cFirstChannel;
    for (int l = 0; l < cLists; ++l) {
        const GuiId_t listId = GuiId_t(cFirstListId + l);
        out.append({channel++, listRecord(listId, u8_t(l + 1))});
        for (int e = 0; e < cEntriesPerList; ++e) {
            // The turn restarts with each list: 24 entries over five kinds make five of each of
            // the first four and four value switches.
            const Kind& kind = s_aKinds[mix == Mix::enDimmers ? 0 : e % std::size(s_aKinds)];
            // Noted before the append below raises channel, so that entry and record carry the
            // same number.
            pEntries->push_back({channel, kind.index});
            out.append(
                {channel++, entryRecord(kind, GuiId_t(cFirstEntryId + l * cEntriesPerList + e), listId, u8_t(e))});
        }
    }
    return out;
}

QByteArray valueCycle(const std::vector<Entry>& entries)
{
    QByteArray cycle;
    // All the 20s come before the first 80. Sent over and over, the cycle goes from 80 back to 20,
    // so a repeat still changes each data point; 96 entries make 192 frames.
    for (const char value : {char(20), char(80)}) {
        for (const Entry& entry : entries)
            cycle += BauTestPeer::stuff(BauTestPeer::valueFrame(entry.channel, entry.index, QByteArray(1, value)));
    }
    return cycle;
}
}
