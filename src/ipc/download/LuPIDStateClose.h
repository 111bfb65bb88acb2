#ifndef LUPIDSTATECLOSE_H
#define LUPIDSTATECLOSE_H

#include "ipc/download/LuPIDZustand.h"

// The end of every download: the unit restarted after a success, the error code of a failing
// object read, the transport layer switched back after a failure, and the result reported.

// Closes a transport connection; the download never opens one, so no transition leads here.
class cEMIStateCloseConnection : public cEmiZustand
{
    Q_OBJECT
public:
    explicit cEMIStateCloseConnection(cEMILokalerDownload* pDriver);

    void Sende(cEMILokalerDownload* pDriver) override;
    void Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx) override;
    using cEmiZustand::Empfange;
};

class cEMIStateReset : public cEmiZustand
{
    Q_OBJECT
public:
    explicit cEMIStateReset(cEMILokalerDownload* pDriver);

    void Sende(cEMILokalerDownload* pDriver) override;
};

class cEMIStateReadObjErrorCode : public cEmiLoadStateTransitions
{
    Q_OBJECT
public:
    explicit cEMIStateReadObjErrorCode(cEMILokalerDownload* pDriver);

    void Sende(cEMILokalerDownload* pDriver) override;
    void Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx) override;
    using cEmiZustand::Empfange;
};

class cEMIStateCloseTransLayer : public cEmiZustand
{
    Q_OBJECT
public:
    explicit cEMIStateCloseTransLayer(cEMILokalerDownload* pDriver);

    void Sende(cEMILokalerDownload* pDriver) override;
    void Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx) override;
    using cEmiZustand::Empfange;
    void WarteZeitAbgelaufen() override;
};

// The driver's idle state: entering it reports the result; frames that arrive in it are dropped.
class cEMIStateEndDownload : public cEmiZustand
{
    Q_OBJECT
public:
    explicit cEMIStateEndDownload(cEMILokalerDownload* pDriver);

    void Sende(cEMILokalerDownload* pDriver) override;
};

#endif
