// Records of the radio for the tests, from the built-in writer.
#ifndef RADIORECORD_H
#define RADIORECORD_H

#include <QByteArray>
#include <QStringList>

#include "mvc/dimm/tst_fnsupport.h"
#include "mvc/media/LuRadioMVC.h"
#include "util/LuConfigBuilder.h"

namespace RadioTest {

enum : int { cChannel = 11 };
enum : GuiId_t { cGui = 910 };
// Field offsets in the record.
enum : int { cOffTitle = 3, cOffProg1 = 5, cOffCfg = 17, cOffTexts = 25 };

inline QStringList stations()
{
    return {QStringLiteral("Eins"), QStringLiteral("Zwei"), QStringLiteral("Drei"),
            QStringLiteral("Vier"), QStringLiteral("Fünf"), QStringLiteral("Sechs")};
}

inline QByteArray record(u8_t cfg, const QString& title = QStringLiteral("Radio"),
                         const QStringList& names = stations(), int textMode = 2)
{
    QLuConfigBuilder builder(textMode, 0, 5);
    QByteArray out;
    // value() gives an empty string for an index the list lacks, so a caller may pass fewer than
    // six names and the missing ones are written empty, where at() would assert. With {"Eins",
    // "Zwei"}, names 3 to 6 are empty. A seventh name is ignored. The other ids and numbers are
    // the same for each record built here.
    QLuMediaRadioModel::pBuildConfig(builder, out, QLuMediaRadioModel::enAppId, cGui, FnTest::cListId, 0, 1, title,
                                     names.value(0), names.value(1), names.value(2), names.value(3), names.value(4),
                                     names.value(5), cfg);
    return out;
}

} // namespace RadioTest

#endif
