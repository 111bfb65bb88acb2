#ifndef LUPERSISTENTBLOCK_H
#define LUPERSISTENTBLOCK_H

#include <QString>

class QSettings;

// Reads one model's block of the persistent-data file. Every key must be there and hold a
// value of its kind and range; otherwise the whole block is refused with one record, so
// that a block cut short or garbled never reaches a model as zeros.
class QLuPersistentBlockReader
{
public:
    // Enters the group; owner names the reader in the record.
    QLuPersistentBlockReader(QSettings& settings, const QString& group, const QString& owner);
    // Leaves the group.
    ~QLuPersistentBlockReader();
    QLuPersistentBlockReader(const QLuPersistentBlockReader&) = delete;
    QLuPersistentBlockReader& operator=(const QLuPersistentBlockReader&) = delete;

    // False when the group holds no key at all: no block stored, nothing to refuse.
    bool boPresent() const;
    // Reads "VERSION" first: false for no block, for a refused key and, with the owner's
    // record, for a version other than the expected one.
    bool boVersion(int expected);
    // Each leaves out untouched when the key is missing or bad, or after an earlier refusal.
    void readInt(const char* key, int min, int max, int& out);
    void readBool(const char* key, bool& out);
    void readText(const char* key, QString& out);
    // True while no key has been refused.
    bool boSound() const { return m_boSound; }

private:
    bool boTake(const char* key, QString& text);
    void refuse(const char* key, const QString& why);

    QSettings& m_settings;
    QString m_strGroup;
    QString m_strOwner;
    bool m_boSound = true;
};

#endif
