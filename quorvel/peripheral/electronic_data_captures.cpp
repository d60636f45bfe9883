/*
 * Pays an amount on a card terminal over TCP. payAtCounter reads the terminal address from
 * preferences and shows a cancellable overlay. payAt builds one fixed-width sale message, frames
 * it and hands it to a self-deleting EdcExchange. The exchange connects, sends, waits for an ACK
 * byte, collects the framed reply, NAKs a garbled frame to get it again and ACKs a good one. Its
 * Completion yields a reference on approval, none when there is no approval or no reply, EdcError
 * on a plain failure, and EdcUncertainError when the terminal may have charged without a readable
 * answer.
 */
#include "quorvel/peripheral/electronic_data_captures.h"

#include "base/src/widget/base_overlays.h"
#include "platform/bloc/clock.h"
#include "platform/devices/completion.h"
#include "platform/devices/scoped_timer.h"
#include "platform/i18n/translator.h"
#include "quorvel/helper/preference/preferences.h"

#include <nlohmann/json.hpp>

#include <QDebug>
#include <QTcpSocket>
#include <QUrl>

#include <cmath>

namespace {

constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr char ACK = 0x06;
constexpr char NAK = 0x15;

constexpr int kMessageLength = 150;
// STX, two BCD length bytes, ETX and the check byte around the message: 150 + 5 = 155.
constexpr int kFrameLength = kMessageLength + 5;

// Every request carries the same placeholder card: the terminal reads the real one.
const QString kPlaceholderCard = QStringLiteral("0000000000000000");
const QString kPlaceholderExpiry = QStringLiteral("0000");

// Reply positions, counted from the STX of the reply frame: [from, to).
struct Slice {
    int from;
    int to;
};
constexpr Slice kCardNumber{30, 49};
constexpr Slice kResponseCode{53, 55};
constexpr Slice kReferenceNumber{55, 67};
constexpr Slice kDateTime{73, 87};
constexpr Slice kMerchantId{87, 102};
constexpr Slice kTerminalId{102, 110};
constexpr Slice kInvoice{153, 159};
constexpr Slice kBatch{159, 165};
constexpr Slice kIssuer{165, 167};
// The reply slices reach byte 167, so a shorter frame yields no reference.
constexpr int kMinReplyLength = 167;
const QString kApproved = QStringLiteral("00");

// Read as Latin-1 and trimmed; a slice past the frame's end comes back short or empty.
QString slice(const QByteArray& frame, Slice s)
{
    return QString::fromLatin1(frame.mid(s.from, s.to - s.from)).trimmed();
}

// The two BCD length bytes of a frame, or none when they are not BCD.
std::optional<int> bcdLength(quint8 hi, quint8 lo)
{
    // The four nibbles are read as decimal digits, e.g. 0x01 0x50 gives 150; a nibble above 9, as
    // in 0x1A, gives none.
    const int digits[4] = {hi >> 4, hi & 0xF, lo >> 4, lo & 0xF};
    int n = 0;
    for (int d : digits) {
        if (d > 9)
            return std::nullopt;
        n = n * 10 + d;
    }
    return n;
}

// reference is set only from an approved reply; uncertain marks an outcome where the terminal may
// have charged, and cancelled marks one that came from the user's cancel.
struct EdcOutcome {
    std::optional<QString> reference;
    std::optional<QString> error;
    bool uncertain = false;
    bool cancelled = false;
};

class EdcExchange : public QObject {
public:
    EdcExchange(QString host, quint16 port, QByteArray request, EdcOptions options)
        : m_host(std::move(host)), m_port(port), m_request(std::move(request)), m_options(options),
          m_clock(bloc::Clock::instance())
    {
        connect(&m_socket, &QTcpSocket::connected, this, &EdcExchange::onConnected);
        connect(&m_socket, &QTcpSocket::readyRead, this, &EdcExchange::onReadyRead);
        connect(&m_socket, &QTcpSocket::disconnected, this, [this] { end(); });
        connect(&m_socket, &QTcpSocket::errorOccurred, this, &EdcExchange::onError);
    }

