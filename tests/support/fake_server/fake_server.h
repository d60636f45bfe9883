#pragma once
// A stand-in for the outlet's servers, on loopback only: a primary listener on 127.0.0.1 and a
// backup listener on 127.0.0.2, ports chosen at start, plain HTTP or HTTPS with the suite's own
// test certificate (trusted only by clients that add testCaCertificate()).
//
// It speaks the endpoints the application uses (see installDefaultRoutes), keeps every request
// it receives, and can be told per route to fail, stall, reset or answer any status.
//
//     FakeServer server;
//     server.start(FakeServer::Scheme::Https);
//     server.dataset().addItems(...);
//     server.setBehavior("POST", "/apis/v1/orders", FakeServer::Behavior::status(500, R"({"error":"x"})"));
//     ... run the client against server.baseUrl(FakeServer::Role::Primary) ...
//     server.requests();

#include "tests/support/fake_server/fake_dataset.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace fakeserver {

using Headers = QList<QPair<QByteArray, QByteArray>>;

struct RecordedRequest {
    QString role; // "primary" or "backup"
    QByteArray method;
    QString target;                       // path and query as sent, percent-encoding kept
    QString path;                         // decoded path without query
    QString rawQuery;                     // the text after "?", as sent
    QList<QPair<QString, QString>> query; // decoded pairs, in order
    Headers headers;
    QByteArray body;

    std::optional<QByteArray> header(const QByteArray& name) const;
    std::optional<QString> queryValue(const QString& key) const;
    Json json() const; // the body parsed, null when it is not JSON
};

struct FakeResponse {
    int status = 200;
    QByteArray reason; // empty: the standard phrase
    Headers headers;
    QByteArray body;
    QByteArray contentType = "application/json";

    static FakeResponse json(const Json& body, int status = 200);
    static FakeResponse text(const QByteArray& body, int status = 200, QByteArray contentType = "text/plain");
};

class FakeServer : public QObject {
    Q_OBJECT
public:
    enum class Scheme { Http, Https };
    enum class Role { Primary, Backup };

    // What a route does instead of its normal answer.
    struct Behavior {
        enum class Kind { Normal, Status, Close, Stall, Reset, DropAnswer, Raw, Drip };
        Kind kind = Kind::Normal;
        FakeResponse response; // for Status
        QByteArray bytes;      // for Raw and Drip: the answer exactly as sent
        bool closeAfter = false;
        int intervalMs = 0;

        static Behavior normal() { return {}; }
        // Answers this status and body (JSON content type when the body is JSON).
        static Behavior status(int code, const QByteArray& body = {}, Headers headers = {});
        // Reads the request, then closes the connection without an answer.
        static Behavior close()
        {
            Behavior b;
            b.kind = Kind::Close;
            return b;
        }
        // Handles the request as usual (the server keeps what it was sent), then closes the
        // connection without the answer: the client cannot tell whether it arrived.
        static Behavior dropAnswer()
        {
            Behavior b;
            b.kind = Kind::DropAnswer;
            return b;
        }
        // Reads the request and never answers (until stop()).
        static Behavior stall()
        {
            Behavior b;
            b.kind = Kind::Stall;
            return b;
        }
        // Writes these bytes as the answer, as they are (a broken head, a bad chunk size), then
        // closes the connection or leaves it open.
        static Behavior raw(QByteArray bytes, bool closeAfter = false)
        {
            Behavior b;
            b.kind = Kind::Raw;
            b.bytes = std::move(bytes);
            b.closeAfter = closeAfter;
            return b;
        }
        // Writes these bytes one at a time, one every intervalMs, then closes.
        static Behavior drip(QByteArray bytes, int intervalMs)
        {
            Behavior b;
            b.kind = Kind::Drip;
            b.bytes = std::move(bytes);
            b.intervalMs = intervalMs;
            b.closeAfter = true;
            return b;
        }
        // Reads the request, then resets the connection (TCP RST).
        static Behavior reset()
        {
            Behavior b;
            b.kind = Kind::Reset;
            return b;
        }
    };

    using Handler = std::function<FakeResponse(const RecordedRequest&)>;

    explicit FakeServer(QObject* parent = nullptr);
    ~FakeServer() override;

    // Listens on 127.0.0.1 (primary) and 127.0.0.2 (backup); false when either fails.
    // Port 0 picks free ports.
    bool start(Scheme scheme = Scheme::Http, quint16 primaryPort = 0, quint16 backupPort = 0);
    void stop();

    Scheme scheme() const { return m_scheme; }
    QString host(Role role) const;
    quint16 port(Role role) const;
    // "http(s)://127.0.0.x:port"
    QUrl baseUrl(Role role) const;

    // Stops accepting on a listener (connections are then refused) or accepts again.
    void setDown(Role role, bool down);

    // Routes: exact method and decoded path (without query). The path may end in "/*", which
    // matches any one last segment (handed to the handler through RecordedRequest::path).
    void route(const QByteArray& method, const QString& path, Handler handler);
    // The endpoints of the application, answered from dataset().
    void installDefaultRoutes();

    // Behaviour of a route for the next `times` requests (-1: until changed), on both listeners
    // or only one.
    void setBehavior(const QByteArray& method, const QString& path, Behavior behavior, int times = -1,
                     std::optional<Role> role = std::nullopt);
    void clearBehaviors();
    // Requests to this route have their head read and their body never: the sender's buffers
    // fill up and its upload stalls. Until stop() or the client gives up.
    void setNeverReadBody(const QByteArray& method, const QString& path, bool on = true);

    FakeDataset& dataset() { return m_dataset; }

    const QList<RecordedRequest>& requests() const { return m_requests; }
    QList<RecordedRequest> requests(const QByteArray& method, const QString& path) const;
    void clearRequests() { m_requests.clear(); }
    // Runs the event loop until `count` requests were received in all, or the time-out passed.
    bool waitForRequests(int count, int timeoutMs = 5000);

    // The suite's test authority: clients that should trust this server add it to their CAs.
    static QSslCertificate testCaCertificate();

signals:
    void requestReceived(const fakeserver::RecordedRequest& request);

private:
    class Listener;
    class Connection;
    friend class Connection;

    void handle(Connection* connection, RecordedRequest request);

    struct RouteBehavior {
        Behavior behavior;
        int remaining = -1;
        std::optional<Role> role;
    };

    Scheme m_scheme = Scheme::Http;
    std::unique_ptr<Listener> m_primary;
    std::unique_ptr<Listener> m_backup;
    std::map<QString, Handler> m_routes;                 // "METHOD path"
    std::map<QString, QList<RouteBehavior>> m_behaviors; // "METHOD path"
    QStringList m_neverReadBody;                         // "METHOD path"
    QList<RecordedRequest> m_requests;
    FakeDataset m_dataset;
};

} // namespace fakeserver
