#include "util/LuSecrets.h"

namespace {
// The PIN-code record: AppId 0xC004 big-endian, then the 16-bit PIN.
constexpr char s_cPinAppIdHigh = char(0xC0);
constexpr char s_cPinAppIdLow = char(0x04);
constexpr int s_iPinOffset = 2;
constexpr int s_iPinSize = 2;

bool boIsSecretByte(const QByteArray& bytes, int recordOffset, int index)
{
    if (recordOffset < 0 || index < recordOffset + s_iPinOffset || index >= recordOffset + s_iPinOffset + s_iPinSize)
        return false;
    return bytes.size() > recordOffset + 1 && bytes.at(recordOffset) == s_cPinAppIdHigh
        && bytes.at(recordOffset + 1) == s_cPinAppIdLow;
}
}

QByteArray maskSecrets(const QByteArray& bytes, int recordOffset)
{
    QByteArray masked = bytes;
    for (int i = 0; i < masked.size(); ++i) {
        if (boIsSecretByte(bytes, recordOffset, i))
            masked[i] = char(0xFF);
    }
    return masked;
}

QString strMaskedHex(const QByteArray& bytes, int recordOffset, bool boUpperCase, int maxCount)
{
    const int n = (maxCount >= 1 && maxCount < bytes.size()) ? maxCount : int(bytes.size());
    QString text;
    text.reserve(3 * n + 3);
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            text += QLatin1Char(' ');
        if (boIsSecretByte(bytes, recordOffset, i)) {
            text += QLatin1String("**");
            continue;
        }
        QString digits = QString::number(quint8(bytes.at(i)), 16).rightJustified(2, QLatin1Char('0'));
        text += boUpperCase ? digits.toUpper() : digits;
    }
    if (n < bytes.size())
        text += QLatin1String("...");
    return text;
}
