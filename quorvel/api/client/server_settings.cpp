#include "quorvel/api/client/server_settings.h"

#include "quorvel/api/client/http_transport.h"

#include <QDebug>

#include <QFile>
#include <QUrl>

#include <array>

namespace api {
namespace {

std::array<std::optional<ServerEndpoint>, 6>& overrides()
{
    static std::array<std::optional<ServerEndpoint>, 6> values;
    return values;
}

int slotOf(ServerKind kind, bool backup)
{
    return (int(kind) - 1) * 2 + (backup ? 1 : 0);
}

// Plain http carries the session token in the clear: only the demo server on this computer may
// be reached that way.
std::optional<ServerEndpoint> acceptable(const QString& name, const QString& url)
{
    auto e = ServerSettings::parse(url);
    if (e && !e->isTls() && !isLoopbackHost(e->host)) {
        qWarning().noquote() << name << "ignored: plain http is only allowed to this computer (127.0.0.1, ::1);"
                             << e->host << "needs an https address";
        return std::nullopt;
    }
    return e;
}

} // namespace

ServerKind serverKindOf(int serverIndex)
{
    if (serverIndex == 2)
        return ServerKind::Sale;
    if (serverIndex == 3)
        return ServerKind::BackOffice;
    return ServerKind::Api;
}

ServerEndpoint ServerSettings::defaultEndpoint(ServerKind kind, bool backup)
{
    ServerEndpoint e;
    e.scheme = QStringLiteral("https");
    switch (kind) {
    case ServerKind::Api:
        e.host = backup ? QStringLiteral("api-backup.quorvel.example") : QStringLiteral("api.quorvel.example");
        e.port = 30443;
        break;
    case ServerKind::Sale:
        e.host = backup ? QStringLiteral("sale-backup.quorvel.example") : QStringLiteral("sale.quorvel.example");
        e.port = 443;
        e.basePath = QStringLiteral("/apis");
        break;
    case ServerKind::BackOffice:
        e.host = backup ? QStringLiteral("office-backup.quorvel.example") : QStringLiteral("office.quorvel.example");
        e.port = 443;
        e.basePath = QStringLiteral("/apis");
        break;
    }
    return e;
}

ServerEndpoint ServerSettings::endpoint(ServerKind kind, bool backup)
{
    const auto& o = overrides()[slotOf(kind, backup)];
    return o ? *o : defaultEndpoint(kind, backup);
}

void ServerSettings::setEndpoint(ServerKind kind, bool backup, const ServerEndpoint& endpoint)
{
    overrides()[slotOf(kind, backup)] = endpoint;
}

void ServerSettings::reset()
{
    for (auto& o : overrides())
        o.reset();
}

QString ServerSettings::environmentName(ServerKind kind, bool backup)
{
    QString name;
    switch (kind) {
    case ServerKind::Api:
        name = QStringLiteral("QUORVEL_API_SERVER");
        break;
    case ServerKind::Sale:
        name = QStringLiteral("QUORVEL_SALE_SERVER");
        break;
    case ServerKind::BackOffice:
        name = QStringLiteral("QUORVEL_BACKOFFICE_SERVER");
        break;
    }
    return backup ? name + QStringLiteral("_BACKUP") : name;
}

void ServerSettings::loadFromEnvironment()
{
    for (ServerKind kind : {ServerKind::Api, ServerKind::Sale, ServerKind::BackOffice}) {
        for (bool backup : {false, true}) {
            const QByteArray value = qgetenv(environmentName(kind, backup).toLatin1().constData());
            if (value.isEmpty())
                continue;
            if (auto e = acceptable(environmentName(kind, backup), QString::fromUtf8(value)))
                setEndpoint(kind, backup, *e);
        }
    }
}

bool ServerSettings::loadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (line.startsWith(QLatin1Char('#')) || eq <= 0)
            continue;
        const QString name = line.left(eq).trimmed();
        for (ServerKind kind : {ServerKind::Api, ServerKind::Sale, ServerKind::BackOffice})
            for (bool backup : {false, true})
                if (name == environmentName(kind, backup))
                    if (auto e = acceptable(name, line.mid(eq + 1)))
                        setEndpoint(kind, backup, *e);
    }
    return true;
}

std::optional<ServerEndpoint> ServerSettings::parse(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    ServerEndpoint e;
    e.scheme = scheme;
    e.host = url.host();
    e.port = url.port(scheme == QLatin1String("https") ? 443 : 80);
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    e.basePath = path;
    return e;
}

} // namespace api
