#ifndef LUDATAPOINTEVENTS_H
#define LUDATAPOINTEVENTS_H

#include <QByteArray>
#include <QVariant>

#include "ipc/events/LuEmib.h"
#include "ipc/events/LuEvent.h"
#include "util/LuBasicTypes.h"

// Addressed to one data point of a channel. The hop counter and the delays serve
// the delayed-event thread, which re-sends copies the knob module could not take yet.
class QDataPointEvent : public QLuEvent
{
public:
    QDataPointEvent(u8_t channel, u8_t index, EventType_e type);

    u8_t u8GetChannel() const { return m_u8Channel; }
    u8_t u8GetDptIndex() const { return m_u8Index; }
    u8_t getHopeCounter() const { return m_u8HopeCounter; }
    void setHopeCounter(u8_t counter) { m_u8HopeCounter = counter; }
    u32_t getDelayTime() const { return m_u32DelayTime; }
    void setDelayTime(u32_t ms) { m_u32DelayTime = ms; }
    void resetDelayTime() { m_u32DelayTime = m_u32InitialDelay; }

private:
    u8_t m_u8Channel;
    u8_t m_u8Index;
    u8_t m_u8HopeCounter;
    u32_t m_u32InitialDelay;
    u32_t m_u32DelayTime;
};

// Raw value bytes of a received frame or a configuration record.
class QGUIDataPointEvent : public QDataPointEvent
{
public:
    QGUIDataPointEvent(u8_t channel, u8_t index, EventType_e type, const QByteArray& value, u8_t service);

    const QByteArray& rGetValue() const { return m_value; }
    u8_t getService() const { return m_u8Service; }

private:
    QByteArray m_value;
    u8_t m_u8Service;
};

// Counted so that only the newest of several queued date/time values is applied.
// Created and destroyed on the GUI thread: the count takes no lock.
class QGUIDateTimeDataPointEvent : public QGUIDataPointEvent
{
public:
    QGUIDateTimeDataPointEvent(u8_t channel, u8_t index, EventType_e type, const QByteArray& value, u8_t service);
    QGUIDateTimeDataPointEvent(const QGUIDateTimeDataPointEvent&) = delete;
    ~QGUIDateTimeDataPointEvent() override;

    static u32_t u32GetObjectCount() { return s_u32ObjectCount; }

private:
    static u32_t s_u32ObjectCount;
};

// A data point value encoded for the bus; the creator posts it only when boIsOk.
class QI2CDPT_WriteResponse : public QDataPointEvent
{
public:
    QI2CDPT_WriteResponse(const QVariant& value, DPTTyp_t dptTyp, quint8 channel, quint8 index, EventType_e type,
                          QFlags<EMIB::DPTOperationFlag> flags);
    // Starts afresh from channel, index and type, then takes over the encoded bytes.
    QI2CDPT_WriteResponse(const QI2CDPT_WriteResponse& other);

    DPTTyp_t getDptTyp() const { return m_dptTyp; }
    QByteArray getData() const { return m_data; }
    EMIB::DPTOperationFlags getFlags() const { return m_flags; }
    bool boIsOk() const { return m_boOk; }

private:
    bool boEncode(const QVariant& value);
    bool boEncodeInteger(const QVariant& value, int bytes, bool boSigned);

    QByteArray m_data;
    DPTTyp_t m_dptTyp;
    EMIB::DPTOperationFlags m_flags;
    bool m_boOk;
};

class QI2CDPT_ReadRequest : public QDataPointEvent
{
public:
    QI2CDPT_ReadRequest(u8_t channel, u8_t index, EMIB::DPTOperationFlags flags);

    EMIB::DPTOperationFlags getFlags() const { return m_flags; }

private:
    EMIB::DPTOperationFlags m_flags;
};

// Commands to the rotary push module (the knob).
class QLuI2CSetColorDrehDrueckEvent : public QDataPointEvent
{
public:
    QLuI2CSetColorDrehDrueckEvent(u32_t color, u8_t channel, u8_t index);

    u32_t getColor() const { return m_u32Color; }

private:
    u32_t m_u32Color;
};

class QLuI2CSetBuzzerDrehDrueckEvent : public QDataPointEvent
{
public:
    // A buzzer value of 0 stops the sound.
    QLuI2CSetBuzzerDrehDrueckEvent(u32_t buzzer, u8_t channel, u8_t index);

    u32_t getBuzzer() const { return m_u32Buzzer; }

private:
    u32_t m_u32Buzzer;
};

class QLuI2CConfigDrehDrueckEvent : public QDataPointEvent
{
public:
    QLuI2CConfigDrehDrueckEvent(u8_t channel, u8_t index, u16_t firstValue, u8_t secondValue);

    u16_t u16GetFirstValue() const { return m_u16FirstValue; }
    u8_t u8GetSecondValue() const { return m_u8SecondValue; }

private:
    u16_t m_u16FirstValue;
    u8_t m_u8SecondValue;
};

#endif
