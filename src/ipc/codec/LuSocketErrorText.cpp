/*
 * Maps a QAbstractSocket error code to a fixed English log text. One switch does the work: codes
 * with a case of their own return a literal, and the rest return the text the caller passes in. It
 * keeps no state, so the order of the calls and the thread they come from do not matter.
 */
#include "ipc/codec/LuSocketErrorText.h"

QString strSocketErrorText(QAbstractSocket::SocketError code, const QString& otherText)
{
    // UnknownSocketError has a case too, so for that code the caller's otherText is dropped, even
    // when it says more than the fixed sentence.
    switch (code) {
    case QAbstractSocket::UnknownSocketError:
        return QStringLiteral("An unidentified error occurred.");
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("The connection was refused by the peer (or timed out).");
    case QAbstractSocket::RemoteHostClosedError:
        return QStringLiteral("The remote host closed the connection. Note that the client socket (i.e., this socket) "
                              "will be closed after the remote close notification has been sent.");
    case QAbstractSocket::HostNotFoundError:
        return QStringLiteral("The host address was not found.");
    case QAbstractSocket::SocketAccessError:
        return QStringLiteral("The socket operation failed because the application lacked the required privileges.");
    case QAbstractSocket::SocketResourceError:
        return QStringLiteral("The local system ran out of resources (e.g., too many sockets).");
    case QAbstractSocket::SocketTimeoutError:
        return QStringLiteral("The socket operation timed out.");
    case QAbstractSocket::DatagramTooLargeError:
        return QStringLiteral(
            "The datagram was larger than the operating system's limit (which can be as low as 8192 bytes).");
    case QAbstractSocket::NetworkError:
        return QStringLiteral(
            "An error occurred with the network (e.g., the network cable was accidentally plugged out).");
    case QAbstractSocket::AddressInUseError:
        return QStringLiteral(
            "The address specified to QUdpSocket::bind() is already in use and was set to be exclusive.");
    case QAbstractSocket::SocketAddressNotAvailableError:
        return QStringLiteral("The address specified to QUdpSocket::bind() does not belong to the host.");
    case QAbstractSocket::UnsupportedSocketOperationError:
        return QStringLiteral("The requested socket operation is not supported by the local operating system (e.g., "
                              "lack of IPv6 support).");
    case QAbstractSocket::ProxyAuthenticationRequiredError:
        return QStringLiteral("The socket is using a proxy, and the proxy requires authentication.");
    // Codes such as SslHandshakeFailedError and ProxyConnectionRefusedError end here, as would a
    // value that a later Qt adds. Without this branch such a code would run off the end of a
    // function that must return a QString.
    default:
        return otherText;
    }
}
