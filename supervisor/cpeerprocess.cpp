#include "cpeerprocess.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QMultiHash>
#include <QTcpSocket>
#include <QtEndian>

#include <climits>
#include <unistd.h>

namespace {

// "0100007F:9C40" as the kernel writes an IPv4 address (the bytes as they lie in memory)
// and a port.
bool boEndpointIs(const QByteArray& baEndpoint, quint32 u32Address, quint16 u16Port)
{
    const QList<QByteArray> lstParts = baEndpoint.split(':');
    bool boAddressOk = false;
    bool boPortOk = false;
    return lstParts.size() == 2 && lstParts.at(0).toUInt(&boAddressOk, 16) == qToBigEndian(u32Address) && boAddressOk
        && lstParts.at(1).toUInt(&boPortOk, 16) == u16Port && boPortOk;
}

// The inode of the socket whose own end is (address, port) and whose far end is
// (farAddress, farPort); 0 when there is none.
QByteArray baSocketInode(quint32 u32Address, quint16 u16Port, quint32 u32FarAddress, quint16 u16FarPort)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return QByteArray();
    // sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid timeout inode ...
    for (const QByteArray& baLine : table.readAll().split('\n')) {
        const QList<QByteArray> lstFields = baLine.simplified().split(' ');
        if (lstFields.size() > 9 && boEndpointIs(lstFields.at(1), u32Address, u16Port)
            && boEndpointIs(lstFields.at(2), u32FarAddress, u16FarPort))
            return lstFields.at(9);
    }
    return QByteArray();
}

// The process and all processes below it.
QList<qint64> processTree(qint64 i64RootPid)
{
    QMultiHash<qint64, qint64> children;
    const QStringList lstEntries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& strEntry : lstEntries) {
        bool boNumber = false;
        const qint64 i64Pid = strEntry.toLongLong(&boNumber);
        if (!boNumber)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(strEntry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // pid (name) state ppid ...; the name may hold blanks and brackets.
        const QByteArray baStat = stat.readAll();
        const QList<QByteArray> lstFields = baStat.mid(baStat.lastIndexOf(')') + 2).split(' ');
        if (lstFields.size() > 1)
            children.insert(lstFields.at(1).toLongLong(), i64Pid);
    }
    QList<qint64> lstTree{i64RootPid};
    for (int i = 0; i < lstTree.size(); ++i)
        lstTree += children.values(lstTree.at(i));
    return lstTree;
}

bool boHoldsFile(qint64 i64Pid, const QByteArray& baLink)
{
    const QString strFds = QStringLiteral("/proc/%1/fd").arg(i64Pid);
    const QStringList lstFds = QDir(strFds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& strFd : lstFds) {
        char acTarget[PATH_MAX];
        const ssize_t iLength =
            ::readlink(QFile::encodeName(strFds + QLatin1Char('/') + strFd).constData(), acTarget, sizeof(acTarget));
        if (iLength > 0 && QByteArray(acTarget, int(iLength)) == baLink)
            return true;
    }
    return false;
}

} // namespace

bool boPeerInProcessTree(const QTcpSocket& socket, qint64 i64RootPid)
{
    if (i64RootPid <= 0)
        return false;
    const QByteArray baInode = baSocketInode(socket.peerAddress().toIPv4Address(), socket.peerPort(),
                                             socket.localAddress().toIPv4Address(), socket.localPort());
    if (baInode.isEmpty() || baInode == "0")
        return false;
    const QByteArray baLink = "socket:[" + baInode + ']';
    for (const qint64 i64Pid : processTree(i64RootPid)) {
        if (boHoldsFile(i64Pid, baLink))
            return true;
    }
    return false;
}
