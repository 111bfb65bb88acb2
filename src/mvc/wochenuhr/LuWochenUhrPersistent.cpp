#include <QSettings>

#include "mvc/wochenuhr/LuWochenSchaltUhrMVC.h"

bool QLuWochenUhrModel::writePersistentData(QSettings&, const QString&, const sPersistentConfigV2_tag&)
{
    return true;
}

bool QLuWochenUhrModel::readPersistentData(QSettings&, const QString&, sPersistentConfigV2_tag&)
{
    return false;
}

bool QLuWochenUhrModel::convertOldPersistentData(QDataStream&, QSettings&, const QString&)
{
    return false;
}

void QLuWochenUhrModel::PrepareWritePersistentSettings() { }

void QLuWochenUhrModel::updatePersistentRecord() { }

bool QLuWochenUhrModel::boPersistentDataCompatible(const QByteArray&) const
{
    return false;
}

void QLuWochenUhrModel::writePersistentData() { }

bool QLuWochenUhrModel::readPersistentRecord(QByteArray&)
{
    return false;
}

void QLuWochenUhrModel::applyPersistentData(QByteArray&) { }
