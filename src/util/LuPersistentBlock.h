#ifndef LUPERSISTENTBLOCK_H
#define LUPERSISTENTBLOCK_H

#include <QString>

#include <limits>
#include <type_traits>

class QDate;
class QSettings;
class QTime;
class QVariant;

// Reads one model's block of the persistent-data file. Every key must be there and hold a
// value of its kind and range; otherwise the whole block is refused with one record, so
// that a block cut short or garbled never reaches a model as zeros. The model then keeps
// its configured data, and the model handler keeps the file before it writes them.
// Arrays are entered on the settings object itself; a record names a key by its path in
// the block ("WEEKDAYS/3/wakeUpTime").
class QLuPersistentBlockReader
{
public:
    // What a stored value must be to be taken.
    enum enValueKind_t {
        enValueFlag, // true, false, 1 or 0: a bool
        enValueUnsigned, // 0 to 4294967295: a uint
        enValueSigned, // a number of 32 bits: an int
        enValueReal, // a number: a double
        enValueText, // anything, as text
        enValueAny, // anything, as stored
        enValueNone // the value type carries no value: nothing is taken
    };

    // Enters the group; owner names the reader in the record.
    QLuPersistentBlockReader(QSettings& settings, const QString& group, const QString& owner);
    // Leaves the group.
    ~QLuPersistentBlockReader();
    QLuPersistentBlockReader(const QLuPersistentBlockReader&) = delete;
    QLuPersistentBlockReader& operator=(const QLuPersistentBlockReader&) = delete;

    // False when the group holds no key at all: no block stored, nothing to refuse.
    bool boPresent() const;
    // True when "VERSION" is the group's only key.
    bool boVersionOnly() const;
    // Reads "VERSION" first: false for no block, for a refused key and, with the owner's
    // record, for a version other than the expected one.
    bool boVersion(int expected);
    // Each leaves out untouched when the key is missing or bad, or after an earlier refusal.
    void readInt(const char* key, int min, int max, int& out);
    // For blocks whose keys each have a default: a missing key keeps it silently, a bad value
    // keeps it with a record; the block stays sound.
    void readIntOrDefault(const char* key, int min, int max, int& out);
    // A number that fits the unsigned field.
    template <typename T> void readField(const char* key, T& field)
    {
        static_assert(std::is_unsigned_v<T> && sizeof(T) < sizeof(int));
        int n = int(field);
        readInt(key, 0, int(std::numeric_limits<T>::max()), n);
        field = T(n);
    }
    void readBool(const char* key, bool& out);
    void readText(const char* key, QString& out);
    // A null time or date is one never set, and is taken.
    void readTime(const char* key, QTime& out);
    void readDate(const char* key, QDate& out);
    // A value stored as none (a model writes one it never had) reads as none in every kind.
    void readValue(const char* key, enValueKind_t kind, QVariant& out);
    // True while no key has been refused.
    bool boSound() const { return m_boSound; }

    // The value as the kind takes it; false when it is none of that kind. None stays none.
    static bool boToKind(enValueKind_t kind, const QVariant& value, QVariant& out);

private:
    bool boTake(const char* key, QVariant& value);
    static bool boParseInt(const QString& text, int min, int max, int& out, QString& why);
    QString strKeyPath(const char* key) const;
    void refuse(const char* key, const QString& why);

    QSettings& m_settings;
    QString m_strGroup;
    // The settings' own path of the group, which array entries extend.
    QString m_strGroupPath;
    QString m_strOwner;
    bool m_boSound = true;
};

#endif
