#ifndef LUEMIBFRAMEINTERPRETER_H
#define LUEMIBFRAMEINTERPRETER_H

#include <QByteArray>
#include <QObject>

#include "util/LuBasicTypes.h"

class QLuEvent;

// Turns one received frame into the events it stands for. Every event is created
// on the heap and handed over by sigPostEvent; the receiver owns it.
class QLuEMIBFrameInterpreter : public QObject
{
    Q_OBJECT
public:
    QLuEMIBFrameInterpreter(QObject* parent, u8_t ownAddress);

    // DataIO frames are read only from a sender whose address is known.
    void setBAUAddress(u8_t address);
    void setDrehDrueckAddress(u8_t address);

    void processFrame(const QByteArray& frame);

signals:
    void sigPostEvent(QLuEvent* pEvent);

public slots:
    void slotEmpfange(const QByteArray& frame);

private:
    enum enKnownAddress_t { enKnownBAU = 1, enKnownDrehDrueck = 2 };

    void createDataSystemEvent(const QByteArray& frame);
    void createDataIOEvent(const QByteArray& frame);
    void createDataKNXEvent(const QByteArray& frame);
    void createDrehDrueckEvents(const QByteArray& frame);
    void createBAUDataPointEvent(const QByteArray& frame);
    u16_t u16RunFrameCounter(const QByteArray& frame) const;

    const u8_t m_ucOwnAddress;
    u8_t m_ucDrehDrueckAddress;
    u8_t m_ucBAUAddress;
    u8_t m_ucKnownAddresses;
};

#endif
