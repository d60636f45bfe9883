#pragma once
// A listener on a loopback address that answers connection attempts late, as a slow or busy
// device does. Its queue of waiting connections is filled at once, so the system drops new
// handshakes; after `freeAfterMs` the queue is emptied and the listener accepts (and closes)
// every connection from then on, so an attempt still retrying then gets through (the system
// retries a dropped handshake after about a second).

#include <QHostAddress>
#include <QObject>

#include <memory>
#include <vector>

class QSocketNotifier;

namespace testsupport {

class LateHost : public QObject {
public:
    LateHost(const QHostAddress& address, quint16 port, int freeAfterMs);
    ~LateHost() override;

    // Listening, with its queue full so that new handshakes wait.
    bool isLate() const { return m_late; }
    bool isListening() const { return m_listener >= 0; }
    // Connections accepted since the queue was emptied, the fillers left out.
    int accepted() const { return m_accepted; }

private:
    void free();
    void acceptAll();

    int m_listener = -1;
    bool m_late = false;
    bool m_free = false;
    int m_accepted = 0;
    std::vector<int> m_fillers;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace testsupport
