#pragma once
// Raw printing to a network printer: one TCP connection per job. A job counts as printed only
// when the printer has taken every byte and the connection has ended cleanly: this side closes
// its sending half after the stream and waits for the printer to read up to that end and close.
// Bytes merely handed to the network stack prove nothing, since the socket buffers hold a whole
// receipt.

#include "platform/bloc/clock.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <chrono>

namespace devices {

enum class TcpPrintStatus {
    Sent,            // the printer took every byte and the connection ended cleanly
    ConnectFailed,   // refused, unreachable, unknown host, or not connected within the time-out
    WriteFailed,     // the connection broke or was reset, or the printer hung up before taking
                     // the whole stream
    WriteTimedOut,   // the printer accepted the connection but stopped taking bytes
    PrinterNotReady, // the printer answered the status request: offline, paper out or cover open
};

struct TcpPrintOptions {
    std::chrono::milliseconds connectTimeout{100};
    // Longest time the printer may go without taking any of the remaining bytes.
    std::chrono::milliseconds stallTimeout{10000};
    // Asks an ESC/POS printer for its real-time status after the job (printer, offline cause and
    // paper sensor). A printer that does not answer is judged by the delivery alone.
    bool statusRequest = false;
};

// The real-time status request sent after an ESC/POS job: DLE EOT 1, 2 and 4.
inline const QByteArray kEscPosStatusRequest = QByteArray("\x10\x04\x01\x10\x04\x02\x10\x04\x04", 9);

QCoro::Task<TcpPrintStatus> printOverTcp(QString host, quint16 port, QByteArray bytes, TcpPrintOptions options,
                                         bloc::Clock& clock);

} // namespace devices
