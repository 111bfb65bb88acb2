#ifndef LUSOCKETERRORTEXT_H
#define LUSOCKETERRORTEXT_H

#include <QAbstractSocket>
#include <QString>

// The text the links log for a socket error; otherText for a code without a text of its
// own (the socket's or the server's errorString()).
QString strSocketErrorText(QAbstractSocket::SocketError code, const QString& otherText);

#endif