    devices::Completion<EdcOutcome> done;

    // If no connection comes, the connect timer fails the exchange; a cancel from the caller turns
    // into an uncertain outcome at any stage.
    void start()
    {
        if (m_options.cancellation)
            m_options.cancellation->onCancel([this] { cancel(); });
        m_timer = after(m_options.connectTimeout,
                        [this] { fail(QStringLiteral("card terminal did not answer the connection")); });
        m_socket.connectToHost(m_host, m_port);
    }

private:
    enum class Ack { Unset, Yes, No };

    devices::ScopedTimer after(std::chrono::milliseconds delay, std::function<void()> fire)
    {
        return devices::ScopedTimer(m_clock.singleShot(delay.count(), std::move(fire)));
    }

    void onConnected()
    {
        m_connected = true;
        qInfo().noquote() << "EDC connected";
        qInfo().noquote() << "Send data to EDC";
        // The request goes out once; the ack timer only closes the link, so a missing ACK ends
        // with no reference and no error.
        m_socket.write(m_request);
        qInfo().noquote() << "Waiting response from EDC";
        m_ack = Ack::Unset;
        m_timer = after(m_options.ackTimeout, [this] {
            if (m_ack != Ack::Yes)
                closeNow();
        });
    }

    void onReadyRead()
    {
        const QByteArray data = m_socket.readAll();
        if (data.isEmpty() || m_replied)
            return;
        if (m_ack == Ack::Unset) {
            // Only the first byte of the first chunk counts as the acknowledgement; the rest of
            // that chunk starts the reply.
            m_ack = data[0] == ACK ? Ack::Yes : Ack::No;
            qInfo().noquote() << "Getting ACK from EDC";
            if (m_ack == Ack::No)
                return; // the 2-second check closes the link
            // The reply timer takes the ack timer's place; when it runs out the link is closed,
            // which ends as uncertain if a resend was pending.
            m_timer = after(m_options.replyTimeout, [this] { closeNow(); });
            m_buffer = data.mid(1);
        } else if (m_ack == Ack::No) {
            return;
        } else {
            m_buffer += data;
        }
        readReply();
    }

    // The reply may come in the acknowledgement's chunk or spread over several: it is read
    // once its whole frame is in.
    void readReply()
    {
        // Bytes before the first STX are dropped; a buffer without any STX is emptied.
        const qsizetype stx = m_buffer.indexOf(STX);
        if (stx < 0) {
            m_buffer.clear();
            return;
        }
        m_buffer.remove(0, stx);
        if (m_buffer.size() < 3)
            return;
        const std::optional<int> length = bcdLength(quint8(m_buffer[1]), quint8(m_buffer[2]));
        if (!length) {
            askForResend();
            return;
        }
        // E.g. a length of 162 needs 167 bytes: STX, two length bytes, 162 of message, ETX and the
        // check byte.
        const qsizetype total = qsizetype(*length) + 5;
        if (m_buffer.size() < total)
            return;
        const QByteArray frame = m_buffer.left(total);
        qInfo().noquote() << "Data length from EDC: " + QString::number(frame.size());
        // ETX must sit just before the check byte, and the check byte must equal the XOR of every
        // byte between STX and it.
        if (frame[total - 2] != ETX || quint8(frame[total - 1]) != ElectronicDataCaptures::checkByte(frame)) {
            askForResend();
            return;
        }
        // The reply is acknowledged even when it is not an approval; closing then finishes with
        // whatever reference it held.
        m_replied = true;
        m_reference = ElectronicDataCaptures::referenceFromReply(frame);
        m_socket.write(QByteArray(1, ACK));
        m_socket.flush();
        closeNow();
    }

