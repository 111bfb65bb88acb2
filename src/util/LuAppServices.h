#ifndef LUAPPSERVICES_H
#define LUAPPSERVICES_H

#include <QByteArray>
#include <QString>
#include <QVariant>

class QObject;

// What the runtime services need of the application core, the bus link and the
// message system. The application object provides it; until it exists (and in
// tests without one) the pointer is null and every user takes its "absent" road.
class QLuAppServices
{
public:
    virtual ~QLuAppServices() = default;

    static QLuAppServices* pGet();
    static void set(QLuAppServices* pServices);

    // Event receivers; null while the component does not exist.
    virtual QObject* pGetApplication() = 0;
    virtual QObject* pGetControllayer() = 0;
    virtual QObject* pGetManagement() = 0;
    virtual QObject* pGetLocalDownload() = 0;
    virtual QObject* pGetEventAssistent() = 0;

    // Bus debug text: true when a control layer exists and may send frames (its flag 8).
    virtual bool boCanSendDebugText() = 0;
    virtual void sendDebugText(const QByteArray& utf8Line) = 0;

    // On-screen log message of type 12 (warning) or 13 (error); false when the
    // model handler or a message definition of that type is missing.
    virtual bool boShowLogMessage(int msgType, const QString& line) = 0;
};

#endif
