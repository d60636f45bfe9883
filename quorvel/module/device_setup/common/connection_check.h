#pragma once
// CHECK on a device form: whether anything takes a TCP connection at a host and port. One
// connection with a bounded wait, closed again as soon as it is made, nothing sent; the outcome
// is shown over the page: "Connected", or "Error: " and what went wrong (a time-out reads
// "Timeout for connection to host:port exceeded"). Several checks run side by side, each
// reporting its own outcome; one still running when its form closes ends within its time-out.

#include <QString>

struct ConnectionCheck {
    static constexpr int kTimeoutMs = 1000;
    static void run(const QString& host, int port, int timeoutMs = kTimeoutMs);
};
