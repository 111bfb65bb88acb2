#ifndef LUSECRETS_H
#define LUSECRETS_H

#include <QByteArray>
#include <QString>

// The PIN of the PIN-code record (AppId 0xC004, big-endian in bytes 0 and 1; the PIN is the
// 16-bit value at bytes 2 and 3) must never appear in the clear: not in a log record, a
// frame dump or an export file. recordOffset is where the configuration record begins in
// bytes (0 for a bare record; a frame carries it behind its header).

// A copy of the bytes with every PIN byte replaced by 0xFF (no valid PIN digit pair).
QByteArray maskSecrets(const QByteArray& bytes, int recordOffset = 0);

// The bytes as two-digit hexadecimal numbers separated by blanks, every PIN byte as "**";
// with maxCount from 1 to size-1 only the first maxCount bytes, followed by "...".
QString strMaskedHex(const QByteArray& bytes, int recordOffset = 0, bool boUpperCase = false, int maxCount = 0);

#endif
