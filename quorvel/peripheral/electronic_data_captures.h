#pragma once
// Card payments on the bank card terminal (EDC) on the local network, in the terminal's
// cash-register framing: one TCP connection per payment, one sale request, the terminal's
// acknowledgement and reply, our acknowledgement of the reply, and the connection closed.
//
// The result is the payment reference the payment screen stores, or none when the payment did
// not go through. The link keeps nothing between payments.

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

// The payment could not be attempted (no or unusable settings, an amount the request cannot
// carry) or the link failed (terminal unreachable, socket error). Callers treat it like a
// payment that did not go through.
class EdcError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The terminal may have charged the card although no answer came through: a reply that stayed
// garbled through every resend, or a wait the cashier cancelled. Callers leave the order unpaid
// and tell the cashier to check the terminal before charging again (kCheckTerminalKey).
class EdcUncertainError : public EdcError {
public:
    EdcUncertainError(const std::string& what, bool cancelled) : EdcError(what), m_cancelled(cancelled) {}
    bool cancelled() const { return m_cancelled; }

private:
    bool m_cancelled;
};

// Lets the cashier give up the wait for the terminal. Cancelling ends the exchange at once with
// an EdcUncertainError.
class EdcCancellation {
public:
    void cancel()
    {
        m_cancelled = true;
        // A copy: the exchange lets go of its callback while running it.
        if (const std::function<void()> fn = m_onCancel)
            fn();
    }
    bool cancelled() const { return m_cancelled; }
    // Set by the exchange while it runs.
    void onCancel(std::function<void()> fn) { m_onCancel = std::move(fn); }

private:
    bool m_cancelled = false;
    std::function<void()> m_onCancel;
};

struct EdcOptions {
    std::chrono::milliseconds connectTimeout{10000};
    // From sending the request to the terminal's acknowledgement.
    std::chrono::milliseconds ackTimeout{2000};
    // From the acknowledgement to the complete reply: the customer inserts or taps the card and
    // types the PIN in this time.
    std::chrono::milliseconds replyTimeout{180000};
    // After a NAK of a garbled reply: how long the terminal has to send it again, and how many
    // times it is asked to.
    std::chrono::milliseconds resendTimeout{3000};
    int maxResends = 3;
    std::shared_ptr<EdcCancellation> cancellation;
};

class ElectronicDataCaptures {
public:
    // The payment through the terminal set up under EDC_BCA_CONFIGURATION.
    static QCoro::Task<std::optional<QString>> pay(double amount);
    // The payment through the terminal at `address` (host, optionally ":" and a port; port 80
    // when none is given).
    static QCoro::Task<std::optional<QString>> payAt(QString address, double amount, EdcOptions options = {});
    // The payment as the counter takes it: the wait overlay, whose close control cancels the
    // wait, then the error overlay when the payment did not go through (telling the cashier to
    // check the terminal first when it may have charged). The reference, or none.
    static QCoro::Task<std::optional<QString>> payAtCounter(double amount);

    // Translation key of the message for an EdcUncertainError.
    static inline const QString kCheckTerminalKey = QStringLiteral("edc_no_answer_check_terminal");

    // The 150-character sale request message for `amount` rupiah (its whole part).
    static QString buildMessage(double amount);
    static QString asciiToHex(const QString& text);
    static QList<int> hexToBytes(const QString& hex);

    // STX, BCD length 0150, the message, ETX and the check byte: 155 bytes.
    static QByteArray frame(const QString& message);
    // XOR of every byte after the STX up to and including the ETX.
    static quint8 checkByte(const QByteArray& frame);

    // The payment reference carried by a complete, verified reply frame: its card number (kept
    // to the first 6 and last 4 digits), retrieval reference, date and time, merchant id,
    // terminal id, invoice, batch and issuer, joined by "." — or none when the terminal did not
    // approve the sale, or the reply is too short or has no invoice number.
    static std::optional<QString> referenceFromReply(const QByteArray& frame);

    // Digits after the first 6 and before the last 4 replaced by "*".
    static QString maskCardNumber(const QString& cardNumber);

    // Largest whole amount the 12-digit field (two implied decimals) carries.
    static constexpr qint64 kMaxAmount = 9'999'999'999;
};
