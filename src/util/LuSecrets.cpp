/*
 * Marks the bytes of a buffer that hold a PIN or an authorisation key, and blots them out in
 * copies and hex text. A byte counts as secret only when its position fits and the identifying
 * bytes before it match. hiddenBytes turns this test into a bit mask; maskSecrets and strMaskedHex
 * start from that mask, while strHiddenHex prints with whatever mask it is given.
 */
#include "util/LuSecrets.h"

namespace {
// The PIN-code record: AppId 0xC004 big-endian, then the 16-bit PIN.
constexpr char s_cPinAppIdHigh = char(0xC0);
constexpr char s_cPinAppIdLow = char(0x04);
constexpr int s_iPinOffset = 2;
constexpr int s_iPinSize = 2;

// A_Authorize_Request: APCI 0x3D1 in the cEMI bytes 9 and 10, a reserved byte, the key.
constexpr int s_iApciOffset = 9;
constexpr char s_cAuthorizeApciHigh = char(0x03);
constexpr char s_cAuthorizeApciLow = char(0xD1);
constexpr int s_iKeyOffset = 12;
constexpr int s_iKeySize = 4;

bool boInRange(int index, int start, int size)
{
    return index >= start && index < start + size;
}

bool boIsPinByte(const QByteArray& bytes, int recordOffset, int index)
{
    // With the record at offset 4, the PIN bytes are 6 and 7, and the AppId is looked for at 4 and
    // 5.
    if (recordOffset < 0 || !boInRange(index, recordOffset + s_iPinOffset, s_iPinSize))
        return false;
    return bytes.size() > recordOffset + 1 && bytes.at(recordOffset) == s_cPinAppIdHigh
        && bytes.at(recordOffset + 1) == s_cPinAppIdLow;
}

// The key bytes that the bytes hold are masked even when the frame is cut short behind the APCI.
bool boIsKeyByte(const QByteArray& bytes, int cemiOffset, int index)
{
    if (cemiOffset < 0 || !boInRange(index, cemiOffset + s_iKeyOffset, s_iKeySize))
        return false;
    const int apci = cemiOffset + s_iApciOffset;
    return bytes.size() > apci + 1 && bytes.at(apci) == s_cAuthorizeApciHigh
        && bytes.at(apci + 1) == s_cAuthorizeApciLow;
}

bool boIsSecretByte(const QByteArray& bytes, sSecretOffsets_t offsets, int index)
{
    return boIsPinByte(bytes, offsets.iRecord, index) || boIsKeyByte(bytes, offsets.iCemi, index);
}
}

QBitArray hiddenBytes(const QByteArray& bytes, sSecretOffsets_t offsets)
{
    const int size = int(bytes.size());
    QBitArray hidden(size);
    bool boAny = false;
    for (int i = 0; i < size; ++i) {
        if (boIsSecretByte(bytes, offsets, i)) {
            hidden.setBit(i);
            boAny = true;
        }
    }
    // Without a secret the checksum stays readable. Ten bytes with a checksum of 2 hide 8 and 9;
    // qMax keeps the start at 0 when the checksum is longer than the bytes.
    if (boAny)
        hidden.fill(true, qMax(0, size - offsets.iChecksum), size);
    return hidden;
}

QByteArray maskSecrets(const QByteArray& bytes, sSecretOffsets_t offsets)
{
    const QBitArray hidden = hiddenBytes(bytes, offsets);
    QByteArray masked = bytes;
    for (int i = 0; i < masked.size(); ++i) {
        if (hidden.testBit(i))
            masked[i] = char(0xFF);
    }
    return masked;
}

QString strMaskedHex(const QByteArray& bytes, sSecretOffsets_t offsets, bool boUpperCase, int maxCount)
{
    return strHiddenHex(bytes, hiddenBytes(bytes, offsets), boUpperCase, maxCount);
}

QString strHiddenHex(const QByteArray& bytes, const QBitArray& hidden, bool boUpperCase, int maxCount)
{
    // A maxCount of zero, below zero or not less than the size prints everything.
    const int n = (maxCount >= 1 && maxCount < bytes.size()) ? maxCount : int(bytes.size());
    QString text;
    text.reserve(3 * n + 3);
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            text += QLatin1Char(' ');
        // testBit takes only an index inside the mask, so the size is tested first.
        if (i < hidden.size() && hidden.testBit(i)) {
            text += QLatin1String("**");
            continue;
        }
        // Without the cast to quint8, a signed char such as 0xC0 would be formatted as a negative
        // number.
        QString digits = QString::number(quint8(bytes.at(i)), 16).rightJustified(2, QLatin1Char('0'));
        text += boUpperCase ? digits.toUpper() : digits;
    }
    if (n < bytes.size())
        text += QLatin1String("...");
    return text;
}
