// Blocks of a persistent-data file of the old format, as the old program wrote them.
#ifndef V0PERSISTENTFILE_H
#define V0PERSISTENTFILE_H

#include <QByteArray>
#include <QDataStream>

#include <cctype>

// A variant of a user type: its type number, the length of its name with the terminating
// zero, the name, and the record's own bytes.
inline QByteArray v0Record(const QByteArray& typeName, const QByteArray& payload, quint32 type = 127)
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_4_0);
    s << type << quint32(typeName.size() + 1);
    s.writeRawData(typeName.constData(), int(typeName.size()) + 1);
    s.writeRawData(payload.constData(), int(payload.size()));
    return bytes;
}

// The way the old program wrote a variant: printable characters as they are, the rest
// as hexadecimal or octal escapes; a digit right behind an escape is escaped too, since it
// would lengthen the escape.
inline QByteArray escapeV0(const QByteArray& bytes)
{
    QByteArray out;
    bool boAfterEscape = false;
    for (const char c : bytes) {
        const uchar u = uchar(c);
        const bool boDigitAfterEscape = boAfterEscape && std::isxdigit(u);
        if (u == 0) {
            out += "\\0";
            boAfterEscape = true;
        } else if (u < 0x20 || u >= 0x7F || boDigitAfterEscape || c == '"' || c == '\\' || c == ',' || c == ';') {
            out += "\\x" + QByteArray::number(u, 16);
            boAfterEscape = true;
        } else {
            out += c;
            boAfterEscape = false;
        }
    }
    return out;
}

inline QByteArray v0Line(const QByteArray& key, const QByteArray& record, bool boQuoted = false)
{
    const QByteArray value = "@Variant(" + escapeV0(record) + ")";
    return key + "=" + (boQuoted ? "\"" + value + "\"" : value) + "\n";
}

#endif
