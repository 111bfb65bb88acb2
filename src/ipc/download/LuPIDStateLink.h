#ifndef LUPIDSTATELINK_H
#define LUPIDSTATELINK_H

#include "ipc/download/LuPIDZustand.h"

// The set-up of every download: find the unit, switch its local transport layer on, check its
// mask version against the PID file and authorise.

class cEMIStateHello : public cEmiZustand
{
    Q_OBJECT
public:
    explicit cEMIStateHello(cEMILokalerDownload* pDriver);

    void Sende(cEMILokalerDownload* pDriver) override;
    void Empfange(cEMILokalerDownload* pDriver, QEvent* pEvent) override;
    using cEmiZustand::Empfange;
    void WarteZeitAbgelaufen() override;
};

class cEMIStateActTransLayer : public cEmiZustand
{
    Q_OBJECT
public:
    explicit cEMIStateActTransLayer(cEMILokalerDownload* pDriver);

    void Sende(cEMILokalerDownload* pDriver) override;
    void Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx) override;
    using cEmiZustand::Empfange;
    void WarteZeitAbgelaufen() override;
};

// A transport connection to the unit; the download runs over the local transport layer
// instead, so no transition leads here.
class cEMIStateConnection : public cEmiZustand
{
    Q_OBJECT
public:
    explicit cEMIStateConnection(cEMILokalerDownload* pDriver);

    void Sende(cEMILokalerDownload* pDriver) override;
    void Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx) override;
    using cEmiZustand::Empfange;
};

class cEMIStateMaskVersion : public cEmiZustand
{
    Q_OBJECT
public:
    explicit cEMIStateMaskVersion(cEMILokalerDownload* pDriver);

    void Sende(cEMILokalerDownload* pDriver) override;
    void Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx) override;
    using cEmiZustand::Empfange;
};

class cEMIStateAuthorize : public cEmiZustand
{
    Q_OBJECT
public:
    explicit cEMIStateAuthorize(cEMILokalerDownload* pDriver);

    void Sende(cEMILokalerDownload* pDriver) override;
    void Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx) override;
    using cEmiZustand::Empfange;
};

#endif
