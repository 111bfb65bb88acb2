#ifndef DOWNLOADFIXTURE_H
#define DOWNLOADFIXTURE_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QScopedPointer>
#include <QString>

#include <functional>

#include "ipc/download/LuPIDZustand.h"
#include "support/FakeAppServices.h"

class BauUnitModel;
class cEMILokalerDownload;

// Plays the control layer and the application object for an in-process download driver: keeps
// every event the driver posts or sends to them, in order.
class DownloadSink : public QObject
{
public:
    struct Received
    {
        int type = 0;
        // 1713: the address and the cEMI frame; 1712: the status and its information;
        // 1600 and 1601: the destination address; 1603: channel and index in info.
        int address = -1;
        QByteArray frame;
        quint32 status = 0;
        quint32 info = 0;
    };

    bool event(QEvent* pEvent) override;

    QList<Received> received;
    // Called for each cEMI frame (1713) the driver sends, after it was kept.
    std::function<void(const QByteArray& frame)> onKnxFrame;
    // Called for each ping (1600) the driver sends.
    std::function<void()> onPing;
};

// A fresh driver with the control layer and the application played by sinks. The wait times run
// on the program's clock: advance() moves it instead of waiting.
class DownloadFixture
{
public:
    DownloadFixture();
    ~DownloadFixture();

    cEMILokalerDownload& driver() { return *m_pDriver; }

    // Posts the download request for the file and delivers what follows.
    void request(const QString& path);
    // The unit's answers and events, delivered to the driver at once; the unit sends with bit 0
    // of its address set.
    void receive(const QByteArray& cemiFrame, quint8 address = 0x21);
    void hello(quint32 deviceType = 0x61200000, quint8 address = 0x20);
    void restart(quint8 address = 0x20);
    void advance(qint64 ms);
    // Moves the clock on, wait time by wait time (at most ten), until a result is out.
    void finish();
    void flush();
    // Takes a download that waits for its hello straight to the state, as if every step before
    // had passed: for branches that no answer of a unit leads to.
    void enter(enZustand_t id);

    // The model plays the bus access unit from now on: it gets each cEMI frame the driver sends
    // and its answers come back from 0x21; a ping is answered by the hello of a unit of type
    // 0x61200000 at 0x20; when the model restarts, the restart reaches the driver after the
    // answers before it. The model must outlive the fixture.
    void attach(BauUnitModel& unit);
    // For each frame the driver sent to the attached unit, in order: the driver's status and
    // information when the unit got it.
    QList<QPair<quint32, quint32>> statusAtFrames() const { return m_statusAtFrames; }

    // What reached the control layer: the cEMI frames in order, and every event's type.
    QList<QByteArray> knxFrames() const;
    QList<int> types() const;
    // The result events (1712) as (status, information) pairs.
    QList<QPair<quint32, quint32>> results() const;

    // An image for a PID file whose octets tell the memory resource type and the position apart.
    static QByteArray image(quint32 type, int size);

    FakeAppServices m_services;
    DownloadSink m_layer;
    DownloadSink m_app;

private:
    QScopedPointer<cEMILokalerDownload> m_pDriver;
    QList<QPair<quint32, quint32>> m_statusAtFrames;
};

#endif
