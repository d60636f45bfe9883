#pragma once
// The road to the cashier against the fake server: the client wired to it (ApiFixture), fresh
// preferences and database, and a small window whose router holds the pages of the road, so
// that navigation and overlays can be read back.

#include "tests/quorvel/api/api_fixture.h"

#include "platform/bloc/bloc.h"
#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"
#include "tests/support/qstring_printer.h"

#include <QString>
#include <QTest>

#include <memory>
#include <ostream>

class OnboardingFixture : public ApiFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Goes to location and lets the page settle.
    void go(const QString& location, router::Extra extra = {});
    router::Router& router() { return *m_router; }
    QString location() const { return m_router->location(); }
    // The widget of the route on top of the root navigator.
    QWidget* top() const;
    // The message of the error or info overlay on top, or nothing when no overlay is on top.
    std::optional<QString> overlayMessage() const;

    // Processes events until the controller has no running handler and queued navigation ran.
    static void settle(const bloc::BlocBase& controller);
    static void settle();

    // The sign-in answer of the fake server with these members changed (null removes one).
    api::Json signInAnswer(const api::Json& changes = api::Json::object());
    // Makes the sign-in endpoint answer body, with a session header when token is given.
    void answerSignIn(const api::Json& body, std::optional<QString> token);

    // The app-wide controller of type T, created at its first look-up as the root view does.
    template <class T> static T& controllerOf()
    {
        if (T* existing = bloc::Provider::maybeOf<T>())
            return *existing;
        bloc::Provider::provideLazy<T>([] { return std::make_shared<T>(); });
        return bloc::Provider::of<T>();
    }

    // Set before SetUp: "/synchronization" shows the real screen instead of a stand-in.
    bool realSynchronization = false;

    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<router::Router> m_router;
};
