#ifndef LUSECRETS_H
#define LUSECRETS_H

#include <QBitArray>
#include <QByteArray>
#include <QString>

// Two secrets must never appear in the clear: not in a log record, a frame dump or an export
// file, nor be computable from what such a dump shows beside them.
// - The PIN of the PIN-code record (AppId 0xC004, big-endian in bytes 0 and 1; the PIN is the
//   16-bit value at bytes 2 and 3).
// - The authorisation key of an A_Authorize_Request: a cEMI T_Data_Connected frame with the
//   APCI 0x3D1 in bytes 9 and 10 carries the 4-byte key in bytes 12 to 15.
// Where the bytes hold such a record or frame is told by offsets: a frame carries the record or
// the cEMI frame behind its header, and ends in a checksum over all its bytes before it.
struct sSecretOffsets_t
{
    // -1: the bytes hold no such thing; checksum 0: the bytes end in no checksum.
    sSecretOffsets_t(int record = 0, int cemi = -1, int checksum = 0)
        : iRecord(record)
        , iCemi(cemi)
        , iChecksum(checksum)
    { }

    int iRecord;
    int iCemi;
    // The size of the checksum that ends the bytes (the CRC of a bus access unit frame).
    int iChecksum;
};

// The bytes a dump must not show: every secret byte and, when there is one, the checksum that
// ends the bytes, since trying the secret's values against it would give the secret back. Every
// dump that masks decides by this one function.
QBitArray hiddenBytes(const QByteArray& bytes, sSecretOffsets_t offsets = {});

// A copy of the bytes with every hidden byte replaced by 0xFF (no valid PIN digit pair).
QByteArray maskSecrets(const QByteArray& bytes, sSecretOffsets_t offsets = {});

// The bytes as two-digit hexadecimal numbers separated by blanks, every hidden byte as "**";
// with maxCount from 1 to size-1 only the first maxCount bytes, followed by "...".
QString strMaskedHex(const QByteArray& bytes, sSecretOffsets_t offsets = {}, bool boUpperCase = false,
                     int maxCount = 0);
// The same for bytes whose hidden ones are known already: a frame in another form, such as its
// byte-stuffed one.
QString strHiddenHex(const QByteArray& bytes, const QBitArray& hidden, bool boUpperCase = false, int maxCount = 0);

#endif