    // A garbled reply may be of a sale the terminal has already charged: it is refused with a
    // NAK and the terminal sends it again. Only when the resends run out (or do not come) is the
    // exchange given up, as one whose outcome is unknown.
    void askForResend()
    {
        m_buffer.clear();
        ++m_garbled;
        // With a maxResends of 2, the third garbled frame gives up instead of sending another NAK.
        if (m_garbled > m_options.maxResends) {
            uncertain(QStringLiteral("card terminal reply stayed garbled after every resend"));
            return;
        }
        m_socket.write(QByteArray(1, NAK));
        m_socket.flush();
        // The resend is awaited under its own timer, which replaces the reply timer.
        m_timer = after(m_options.resendTimeout,
                        [this] { uncertain(QStringLiteral("card terminal did not resend its reply")); });
    }

    void uncertain(const QString& why, bool cancelled = false)
    {
        m_timer.reset();
        // Signals are cut before abort, so the socket's own disconnected signal cannot re-enter
        // end().
        m_socket.disconnect(this);
        m_socket.abort();
        finish(EdcOutcome{std::nullopt, why, true, cancelled});
    }

    void cancel() { uncertain(QStringLiteral("the wait for the card terminal was cancelled"), true); }

    void onError(QAbstractSocket::SocketError error)
    {
        // Once connected, the terminal closing its side is a normal end; any other error, or a
        // close before connecting, fails with the socket's message.
        if (m_connected && error == QAbstractSocket::RemoteHostClosedError) {
            end();
            return;
        }
        fail(m_socket.errorString());
    }

    void closeNow()
    {
        m_timer.reset();
        m_socket.disconnect(this);
        // A graceful close comes first, then abort if the socket has not reached the unconnected
        // state at once.
        m_socket.disconnectFromHost();
        if (m_socket.state() != QAbstractSocket::UnconnectedState)
            m_socket.abort();
        end();
    }

    void end()
    {
        // The link ended while a garbled reply waited for its resend.
        if (!m_replied && m_garbled > 0) {
            uncertain(QStringLiteral("card terminal hung up before resending its reply"));
            return;
        }
        finish(EdcOutcome{m_reference, std::nullopt});
    }

    void fail(const QString& error)
    {
        m_timer.reset();
        m_socket.disconnect(this);
        m_socket.abort();
        finish(EdcOutcome{std::nullopt, error});
    }

    void finish(EdcOutcome outcome)
    {
        // Only the first outcome counts; later timers, errors or cancels find done already set.
        if (done.isSet())
            return;
        m_timer.reset();
        m_socket.disconnect(this);
        if (m_socket.state() != QAbstractSocket::UnconnectedState)
            m_socket.abort();
        // Clears the cancel callback so that a later cancel cannot reach this exchange, which
        // deleteLater removes once control returns to the event loop.
        if (m_options.cancellation)
            m_options.cancellation->onCancel({});
        deleteLater();
        done.set(std::move(outcome));
    }

    QTcpSocket m_socket;
    QString m_host;
    quint16 m_port;
    QByteArray m_request;
    EdcOptions m_options;
    bloc::Clock& m_clock;
    devices::ScopedTimer m_timer;
    bool m_connected = false;
    bool m_replied = false;
    int m_garbled = 0;
    Ack m_ack = Ack::Unset;
    QByteArray m_buffer;
    std::optional<QString> m_reference;
};

} // namespace

QString ElectronicDataCaptures::asciiToHex(const QString& text)
{
    QString hex;
    hex.reserve(text.size() * 2);
    for (QChar c : text)
        hex += QStringLiteral("%1").arg(c.unicode() & 0xFF, 2, 16, QLatin1Char('0'));
    return hex;
}

QList<int> ElectronicDataCaptures::hexToBytes(const QString& hex)
{
    QList<int> bytes;
    bytes.reserve(hex.size() / 2);
    // Reads pairs of hex digits; a trailing odd digit is dropped, and a pair that does not parse
    // gives 0.
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2)
        bytes.append(hex.mid(i, 2).toInt(nullptr, 16));
    return bytes;
}

