/*
 * Carries out what a log record asks of the GUI side: an event brings the data into the relay's
 * thread, where the bus text is sent first and the message shown second.
 */
#include "util/LuLogRelay.h"

#include <QThread>

#include "util/LuAppServices.h"

QLuLogRelayEvent::QLuLogRelayEvent(bool boI2c, const QByteArray& i2cLine, int msgType, const QString& msgLine)
    : QEvent(eventType())
    , m_boI2c(boI2c)
    , m_i2cLine(i2cLine)
    , m_iMsgType(msgType)
    , m_msgLine(msgLine)
{ }

QEvent::Type QLuLogRelayEvent::eventType()
{
    // Registered on the first call and kept, so that making an event and testing one use the same
    // number.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

bool QLuLogRelay::boShowingInCurrentThread() const
{
    // m_boShowing is only touched in the relay's own thread.
    return QThread::currentThread() == thread() && m_boShowing;
}

bool QLuLogRelay::event(QEvent* e)
{
    if (e->type() != QLuLogRelayEvent::eventType())
        return QObject::event(e);
    const QLuLogRelayEvent* pRelayed = static_cast<const QLuLogRelayEvent*>(e);
    QLuAppServices* pServices = QLuAppServices::pGet();
    if (!pServices)
        return true;
    if (pRelayed->m_boI2c && pServices->boCanSendDebugText())
        pServices->sendDebugText(pRelayed->m_i2cLine);
    if (pRelayed->m_iMsgType != 0) {
        // Lets code that runs within the call find out through boShowingInCurrentThread.
        m_boShowing = true;
        pServices->boShowLogMessage(pRelayed->m_iMsgType, pRelayed->m_msgLine);
        m_boShowing = false;
    }
    return true;
}
