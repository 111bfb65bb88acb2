#ifndef LUBASICTYPES_H
#define LUBASICTYPES_H

#include <QRect>
#include <QString>
#include <QVariant>
#include <QtGlobal>

struct QMetaObject;
class QLuLogger;

typedef quint8 u8_t;
typedef qint8 i8_t;
typedef quint16 u16_t;
typedef qint16 i16_t;
typedef quint32 u32_t;
typedef qint32 i32_t;

// The numbers travel in configuration records and logs: never renumber.
enum DPTTyp_t {
    eDPT_u8_t = 0,
    eDPT_i8_t = 1,
    eDPT_KNX_Float = 2,
    eDPT_u16_t = 3,
    eDPT_i16_t = 4,
    eDPT_Float = 5,
    eDPT_u32_t = 6,
    eDPT_i32_t = 7,
    eDPT_Switch = 8,
    eDPT_Scaling = 9,
    eDPT_Text = 10,
    eDPT_Scene_Control = 11,
    eDPT_Time = 12,
    eDPT_Date = 13,
    eDPT_DateTime = 14,
    eDPT_Control_Dimming = 29,
    eDPT_ListEnd = 30
};

// Bit n stands for DPTTyp_t n.
typedef u32_t DPTFlags_t;

DPTFlags_t DPTTypBit(DPTTyp_t t);
DPTFlags_t MakeDPTFlags(DPTTyp_t t0, DPTTyp_t t1 = eDPT_ListEnd, DPTTyp_t t2 = eDPT_ListEnd, DPTTyp_t t3 = eDPT_ListEnd,
                        DPTTyp_t t4 = eDPT_ListEnd, DPTTyp_t t5 = eDPT_ListEnd, DPTTyp_t t6 = eDPT_ListEnd,
                        DPTTyp_t t7 = eDPT_ListEnd, DPTTyp_t t8 = eDPT_ListEnd, DPTTyp_t t9 = eDPT_ListEnd,
                        DPTTyp_t t10 = eDPT_ListEnd, DPTTyp_t t11 = eDPT_ListEnd, DPTTyp_t t12 = eDPT_ListEnd,
                        DPTTyp_t t13 = eDPT_ListEnd, DPTTyp_t t14 = eDPT_ListEnd, DPTTyp_t t15 = eDPT_ListEnd);
QString DPTTypToName(DPTTyp_t t);

int TimeBaseToMs(int timeBase, int factor, int limitMs, QLuLogger* pRecord);
const char* EnumValToKey(const QMetaObject& meta, const char* enumName, int value);
int HighestBit(u32_t value);
QByteArray& ValueToBytes(int size, QByteArray& out, u32_t value);
int ScanEscaped(const QString& format, int idx, QChar escChar);
u16_t Utf16Length(const char16_t* text);
QString Utf16ToQString(const char16_t* text);
bool CheckArrayIndex(int index, int size);
QRect ScaleRect(const QRect& rect, int fx, int fy);
QString VariantToText(const QVariant& value, int decimals);
double VariantPercent(QVariant minimum, QVariant value, QVariant maximum);
QVariant VariantBound(QVariant minimum, QVariant value, QVariant maximum);

#endif
