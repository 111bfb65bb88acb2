#ifndef LUPERSISTENTSTORE_H
#define LUPERSISTENTSTORE_H

#include <QByteArray>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>

class QLuBasicModel;

// The persistent-data file: the table of its blocks with the model that claimed each, the
// restore and write of one model's block, the removal of unclaimed blocks and the one-time
// conversion of a file of the old format. The file itself is the shared persistent-data
// settings object; each write is synchronised at once.
class QLuPersistentStore
{
public:
    // Converts an old file, then rebuilds the table from the file: a block stays claimed by
    // its model while that model exists, every other block is unclaimed.
    void readAllPersistentSettings();
    // Claims the model's key without restoring or writing its block, for a model that owns
    // its block before it is configured.
    void claimPersistentKey(QLuBasicModel* pModel);
    // Claims the model's block and restores it, or writes it when there is none to restore or
    // when the configured data replace it after a first-time clear.
    void handlePersistentSettings(QLuBasicModel* pModel, bool boFirstTimeClear);
    void writePersistentSettings(QLuBasicModel* pModel);
    // Removes the blocks that no existing model claimed.
    void cleanupPersistentSettings();
    QMap<QString, QLuBasicModel*> persistentKeys() const;

    // An INI value of the old persistent file read back by the settings object's rules;
    // false when it is a list (an unquoted comma), out then is incomplete.
    static bool boUnescapeIniValue(const QByteArray& raw, QString& out);

private:
    // Null for a block of the file that no model claimed, and once the claiming model is gone.
    QMap<QString, QPointer<QLuBasicModel>> m_PersistentKeyMap;
    // The blocks that their models refused and that no model has written over since: the file
    // is kept before one is, and while it cannot be, the block stays as it is.
    QSet<QString> m_RefusedBlocks;
};

#endif
