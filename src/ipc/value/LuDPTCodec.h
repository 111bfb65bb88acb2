#ifndef LUDPTCODEC_H
#define LUDPTCODEC_H

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QVariant>

#include "util/LuBasicTypes.h"

// The value bytes of a DataIO frame, most significant byte first.

// The integer value types: their width in bytes and whether they are signed; 0 for
// every other type.
int DPTIntegerWidth(DPTTyp_t type, bool& boSigned);

// The top of the range encodes as 0x7FFF, which receivers take as "no value": a value
// beyond what two bytes hold goes out as invalid rather than as a wrong number, and the
// room temperature controller sends its "not known yet" mark this way.
constexpr double KnxFloatMinimum = -671088.64;
constexpr double KnxFloatMaximum = 670760.96;

// Bounded to the two limits first; not-a-number comes out as the minimum.
u16_t knxFloatFromDouble(double value);
// 0 encoded, 1 refused (not a number); the value must lie within the limits.
int encodeKnxFloat(const double* pValue, u16_t* pResult);
// Hundredths within -2^26 .. 2^26 - 1; beyond, the exponent would not fit in its four bits.
u16_t encodeKnxFloatMantissa(int hundredths);
double decodeKnxFloat(u16_t raw);
// Half rounds up.
double roundToDecimals(double x, int n);

// The raw 16-bit form the scene and sequence functions store.
QVariant variantFromU16ByType(DPTTyp_t type, u16_t raw, int decimals);
u16_t u16FromVariantByType(DPTTyp_t type, const QVariant& value);

void encodeKnxTime(QByteArray& out, const QDateTime& dt);
void encodeKnxDate(QByteArray& out, const QDate& d);
void encodeKnxDateTime(QByteArray& out, const QDateTime& dt);

#endif
