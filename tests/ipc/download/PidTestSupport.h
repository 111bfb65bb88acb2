#ifndef PIDTESTSUPPORT_H
#define PIDTESTSUPPORT_H

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "ipc/download/LuPIDFileDownload.h"
#include "support/BauUnitModel.h"
#include "support/DownloadFixture.h"
#include "support/LogCapture.h"
#include "support/PidFileWriter.h"

Q_DECLARE_METATYPE(BauUnitModel::Match)

// What the download tests share: the frames as the driver and the unit write them, the folder
// the PID files go to and the reading of the driver's log.
namespace PidTest {
using M = BauUnitModel;
// A result event, or the driver's status at a frame: status and information.
using Results = QList<QPair<quint32, quint32>>;

inline QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

inline QByteArray hex(const QString& text)
{
    return QByteArray::fromHex(text.toLatin1());
}

// The header of a T_Data_Connected.req as the driver sends it.
inline const QByteArray Head = hex("41 00 00 00 00 00 00 00");
inline const QByteArray ActTransLayer = hex("F6 00 08 01 34 10 01 06");
inline const QByteArray CloseTransLayer = hex("F6 00 08 01 34 10 01 FF");

inline QByteArray req(const char* tpdu)
{
    return Head + hex(tpdu);
}

inline QByteArray req(const QByteArray& tpdu)
{
    return Head + tpdu;
}

// A T_Data_Connected.ind; the control fields and addresses are not examined by the receiver.
inline QByteArray ind(const QByteArray& tpdu)
{
    return hex("89 00 B0 60 11 01 FF FF") + tpdu;
}

// The TPDU of a T_Data_Connected.req or .ind without additional information.
inline QByteArray tpduOf(const QByteArray& frame)
{
    return frame.mid(8);
}

// A request whose TPDU begins so.
inline M::Match startingWith(const QByteArray& tpdu)
{
    return [tpdu](const QByteArray& frame) { return frame.startsWith(Head) && tpduOf(frame).startsWith(tpdu); };
}

// The unit sends this TPDU, from its own address, in place of its answer to the request. A
// refusal (a property response without an element) is the unit's: it does not carry out what
// it refuses.
inline void answerWith(BauUnitModel& unit, const M::Match& request, const QByteArray& tpdu)
{
    const bool boRefusal = tpdu.size() == 7 && tpdu.mid(1, 2) == hex("03 D6") && (quint8(tpdu.at(5)) & 0xF0) == 0;
    if (boRefusal)
        unit.setFault(request, M::enFaultNegative);
    unit.setAlteration(
        request, [tpdu](const QByteArray& answer) { return answer.size() >= 8 ? answer.left(8) + tpdu : ind(tpdu); });
}

// A download that waits for its hello goes straight to the state with the unit attached: the
// steps passed by leave the unit in the transport layer mode.
inline void attachAt(DownloadFixture& f, BauUnitModel& unit, enZustand_t state)
{
    f.attach(unit);
    unit.answer(ActTransLayer);
    f.enter(state);
}

// The states the driver changed to, in order.
inline QStringList stateChanges(qint64 mark)
{
    QStringList names;
    const QString prefix = QStringLiteral("AendereZustand auf ");
    for (const QLuBasicLogger& record : LogCapture::since(mark))
        if (record.item() == enLogItemPid && record.text().startsWith(prefix))
            names.append(record.text().mid(prefix.size()));
    return names;
}

// The folder of a test's PID files; ready() also sends the log into LogCapture.
class PidFiles
{
public:
    bool ready()
    {
        LogCapture::install();
        return m_dir.isValid();
    }

    // The path, or empty when the file cannot be written.
    QString write(const PidFileWriter& writer, const QString& name) const
    {
        const QString path = m_dir.filePath(name);
        return writer.write(path) ? path : QString();
    }

    QString write(const QByteArray& bytes, const QString& name) const
    {
        const QString path = m_dir.filePath(name);
        if (!PidFileWriter::writeFile(path, bytes))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // Where a file of that name would lie, and the folder itself.
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
}

#endif
