#pragma once
// A signed-in application against the fake server's demo outlet, as a cashier finds it after the
// first synchronisation: the root view shown, the outlet's master data downloaded, and helpers to
// type, press and answer dialogs the way a cashier does.

#include "tests/quorvel/app_shell/shell_fixture.h"
#include "tests/support/fake_server/fake_server.h"

#include "quorvel/app.h"

#include <QString>

#include <functional>
#include <memory>

class BaseFormField;
class QAbstractButton;

class CatalogueRoad : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The root view of the given size, shown, signed in on the demo outlet with its data stored.
    void openApp(int width = 1280, int height = 720);
    router::Router& router() { return *app->router(); }
    QString location() { return router().location(); }
    void go(const QString& location);

    // Runs the event loop until done holds; false after 20 s.
    static bool waitFor(const std::function<bool()>& done);
    // Lets queued work run for a moment.
    static void pause(int ms = 50);
    // Runs one upload pass of the sync queue to its end.
    void upload();
    // Runs one version check with its downloads to its end.
    void checkVersion();

    template <class T> T* find(const QString& name) { return app->findChild<T*>(name); }
    // Types text into the input of the named form field, replacing what it held.
    void type(const QString& field, const QString& text);
    // The message under the named form field (empty when none).
    QString errorOf(const QString& field);
    void press(const QString& button);
    // Answers the confirmation dialog on top; false when none is shown.
    bool answerConfirmation(bool yes);
    // Closes the success overlay; false when none is shown.
    bool closeSuccess();

    fakeserver::FakeServer server;
    std::unique_ptr<App> app;
};
