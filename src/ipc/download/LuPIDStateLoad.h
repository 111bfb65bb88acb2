/*
 * Declares the states that change the load state of the unit's objects, one class per kind of
 * request. In each, Sende is the outgoing half of an exchange and Empfange takes the unit's
 * answer, with the download driver passed in as the shared context. The common base
 * cEmiLoadStateTransitions ties them together.
 */
#ifndef LUPIDSTATELOAD_H
#define LUPIDSTATELOAD_H

#include "ipc/download/LuPIDZustand.h"

// The load control of the unit's five interface objects (property 5, PID_LOAD_STATE_CONTROL):
// unload all, then per object start loading, allocate its memory and read its base address;
// after the memory download every object is marked loaded.

class cEMIStateUnloadObj : public cEmiLoadStateTransitions
{
    Q_OBJECT
public:
    explicit cEMIStateUnloadObj(cEMILokalerDownload* pDriver);

    void Activate(cEMILokalerDownload* pDriver) override;
    void Sende(cEMILokalerDownload* pDriver) override;
    // The override would hide the other Empfange overloads of cEmiZustand; the using declaration
    // after it keeps them callable on this type.
    void Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx) override;
    using cEmiZustand::Empfange;
};

class cEMIStateLoadObj : public cEmiLoadStateTransitions
{
    Q_OBJECT
public:
    explicit cEMIStateLoadObj(cEMILokalerDownload* pDriver);

    void Activate(cEMILokalerDownload* pDriver) override;
    void Sende(cEMILokalerDownload* pDriver) override;
    void Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx) override;
    using cEmiZustand::Empfange;
};

// Has no Activate of its own, unlike the unload, load and complete states, so entering it runs the
// inherited one. A change to the base's Activate therefore reaches this class and
// cEMIStateLoadReqBasisadresse directly.
class cEMIStateLoadMemAlloc : public cEmiLoadStateTransitions
{
    Q_OBJECT
public:
    explicit cEMIStateLoadMemAlloc(cEMILokalerDownload* pDriver);

    void Sende(cEMILokalerDownload* pDriver) override;
    void Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx) override;
    using cEmiZustand::Empfange;
};

class cEMIStateLoadReqBasisadresse : public cEmiLoadStateTransitions
{
    Q_OBJECT
public:
    explicit cEMIStateLoadReqBasisadresse(cEMILokalerDownload* pDriver);

    void Sende(cEMILokalerDownload* pDriver) override;
    void Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx) override;
    using cEmiZustand::Empfange;
};

class cEMIStateLoadCompleteObj : public cEmiLoadStateTransitions
{
    Q_OBJECT
public:
    explicit cEMIStateLoadCompleteObj(cEMILokalerDownload* pDriver);

    void Activate(cEMILokalerDownload* pDriver) override;
    void Sende(cEMILokalerDownload* pDriver) override;
    void Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx) override;
    using cEmiZustand::Empfange;
};

#endif
