#ifndef RESERVEDPORT_H
#define RESERVEDPORT_H

#include <QtGlobal>

#include <atomic>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A port of 127.0.0.1 that is the test's own for as long as the object lives: a socket bound
// to it that never listens, so that a connection to it is refused at once. It lies below the
// system's range of ports for servers on port 0 and for the local ends of connections: a
// non-listening socket that lets its address be used again keeps neither from taking its port,
// and another test's server there would take this test's program's connection. It is bound
// before it lets its address be used again, so that no other test's reservation holds it too;
// after that a server that the test starts on the port (a supervisor, a stand-in of one, a
// squatter) listens there meanwhile, and the port stays the test's between two such servers.
class ReservedPort
{
public:
    ReservedPort()
    {
        enum : int { cFirst = 20000, cCount = 12000 };
        static std::atomic<int> s_iNext{0};
        const int iStart = int((quint32(::getpid()) * 7919u) % quint32(cCount));
        for (int tries = 0; tries < cCount && m_u16Port == 0; ++tries) {
            const int iFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (iFd < 0)
                return;
            const quint16 u16Port = quint16(cFirst + (iStart + s_iNext++) % cCount);
            sockaddr_in address = {};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(u16Port);
            const int iReuse = 1;
            if (::bind(iFd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0
                && ::setsockopt(iFd, SOL_SOCKET, SO_REUSEADDR, &iReuse, sizeof(iReuse)) == 0) {
                m_iFd = iFd;
                m_u16Port = u16Port;
            } else {
                ::close(iFd);
            }
        }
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
