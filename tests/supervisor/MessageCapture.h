#ifndef MESSAGECAPTURE_H
#define MESSAGECAPTURE_H

#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>

// Collects every framework message while it lives, so that a test can tell what the
// supervisor wrote and what it did not.
class MessageCapture
{
public:
    MessageCapture()
    {
        m_previous = qInstallMessageHandler(&MessageCapture::handler);
        s_pCurrent = this;
    }
    ~MessageCapture()
    {
        qInstallMessageHandler(m_previous);
        s_pCurrent = nullptr;
    }

    QList<QPair<QtMsgType, QString>> m_lstMessages;

    QStringList texts(QtMsgType type) const
    {
        QStringList lst;
        for (const auto& message : m_lstMessages) {
            if (message.first == type)
                lst << message.second;
        }
        return lst;
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& strText)
    {
        if (s_pCurrent)
            s_pCurrent->m_lstMessages.append({type, strText});
    }
    QtMessageHandler m_previous;
    static inline MessageCapture* s_pCurrent = nullptr;
};

#endif
