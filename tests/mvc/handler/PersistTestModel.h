/*
 * Stores a version and a number in a settings group and lets a test follow how the model handler
 * reads and writes them. Reading packs both into a byte record, the compatibility check compares
 * its version with m_iVersion, and applying it takes over the number; writing goes from the
 * members straight to the settings. The record is two ints, version first, and the methods that
 * build and parse it must agree on that order. Public flags set the answers that the handler gets.
 */
#ifndef PERSISTTESTMODEL_H
#define PERSISTTESTMODEL_H

#include <QDataStream>
#include <QIODevice>
#include <QSettings>
#include <QStringList>

#include "mvc/basic/LuBasicModel.h"
#include "util/LuSettings.h"

// A model whose block is a version and one number, stored under three keys so that a
// reader can tell a whole block from a torn one. Every hook the handler calls is noted.
class PersistTestModel : public QLuBasicLocalModel
{
    Q_OBJECT
public:
    static QStringList blockKeys()
    {
        return {QStringLiteral("VERSION"), QStringLiteral("Value"), QStringLiteral("Copy1"), QStringLiteral("Copy2")};
    }

    PersistTestModel(GuiId_t id, int version = 1)
        : QLuBasicLocalModel(nullptr, id, 0, 0)
        , m_iVersion(version)
    { }

    enModelKind_t enGetModelKind() const override { return enModelKindListElement; }
    const bool* pGetFeatureTable() const override
    {
        // The tables are static because a pointer to them is returned. They differ in entry 6
        // only; the entries not listed in the second one are false.
        static const bool withPersistence[enFeatureCount] = {true, false, false, false, false, false, true, false};
        static const bool without[enFeatureCount] = {true};
        return m_boFeature ? withPersistence : without;
    }

    bool boPersistentConfigured() const override { return m_boConfigured; }
    bool boOverwritePersistentData() const override { return m_boOverwrite; }
    void PrepareWritePersistentSettings() override { m_calls << QStringLiteral("prepare"); }
    void updatePersistentRecord() override { m_calls << QStringLiteral("update"); }
    bool boPersistentDataCompatible(const QByteArray& data) const override
    {
        m_calls << QStringLiteral("compatible");
        return recordVersion(data) == m_iVersion;
    }
    void applyPersistentData(QByteArray& data) override
    {
        m_calls << QStringLiteral("apply");
        QDataStream s(data);
        int version = 0;
        // The version is read only to move the stream on to the number behind it.
        s >> version >> m_iValue;
    }
    bool readPersistentRecord(QByteArray& data) override
    {
        m_calls << QStringLiteral("read");
        QSettings* pSettings = pGetPersistentSettings();
        pSettings->beginGroup(strGetPersistentKey());
        const bool boFound = pSettings->contains(QStringLiteral("VERSION"));
        // Without a stored version, data stays as it was passed in and the result is false.
        if (boFound) {
            QDataStream s(&data, QIODevice::WriteOnly);
            s << pSettings->value(QStringLiteral("VERSION")).toInt()
              << pSettings->value(QStringLiteral("Value")).toInt();
        }
        pSettings->endGroup();
        return boFound;
    }
    void writePersistentData() override
    {
        m_calls << QStringLiteral("write");
        QSettings* pSettings = pGetPersistentSettings();
        pSettings->beginGroup(strGetPersistentKey());
        pSettings->setValue(QStringLiteral("VERSION"), m_iVersion);
        // mid(1) skips VERSION, so Value, Copy1 and Copy2 get the same number; differing numbers
        // reveal a torn block.
        for (const QString& key : blockKeys().mid(1))
            pSettings->setValue(key, m_iValue);
        pSettings->endGroup();
    }

    static int recordVersion(const QByteArray& data)
    {
        QDataStream s(data);
        int version = -1;
        s >> version;
        return version;
    }

    int m_iVersion;
    int m_iValue = 0;
    bool m_boFeature = true;
    bool m_boConfigured = true;
    bool m_boOverwrite = false;
    mutable QStringList m_calls;
};

#endif
