#ifndef LUPERSISTENTSTORE_H
#define LUPERSISTENTSTORE_H

#include <QByteArray>
#include <QMap>
#include <QString>

class QLuBasicModel;

// The persistent-data file: the table of its blocks with the model that claimed each, the
// restore and write of one model's block, the removal of unclaimed blocks and the one-time
// conversion of a file of the old format. The file itself is the shared persistent-data
// settings object; each write is synchronised at once.
class QLuPersistentStore
{
public:
    // Converts an old file, then rebuilds the table from the file with every block unclaimed.
    void readAllPersistentSettings();
    // Claims the model's block and restores it, or writes it when there is none to restore or
    // when the configured data replace it after a first-time clear.
    void handlePersistentSettings(QLuBasicModel* pModel, bool boFirstTimeClear);
    void writePersistentSettings(QLuBasicModel* pModel);
    // Removes the blocks that no model claimed since the last full read.
    void cleanupPersistentSettings();
    const QMap<QString, QLuBasicModel*>& persistentKeys() const { return m_PersistentKeyMap; }

    // An INI value of the old persistent file read back by the settings object's rules;
    // false when it is a list (an unquoted comma), out then is incomplete.
    static bool boUnescapeIniValue(const QByteArray& raw, QString& out);

private:
    // Null for a block of the file that no model claimed since the last full read.
    QMap<QString, QLuBasicModel*> m_PersistentKeyMap;
};

#endif
