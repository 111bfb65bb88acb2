/*
 * Serves the application services and system values from fields a test fills, and keeps the debug
 * and log texts it is given. The constructor registers the object in both roles; the destructor
 * undoes each registration only where this object is still the current one.
 */
#include "support/FakeAppServices.h"

#include <QEvent>

FakeAppServices::FakeAppServices()
{
    QLuAppServices::set(this);
    m_pPreviousSource = QLuSystemValueSource::set(this);
}

FakeAppServices::~FakeAppServices()
{
    if (QLuSystemValueSource::pGet() == this)
        QLuSystemValueSource::set(m_pPreviousSource);
    if (QLuAppServices::pGet() == this)
        QLuAppServices::set(nullptr);
}

// With neither an own answer nor a previous source, v stays as the caller passed it.
void FakeAppServices::systemValue(int key, QVariant& v, int selector)
{
    if (m_sysValues.contains(key))
        v = m_sysValues.value(key);
    else if (m_pPreviousSource)
        m_pPreviousSource->systemValue(key, v, selector);
}

void FakeAppServices::sendDebugText(const QByteArray& utf8Line)
{
    QMutexLocker lock(&m_mutex);
    m_debugTexts.append(utf8Line);
}

bool FakeAppServices::boShowLogMessage(int msgType, const QString& line)
{
    if (!m_messageTypes.contains(msgType))
        return false;
    {
        // The lock ends with this block: m_onShow may log again, and a non-recursive mutex still
        // held would deadlock.
        QMutexLocker lock(&m_mutex);
        m_shown.append(qMakePair(msgType, line));
    }
    if (m_onShow)
        m_onShow();
    return true;
}

QByteArrayList FakeAppServices::debugTexts() const
{
    QMutexLocker lock(&m_mutex);
    return m_debugTexts;
}

QList<QPair<int, QString>> FakeAppServices::shownMessages() const
{
    QMutexLocker lock(&m_mutex);
    return m_shown;
}

bool EventSink::event(QEvent* e)
{
    if (e->type() >= QEvent::User) {
        types.append(int(e->type()));
        return true;
    }
    return QObject::event(e);
}
