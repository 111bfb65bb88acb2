#ifndef LULOGRELAY_H
#define LULOGRELAY_H

#include <QByteArray>
#include <QEvent>
#include <QObject>
#include <QString>

// Carries the bus debug text and the on-screen message of one record to the GUI
// thread. A plain event: it must neither count nor log itself like the program's own
// events, or logging would feed on itself.
class QLuLogRelayEvent : public QEvent
{
public:
    QLuLogRelayEvent(bool boI2c, const QByteArray& i2cLine, int msgType, const QString& msgLine);
    static QEvent::Type eventType();

    const bool m_boI2c;
    const QByteArray m_i2cLine;
    const int m_iMsgType;
    const QString m_msgLine;
};

// Lives in the GUI thread, where the bus link and the message system may be touched.
class QLuLogRelay : public QObject
{
public:
    QLuLogRelay() = default;
    // True in the GUI thread while a log message is being shown there.
    bool boShowingInCurrentThread() const;

protected:
    bool event(QEvent* e) override;

private:
    bool m_boShowing = false;
};

#endif
