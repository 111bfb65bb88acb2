#ifndef FAKEAPPSERVICES_H
#define FAKEAPPSERVICES_H

#include <QByteArrayList>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "util/LuAppServices.h"
#include "util/LuSystemValue.h"

// Stands in for the application core, bus link and message system in tests.
// Installs itself on construction and removes itself on destruction. As system value
// source it answers the keys of m_sysValues and hands every other key on to the source
// installed before.
class FakeAppServices : public QLuAppServices, public QLuSystemValueSource
{
public:
    FakeAppServices();
    ~FakeAppServices() override;

    QObject* pGetApplication() override { return m_pApplication; }
    QObject* pGetControllayer() override { return m_pControllayer; }
    QObject* pGetManagement() override { return m_pManagement; }
    QObject* pGetLocalDownload() override { return m_pLocalDownload; }
    QObject* pGetEventAssistent() override { return m_pEventAssistent; }

    bool boCanSendDebugText() override { return m_boDebugReady; }
    void sendDebugText(const QByteArray& utf8Line) override;
    bool boShowLogMessage(int msgType, const QString& line) override;
    void systemValue(int key, QVariant& v, int selector) override;

    QByteArrayList debugTexts() const;
    QList<QPair<int, QString>> shownMessages() const;

    QObject* m_pApplication = nullptr;
    QObject* m_pControllayer = nullptr;
    QObject* m_pManagement = nullptr;
    QObject* m_pLocalDownload = nullptr;
    QObject* m_pEventAssistent = nullptr;
    bool m_boDebugReady = false;
    // Message types for which a definition exists.
    QList<int> m_messageTypes;
    // Called while a message is shown (to log from inside the message system).
    std::function<void()> m_onShow;
    // Answers of the system-model stand-in, by key.
    QHash<int, QVariant> m_sysValues;

private:
    QLuSystemValueSource* m_pPreviousSource = nullptr;
    mutable QMutex m_mutex;
    QByteArrayList m_debugTexts;
    QList<QPair<int, QString>> m_shown;
};

// Collects every event delivered to it.
class EventSink : public QObject
{
public:
    bool event(QEvent* e) override;
    QList<int> types;
};

#endif
