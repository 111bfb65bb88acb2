/*
 * Gives each object a number at construction and keeps a count of those alive, logging both ends
 * of an object's life when verbose resource logging is on. The text dumps build on that number and
 * the runtime class name. The free functions below serve signal connections and log texts and
 * touch neither counter.
 */
#include "core/LuObject.h"

#include "util/LuLog.h"

namespace {
// Only ever incremented, so ids start at 1 and are not reused after a deletion, unlike the live
// count.
u32_t s_u32IdCounter = 0;
u32_t s_u32LiveCount = 0;

// Pads to eight hex digits, 0x1a2b becoming "00001a2b"; longer addresses are not cut.
QString addressText(const void* p)
{
    return QString::number(quintptr(p), 16).rightJustified(8, QLatin1Char('0'));
}
}

QLuObject::QLuObject(QObject* parent)
    : QObject(parent)
    , m_u32ObjId(newObjId())
{
    ++s_u32LiveCount;
    if (QLuLogHandler::boLogEnabled(enLogItemRsrc, enLogModeVerbose))
        QLuLogger::log(__FILE__, __LINE__, "QLuObject::QLuObject(QObject*)", enLogItemRsrc, enLogModeVerbose,
                       QLuString("construktor class %1 this 0x%2 objectcounter %3")
                           .arg(QLatin1String(QLuObject::staticMetaObject.className()))
                           .arg(addressText(this))
                           .arg(s_u32LiveCount));
}

QLuObject::~QLuObject()
{
    // Lowered before logging, so the record shows how many objects remain.
    --s_u32LiveCount;
    if (QLuLogHandler::boLogEnabled(enLogItemRsrc, enLogModeVerbose))
        QLuLogger::log(__FILE__, __LINE__, "virtual QLuObject::~QLuObject()", enLogItemRsrc, enLogModeVerbose,
                       QLuString("destruktor class %1 this 0x%2 objectcounter %3")
                           .arg(QLatin1String(QLuObject::staticMetaObject.className()))
                           .arg(addressText(this))
                           .arg(s_u32LiveCount));
}

// Appends to out and keeps its content. Bit 1 adds the runtime class name, bit 2 the id: flags 3
// on object 7 adds "QLuObject: ObjId=7; " for a plain QLuObject.
QString& QLuObject::dump(QString& out, int flags) const
{
    if (flags & 1)
        out += QLatin1String(metaObject()->className()) + QLatin1String(": ");
    if (flags & 2)
        out += QLatin1String("ObjId=") + QString::number(m_u32ObjId) + QLatin1String("; ");
    return out;
}

QString QLuObject::dumpString(const QString& prefix, int flags) const
{
    QString out = prefix;
    return dump(out, flags);
}

u32_t QLuObject::newObjId()
{
    return ++s_u32IdCounter;
}

u32_t QLuObject::u32GetObjectCount()
{
    return s_u32LiveCount;
}

bool connectWithLog(const char* file, int line, const char* function, int item, const QObject* sender,
                    const char* signal, const QObject* receiver, const char* member, Qt::ConnectionType type)
{
    // The null checks come first, so connect() never sees a missing argument; such a call counts
    // as failed.
    const bool boOk =
        sender && signal && receiver && member && QObject::connect(sender, signal, receiver, member, type);
    // Success is logged only at the most detailed level, failure as an error, both with the
    // caller's file and line.
    const int mode = boOk ? enLogModeExtraVerbose : enLogModeError;
    if (QLuLogHandler::boLogEnabled(item, mode)) {
        const QString missing = QStringLiteral("<missing>");
        QLuLogger::log(file, line, function, item, mode,
                       QLuString("%1 signal '%2' of '%3' to signal/slot '%4' of '%5'")
                           .arg(boOk ? QStringLiteral("connected") : QStringLiteral("could not connect"),
                                signal ? QString::fromLatin1(signal) : missing,
                                sender ? QString::fromLatin1(sender->metaObject()->className()) : missing,
                                member ? QString::fromLatin1(member) : missing,
                                receiver ? QString::fromLatin1(receiver->metaObject()->className()) : missing));
    }
    return boOk;
}

// Replaces the content of out, unlike dump(): bytes 0x0a 0xff give "0A FF".
QString& hexDump(QString& out, const QByteArray& bytes)
{
    out = QString::fromLatin1(bytes.toHex(' ').toUpper());
    return out;
}

// The pointer is dereferenced unchecked and must not be null.
QString strClassName(const QObject* pObject)
{
    return QString::fromLatin1(pObject->metaObject()->className());
}
