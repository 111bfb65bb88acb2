#ifndef LUEMIB_H
#define LUEMIB_H

#include <QFlags>

namespace EMIB {
// How a data point value is sent to the bus access unit; the control layer
// builds the service primitive of the DataIO frame from these bits.
enum DPTOperationFlag { eDptOpFlagWrite = 1, eDptOpFlagTransmit = 2, eDptOpFlagConfirmed = 4, eDptOpFlagExtra = 8 };
Q_DECLARE_FLAGS(DPTOperationFlags, DPTOperationFlag)
}

Q_DECLARE_OPERATORS_FOR_FLAGS(EMIB::DPTOperationFlags)

#endif