QString ElectronicDataCaptures::buildMessage(double amount)
{
    // Only the whole part is sent, with "00" appended as the cents: 12345.67 becomes 000001234500
    // in the 12-digit field.
    const qint64 whole = qint64(std::trunc(amount));
    QString m;
    m.reserve(kMessageLength);
    m += QChar(0x03);          // message version
    m += QStringLiteral("01"); // sale
    m += (QString::number(whole) + QStringLiteral("00")).rightJustified(12, QLatin1Char('0'));
    m += QStringLiteral("000000000000"); // other amount
    m += kPlaceholderCard.leftJustified(19, QLatin1Char(' '));
    m += kPlaceholderExpiry;
    m += QStringLiteral("00");                       // cancel reason
    m += QStringLiteral("000000");                   // invoice
    m += QString(6, QLatin1Char(' '));               // approval code
    m += QStringLiteral("NNN");                      // instalment, points, DCC
    m += QString(3 + 2 + 12 + 12, QLatin1Char(' ')); // plan, tenor, generic, reference
    // The fields fill 96 characters; spaces pad the message to 150.
    return m.leftJustified(kMessageLength, QLatin1Char(' '));
}

quint8 ElectronicDataCaptures::checkByte(const QByteArray& frame)
{
    quint8 x = 0;
    // XOR of every byte except the first and the last, so the STX and the slot of the check byte
    // itself are left out.
    for (qsizetype i = 1; i < frame.size() - 1; ++i)
        x ^= quint8(frame[i]);
    return x;
}

QByteArray ElectronicDataCaptures::frame(const QString& message)
{
    QByteArray out;
    out.reserve(kFrameLength);
    // 0x02 is STX, and 0x01 0x50 is the BCD length 150.
    for (int b : hexToBytes(QStringLiteral("020150")))
        out.append(char(b));
    for (int b : hexToBytes(asciiToHex(message)))
        out.append(char(b));
    for (int b : hexToBytes(QStringLiteral("03")))
        out.append(char(b));
    // A placeholder for the check byte: checkByte skips it, and it is then overwritten with the
    // result.
    out.append(char(0));
    out[out.size() - 1] = char(checkByte(out));
    return out;
}

QString ElectronicDataCaptures::maskCardNumber(const QString& cardNumber)
{
    // Keeps the first six and the last four digits: with 16 digits the seventh to twelfth become
    // '*', and with ten or fewer nothing is masked; non-digits stay in place.
    int total = 0;
    for (QChar c : cardNumber)
        total += c.isDigit() ? 1 : 0;
    QString masked = cardNumber;
    int seen = 0;
    for (QChar& c : masked) {
        if (!c.isDigit())
            continue;
        if (seen >= 6 && seen < total - 4)
            c = QLatin1Char('*');
        ++seen;
    }
    return masked;
}

std::optional<QString> ElectronicDataCaptures::referenceFromReply(const QByteArray& frame)
{
    if (frame.size() < kMinReplyLength)
        return std::nullopt;
    // Only response code "00" with a non-empty invoice gives a reference: the eight fields joined
    // with '.', the card number masked.
    if (slice(frame, kResponseCode) != kApproved)
        return std::nullopt;
    const QString invoice = slice(frame, kInvoice);
    if (invoice.isEmpty())
        return std::nullopt;
    return QStringList{maskCardNumber(slice(frame, kCardNumber)),
                       slice(frame, kReferenceNumber),
                       slice(frame, kDateTime),
                       slice(frame, kMerchantId),
                       slice(frame, kTerminalId),
                       invoice,
                       slice(frame, kBatch),
                       slice(frame, kIssuer)}
        .join(QLatin1Char('.'));
}

