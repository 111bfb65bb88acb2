#ifndef LUOBJECT_H
#define LUOBJECT_H

#include <QByteArray>
#include <QObject>
#include <QString>

#include "util/LuBasicTypes.h"

// Base of the program's own non-widget objects: an id from one process-wide
// sequence (shared with the views) and a logged count of live objects.
// All of them live on the GUI thread, so the counters take no lock.
class QLuObject : public QObject
{
    Q_OBJECT
public:
    explicit QLuObject(QObject* parent);
    ~QLuObject() override;

    virtual QString& dump(QString& out, int flags) const;
    QString dumpString(const QString& prefix, int flags) const;

    static u32_t newObjId();
    static u32_t u32GetObjectCount();
    u32_t getObjId() const { return m_u32ObjId; }

private:
    const u32_t m_u32ObjId;
};

bool connectWithLog(const char* file, int line, const char* function, int item, const QObject* sender,
                    const char* signal, const QObject* receiver, const char* member,
                    Qt::ConnectionType type = Qt::AutoConnection);

// The class name as log records print it.
QString strClassName(const QObject* pObject);

// Bytes as upper-case hex pairs separated by single blanks.
QString& hexDump(QString& out, const QByteArray& bytes);

#endif
