#include <QDataStream>
#include <QList>

#include "ipc/download/LuPIDFileDownload.h"
#include "ipc/events/LuDataPointEvents.h"
#include "ipc/events/LuEvent.h"
#include "ipc/events/LuLinkEvents.h"
#include "util/LuLog.h"

namespace {

// Status of a local configuration from a file that configures nothing.
const u16_t c_u16StatusNoConfiguration = 53;

struct sConfigRecord_t
{
    u8_t u8Channel;
    u8_t u8Index;
    QByteArray record;
};

// A generic application's parameter block: a head of reserved byte, channel, index, reserved
// word, the count k of 3-byte entries to skip and the record length L, then the entries and the
// record. Fields beyond the block read as 0; a record reaching beyond it is cut at its end.
sConfigRecord_t configRecord(const QByteArray& params)
{
    QDataStream s(params);
    s.setByteOrder(QDataStream::BigEndian);
    u8_t reserved8 = 0, channel = 0, index = 0, skipped = 0;
    u16_t reserved16 = 0, length = 0;
    s >> reserved8 >> channel >> index >> reserved16 >> skipped >> length;
    return {channel, index, params.mid(8 + 3 * skipped, length)};
}

void postSuccess(u16_t status)
{
    LU_LOG(enLogItemEvent, enLogModeVerbose, "schicke QLuPIDDownloadSuccessEvent");
    postEventToApplication(new QLuPIDDownloadSuccessEvent(status, 0));
}

}

void cEMILokalerDownload::ParseAndConfigLocal(QLuPIDFileParser& parser)
{
    // The records are collected first: a file without any must not clear the running
    // configuration.
    QList<sConfigRecord_t> records;
    if (parser.PID_GetCountGenericApps() > 0) {
        u16_t count = 0, remaining = 0;
        do {
            QByteArray params;
            parser.GetNextGenericApp(params, count, remaining);
            if (!params.isEmpty())
                records.append(configRecord(params));
        } while (remaining != 0);
    }
    if (records.isEmpty()) {
        LU_LOG(enLogItemPid, enLogModeError, "PID-File enthaelt keine Konfiguration");
        postSuccess(c_u16StatusNoConfiguration);
        return;
    }

    postSuccess(0);
    LU_LOG(enLogItemEvent, enLogModeVerbose, "schicke EV_GUI_SERVICE_DATASYSTEM_CLEAR");
    postEventToApplication(new QLuEvent(QLuEvent::EV_GUI_SERVICE_DATASYSTEM_FIRST_TIME_CLEAR));
    for (const sConfigRecord_t& r : records) {
        QGUIDataPointEvent* pEvent =
            new QGUIDataPointEvent(r.u8Channel, r.u8Index, QLuEvent::EV_GUI_SERVICE_DATAIO_WRITE_CONFIG, r.record, 0);
        LU_LOG(enLogItemCom, enLogModeNormal, "schicke EV_GUI_SERVICE_DATAIO_WRITE_CONFIG");
        postEventToApplication(pEvent);
    }
    LU_LOG(enLogItemEvent, enLogModeVerbose, "schicke EV_GUI_SERVICE_DATASYSTEM_RUN");
    postEventToApplication(new QLuEvent(QLuEvent::EV_GUI_SERVICE_DATASYSTEM_RUN));
}
