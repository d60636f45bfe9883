#include "tests/support/late_host/late_host.h"

#include <QSocketNotifier>
#include <QTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {

sockaddr_in socketAddress(const QHostAddress& address, quint16 port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(address.toIPv4Address());
    return a;
}

// A connection to the listener that is established within `waitMs`; -1 when the handshake is
// still waiting then (the queue is full).
int connectWithin(const sockaddr_in& to, int waitMs)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0)
        return fd;
    if (errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        int error = 0;
        socklen_t size = sizeof error;
        if (::poll(&p, 1, waitMs) == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0)
            return fd;
    }
    ::close(fd);
    return -1;
}

} // namespace

LateHost::LateHost(const QHostAddress& address, quint16 port, int freeAfterMs)
{
    const sockaddr_in at = socketAddress(address, port);
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_listener < 0)
        return;
    if (::bind(m_listener, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 || ::listen(m_listener, 0) != 0) {
        ::close(m_listener);
        m_listener = -1;
        return;
    }
    // Fill the queue until a handshake is left waiting.
    for (int i = 0; i < 8 && !m_late; ++i) {
        const int fd = connectWithin(at, 200);
        if (fd >= 0)
            m_fillers.push_back(fd);
        else
            m_late = true;
    }
    QTimer::singleShot(freeAfterMs, this, &LateHost::free);
}

LateHost::~LateHost()
{
    m_notifier.reset();
    for (int fd : m_fillers)
        ::close(fd);
    if (m_listener >= 0)
        ::close(m_listener);
}

void LateHost::free()
{
    if (m_listener < 0 || m_free)
        return;
    m_free = true;
    // Take the fillers off the queue first; they are not counted.
    for (size_t i = 0; i < m_fillers.size(); ++i) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    }
    m_notifier = std::make_unique<QSocketNotifier>(qintptr(m_listener), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &LateHost::acceptAll);
    acceptAll();
}

void LateHost::acceptAll()
{
    for (;;) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return;
        ++m_accepted;
        ::close(fd);
    }
}

} // namespace testsupport
