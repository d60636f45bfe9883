// fake_server: serves a demo outlet on loopback so that a person can run the application
// against it.
//
//   fake_server [--demo] [--port N] [--backup-port N] [--items N] [--customers N]
//               [--port-file FILE] [-- PROGRAM ARGS...]
//
// Plain HTTP on 127.0.0.1 (primary) and 127.0.0.2 (backup), serving the demo outlet. Prints the
// server settings as QUORVEL_*_SERVER=URL lines; --port-file writes the same lines to FILE (in
// one rename, once listening), for the application's --server-config. With "-- PROGRAM ..." it
// starts that program with those variables set and stops when the program ends. --demo lets the
// outlet live as it would for a person at the till: a customer pays a QRIS code a few seconds
// after it was issued, and the open shift holds the sales uploaded since the last closing.
// Sign in with kasir@demo.test / rahasia123.

#include "tests/support/fake_server/fake_server.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    quint16 port = 0;
    quint16 backupPort = 0;
    int items = 100;
    int customers = 20;
    bool demo = false;
    QStringList program;
    QString portFile;
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        if (a == QLatin1String("--")) {
            program = args.mid(i + 1);
            break;
        }
        auto next = [&]() { return i + 1 < args.size() ? args[++i] : QString(); };
        if (a == QLatin1String("--demo"))
            demo = true;
        else if (a == QLatin1String("--port-file"))
            portFile = next();
        else if (a == QLatin1String("--port"))
            port = quint16(next().toUInt());
        else if (a == QLatin1String("--backup-port"))
            backupPort = quint16(next().toUInt());
        else if (a == QLatin1String("--items"))
            items = next().toInt();
        else if (a == QLatin1String("--customers"))
            customers = next().toInt();
        else {
            std::fprintf(stderr,
                         "usage: fake_server [--demo] [--port N] [--backup-port N] [--items N] [--customers N] "
                         "[--port-file FILE] [-- PROGRAM ARGS...]\n");
            return 2;
        }
    }

    fakeserver::FakeServer server;
    server.dataset().makeDemoOutlet(items, customers);
    server.dataset().demo.live = demo;
    server.installDefaultRoutes();
    if (!server.start(fakeserver::FakeServer::Scheme::Http, port, backupPort)) {
        std::fprintf(stderr, "fake_server: cannot listen on 127.0.0.1/127.0.0.2\n");
        return 1;
    }

    const QString primary = server.baseUrl(fakeserver::FakeServer::Role::Primary).toString();
    const QString backup = server.baseUrl(fakeserver::FakeServer::Role::Backup).toString();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QList<QPair<QString, QString>> settings = {
        {QStringLiteral("QUORVEL_API_SERVER"), primary},
        {QStringLiteral("QUORVEL_API_SERVER_BACKUP"), backup},
        {QStringLiteral("QUORVEL_SALE_SERVER"), primary + QStringLiteral("/apis")},
        {QStringLiteral("QUORVEL_SALE_SERVER_BACKUP"), backup + QStringLiteral("/apis")},
        {QStringLiteral("QUORVEL_BACKOFFICE_SERVER"), primary + QStringLiteral("/apis")},
        {QStringLiteral("QUORVEL_BACKOFFICE_SERVER_BACKUP"), backup + QStringLiteral("/apis")},
    };
    QTextStream out(stdout);
    QByteArray lines;
    for (const auto& [name, value] : settings) {
        out << name << '=' << value << '\n';
        lines += (name + QLatin1Char('=') + value + QLatin1Char('\n')).toUtf8();
        env.insert(name, value);
    }
    if (!portFile.isEmpty()) {
        QSaveFile file(portFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(lines) != lines.size() || !file.commit()) {
            std::fprintf(stderr, "fake_server: cannot write %s\n", qPrintable(portFile));
            return 1;
        }
    }
    out << "# demo account: " << server.dataset().email << " / " << server.dataset().password << '\n';
    out << "# demo verification code: " << server.dataset().otpCode << " (each resend issues a new one)\n";
    out.flush();

    QObject::connect(&server, &fakeserver::FakeServer::requestReceived, [](const fakeserver::RecordedRequest& r) {
        std::fprintf(stderr, "fake_server: %s %s %s\n", qPrintable(r.role), r.method.constData(), qPrintable(r.path));
    });

    QProcess child;
    if (!program.isEmpty()) {
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        QObject::connect(&child, &QProcess::finished, &app, [&](int code) { app.exit(code); });
        QObject::connect(&child, &QProcess::errorOccurred, &app, [&](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart) {
                std::fprintf(stderr, "fake_server: cannot start %s\n", qPrintable(program.first()));
                app.exit(127);
            }
        });
        child.start(program.first(), program.mid(1));
    }
    return app.exec();
}
