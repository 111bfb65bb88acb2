#ifndef RESERVEDPORT_H
#define RESERVEDPORT_H

#include <QtGlobal>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A port of 127.0.0.1 that is the test's own for as long as the object lives: a socket bound
// to it that never listens, so that a connection to it is refused at once. The system hands a
// bound port to nobody else, neither to a server on port 0 nor as the local end of a
// connection. The socket lets its address be used again, as every Qt server does on this
// system, so a server that the test starts on the port (a supervisor, a stand-in of one, a
// squatter) listens there meanwhile, and the port stays the test's between two such servers.
class ReservedPort
{
public:
    ReservedPort()
    {
        m_iFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int iReuse = 1;
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (m_iFd >= 0 && ::setsockopt(m_iFd, SOL_SOCKET, SO_REUSEADDR, &iReuse, sizeof(iReuse)) == 0
            && ::bind(m_iFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0
            && ::getsockname(m_iFd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_u16Port = ntohs(address.sin_port);
    }
    ~ReservedPort()
    {
        if (m_iFd >= 0)
            ::close(m_iFd);
    }
    ReservedPort(const ReservedPort&) = delete;
    ReservedPort& operator=(const ReservedPort&) = delete;

    // 0 when the system gave no port.
    quint16 u16Port() const { return m_u16Port; }

private:
    int m_iFd = -1;
    quint16 m_u16Port = 0;
};

#endif
