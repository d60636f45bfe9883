#pragma once
// A client wired to the fake server over HTTPS (the suite's test authority trusted by this
// client only), a host double recording the client's reactions, and a virtual clock.

#include "platform/bloc/virtual_clock.h"
#include "quorvel/api/client/api_host.h"
#include "quorvel/api/endpoint/api_types.h"
#include "tests/support/fake_server/fake_server.h"

#include <gtest/gtest.h>

#include <QCoroTask>
#include <QMap>
#include <QVariant>

#include <memory>

class TestApiHost : public api::ApiHost {
public:
    std::optional<QString> token;
    std::optional<qint64> outlet;
    std::optional<QString> email;
    std::optional<qint64> device;
    QString installation = QStringLiteral("3f1c2a9e-1111-4222-8333-944455556666");
    QString version = QStringLiteral("3.1.21");
    QString language = QStringLiteral("id");

    int signOuts = 0;
    QStringList overlays;
    QList<api::ApiHistoryEntry> history;
    QMap<QString, QVariant> store;

    std::optional<QString> sessionToken() override { return token; }
    std::optional<qint64> outletId() override { return outlet; }
    std::optional<QString> userEmail() override { return email; }
    std::optional<qint64> deviceId() override { return device; }
    QCoro::Task<QString> installationId() override { co_return QString(installation); }
    QCoro::Task<QString> appVersion() override { co_return QString(version); }
    QString acceptLanguage() override { return language; }
    void forceSignOut() override
    {
        ++signOuts;
        token.reset();
    }
    void showError(const QString& message) override { overlays << message; }
    void saveApiHistory(const api::ApiHistoryEntry& entry) override { history << entry; }
    bool containsKey(const QString& key) override
    {
        return key == QLatin1String("SESSION_ID") ? token.has_value() : store.contains(key);
    }
    std::optional<bool> getBool(const QString& key) override
    {
        if (!store.contains(key))
            return std::nullopt;
        return store.value(key).toBool();
    }
    std::optional<qint64> getInt(const QString& key) override
    {
        if (!store.contains(key))
            return std::nullopt;
        return store.value(key).toLongLong();
    }
    QCoro::Task<void> setBool(const QString& key, bool value) override
    {
        store[key] = value;
        co_return;
    }
    QCoro::Task<void> setInt(const QString& key, qint64 value) override
    {
        store[key] = value;
        co_return;
    }
};

template <class T> struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
};

template <class T> QCoro::Task<void> capture(QCoro::Task<T> task, Outcome<T>* outcome)
{
    try {
        outcome->value.emplace(co_await std::move(task));
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

inline QCoro::Task<void> captureVoid(QCoro::Task<void> task, Outcome<bool>* outcome)
{
    try {
        co_await std::move(task);
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

// Processes events until the flag is set (at most 60 s, then the test fails).
void waitUntil(const bool* flag);

class ApiFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a task to its end on the event loop and hands back its result or rethrows its failure.
    template <class T> T run(QCoro::Task<T>&& task)
    {
        Outcome<T> outcome;
        auto keep = capture(std::move(task), &outcome);
        waitUntil(&outcome.done);
        if (outcome.error)
            std::rethrow_exception(outcome.error);
        return std::move(*outcome.value);
    }
    void run(QCoro::Task<void>&& task)
    {
        Outcome<bool> outcome;
        auto keep = captureVoid(std::move(task), &outcome);
        waitUntil(&outcome.done);
        if (outcome.error)
            std::rethrow_exception(outcome.error);
    }

    // The failure of a call that got no answer.
    std::optional<api::ApiError> failureOf(QCoro::Task<api::ApiResponse>&& task);

    // Trust the test authority (default) or only the system's authorities.
    void trustTestAuthority(bool trust);

    fakeserver::FakeServer server;
    std::shared_ptr<TestApiHost> host;
    std::shared_ptr<bloc::VirtualClock> clock;
};
