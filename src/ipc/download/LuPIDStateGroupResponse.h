#ifndef LUPIDSTATEGROUPRESPONSE_H
#define LUPIDSTATEGROUPRESPONSE_H

#include "ipc/download/LuPIDZustand.h"

// The group response table of a powerline unit (property 53 of object 1): its element count,
// then its elements chunk by chunk. The start index of the next chunk and the elements still to
// write are the download's values.
class cEMIStateGroupResponseTable : public cEmiZustand
{
    Q_OBJECT
public:
    using cEmiZustand::cEmiZustand;
};

class cEMIStateSendGroupResponseTableLength : public cEMIStateGroupResponseTable
{
    Q_OBJECT
public:
    explicit cEMIStateSendGroupResponseTableLength(cEMILokalerDownload* pDriver);

    void Activate(cEMILokalerDownload* pDriver) override;
    void Sende(cEMILokalerDownload* pDriver) override;
    void Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx) override;
    using cEMIStateGroupResponseTable::Empfange;
};

class cEMIStateSendGroupResponseTable : public cEMIStateGroupResponseTable
{
    Q_OBJECT
public:
    explicit cEMIStateSendGroupResponseTable(cEMILokalerDownload* pDriver);

    void Activate(cEMILokalerDownload* pDriver) override;
    void Sende(cEMILokalerDownload* pDriver) override;
    void Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx) override;
    using cEMIStateGroupResponseTable::Empfange;

private:
    u8_t m_u8ChunkLen = 0;
};

// A property of the two application program objects, 4 and then 5.
class cEMIStateApplObjWrite : public cEmiZustand
{
    Q_OBJECT
public:
    using cEmiZustand::cEmiZustand;

    void Activate(cEMILokalerDownload* pDriver) override;

protected:
    // Object 5 after object 4, then the next state.
    void NaechstesObjekt(cEMILokalerDownload* pDriver, enZustand_t next);

    u8_t m_u8ObjIdx = 4;
};

class cEMIStateSetApplVersion : public cEMIStateApplObjWrite
{
    Q_OBJECT
public:
    explicit cEMIStateSetApplVersion(cEMILokalerDownload* pDriver);

    void Sende(cEMILokalerDownload* pDriver) override;
    void Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx) override;
    using cEMIStateApplObjWrite::Empfange;
};

class cEMIStateSetPeiType : public cEMIStateApplObjWrite
{
    Q_OBJECT
public:
    explicit cEMIStateSetPeiType(cEMILokalerDownload* pDriver);

    void Sende(cEMILokalerDownload* pDriver) override;
    void Empfange(cEMILokalerDownload* pDriver, const QByteArray& rx) override;
    using cEMIStateApplObjWrite::Empfange;
};

#endif
