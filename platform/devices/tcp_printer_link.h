#pragma once
// Raw printing to a network printer: one TCP connection per job, the whole stream written,
// flushed, and the connection closed by this side.

#include "platform/bloc/clock.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <chrono>

namespace devices {

enum class TcpPrintStatus {
    Sent,          // every byte handed to the network and the connection closed
    ConnectFailed, // refused, unreachable, unknown host, or not connected within the time-out
    WriteFailed,   // the connection broke while writing
    WriteTimedOut, // the printer accepted the connection but stopped taking bytes
};

struct TcpPrintOptions {
    std::chrono::milliseconds connectTimeout{100};
    // Longest time the printer may go without taking any of the remaining bytes.
    std::chrono::milliseconds stallTimeout{10000};
};

QCoro::Task<TcpPrintStatus> printOverTcp(QString host, quint16 port, QByteArray bytes, TcpPrintOptions options,
                                         bloc::Clock& clock);

} // namespace devices
