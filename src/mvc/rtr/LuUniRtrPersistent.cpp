#include "mvc/rtr/LuUniRtrMVC.h"

#include <QSettings>

bool QLuUniRtrModel::boOverwritePersistentData() const
{
    return false;
}

QString QLuUniRtrModel::strGetPersistentKey() const
{
    return QLuListElementModel::strGetPersistentKey();
}

void QLuUniRtrModel::writePersistentData()
{
}

bool QLuUniRtrModel::readPersistentRecord(QByteArray& data)
{
    Q_UNUSED(data);
    return false;
}

void QLuUniRtrModel::applyPersistentData(QByteArray& data)
{
    Q_UNUSED(data);
}

bool QLuUniRtrModel::readPersistentData(QSettings& settings, const QString& group, sPersistentConfig_tag& out)
{
    Q_UNUSED(settings);
    Q_UNUSED(group);
    Q_UNUSED(out);
    return false;
}

bool QLuUniRtrModel::writePersistentData(QSettings& settings, const QString& group, const sPersistentConfig_tag& in)
{
    Q_UNUSED(settings);
    Q_UNUSED(group);
    Q_UNUSED(in);
    return false;
}

void QLuUniRtrModel::initPersistentDefaults()
{
}

void QLuUniRtrModel::updatePersistentFromCore()
{
}

void QLuUniRtrModel::storePersistentOnChange(eDptIndex_t dp)
{
    Q_UNUSED(dp);
}

void QLuUniRtrModel::GetPersistentDataForRtc()
{
}

bool QLuUniRtrModel::boPersistenceActive() const
{
    return false;
}

const QLuUniRtrModel::sPersistentConfig_tag& QLuUniRtrModel::persistentData() const
{
    return m_sPersistentData;
}

bool QLuUniRtrModel::boPersistentRestored() const
{
    return m_boPersistentRestored;
}