QCoro::Task<std::optional<QString>> ElectronicDataCaptures::pay(double amount)
{
    const std::optional<QString> configuration = Preferences::getString(PreferenceKey::EDC_BCA_CONFIGURATION);
    if (!configuration)
        throw EdcError("card terminal is not set up");
    const nlohmann::ordered_json json
        = nlohmann::ordered_json::parse(configuration->toStdString(), nullptr, /*allow_exceptions=*/false);
    if (!json.is_object() || !json.contains("address") || !json["address"].is_string())
        throw EdcError("card terminal settings have no address");
    co_return co_await payAt(QString::fromStdString(json["address"].get<std::string>()), amount);
}

QCoro::Task<std::optional<QString>> ElectronicDataCaptures::payAt(QString address, double amount, EdcOptions options)
{
    // Checked before any connection: NaN, infinities, negatives and whole parts above kMaxAmount
    // throw.
    if (!std::isfinite(amount) || amount < 0 || std::trunc(amount) > double(kMaxAmount))
        throw EdcError("amount does not fit the card terminal's sale request");
    // The scheme is added only so that QUrl can split host and port; the port is 80 when none is
    // given, and an address without a host returns none with no error.
    const QUrl url(QStringLiteral("http://") + address);
    if (!url.isValid() || url.host().isEmpty())
        co_return std::nullopt;
    const quint16 port = quint16(url.port(80));

    auto* exchange = new EdcExchange(url.host(), port, frame(buildMessage(amount)), options);
    // The completion is taken before start, so the await does not go through the exchange, which
    // schedules its own deletion when it finishes.
    const devices::Completion<EdcOutcome> done = exchange->done;
    exchange->start();
    EdcOutcome outcome = co_await done;
    if (outcome.uncertain)
        throw EdcUncertainError(outcome.error.value_or(QString()).toStdString(), outcome.cancelled);
    if (outcome.error)
        throw EdcError(outcome.error->toStdString());
    co_return outcome.reference;
}

QCoro::Task<std::optional<QString>> ElectronicDataCaptures::payAtCounter(double amount)
{
    auto cancellation = std::make_shared<EdcCancellation>();
    const std::optional<QString> configuration = Preferences::getString(PreferenceKey::EDC_BCA_CONFIGURATION);
    // The wait may take the customer minutes at the terminal: its close control cancels it.
    router::RouteHandle wait = BaseOverlays::show(
        BaseOverlays::Kind::info, i18n::tr("follow_instruction_on_the_edc_device"), true, i18n::tr("cancel"));
    // Closing the overlay from its control completes the route and cancels the exchange, which
    // then ends as uncertain.
    if (wait)
        QObject::connect(wait.get(), &router::RouteEntry::completed, wait.get(),
                         [cancellation] { cancellation->cancel(); });
    std::optional<QString> reference;
    QString failure = i18n::tr("failed_to_make_payment_through_edc_device_please_try_again");
    try {
        if (!configuration)
            throw EdcError("card terminal is not set up");
        const nlohmann::ordered_json json
            = nlohmann::ordered_json::parse(configuration->toStdString(), nullptr, /*allow_exceptions=*/false);
        if (!json.is_object() || !json.contains("address") || !json["address"].is_string())
            throw EdcError("card terminal settings have no address");
        EdcOptions options;
        options.cancellation = cancellation;
        reference = co_await payAt(QString::fromStdString(json["address"].get<std::string>()), amount, options);
    } catch (const EdcUncertainError& e) {
        qWarning().noquote() << "card payment outcome unknown:" << e.what();
        // An uncertain outcome asks the user to check the terminal rather than to try again, since
        // the terminal may have charged.
        failure = i18n::tr(kCheckTerminalKey);
    } catch (const EdcError& e) {
        qWarning().noquote() << "card payment failed:" << e.what();
    }
    // The callback is cleared before the overlay is closed, so closing it cannot reach an exchange
    // that has already finished.
    cancellation->onCancel({});
    if (wait && !cancellation->cancelled())
        wait->close();
    // Any result without a reference, a decline included, shows the failure message before
    // returning none.
    if (!reference)
        co_await BaseOverlays::error(failure);
    co_return reference;
}
