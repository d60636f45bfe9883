#pragma once
// A root view of the application against the fake server (plain HTTP on loopback), signed out
// or signed in to the demo outlet, with the link opener and the file sharer replaced by
// recorders, and the helpers a road test needs to tap, type and read what is on show.

#include "tests/quorvel/app_shell/shell_fixture.h"
#include "tests/support/fake_server/fake_server.h"

#include "quorvel/helper/device/file_sharer.h"
#include "quorvel/helper/device/link_launcher.h"

#include <QAbstractButton>
#include <QStringList>

#include <functional>
#include <stdexcept>

class RecordingLauncher : public LinkLauncher {
public:
    // What the platform does with a link: opens it, refuses it, or fails trying.
    enum class Answer { open, refuse, fail };
    Answer answer = Answer::open;
    QStringList links;
    QCoro::Task<bool> launch(const QUrl& url) override
    {
        links << url.toString(QUrl::FullyEncoded);
        if (answer == Answer::fail)
            throw std::runtime_error("no handler for the link");
        co_return answer == Answer::open;
    }
};

class RecordingSharer : public FileSharer {
public:
    QStringList files;
    QCoro::Task<void> share(const QString& path, const QString&) override
    {
        files << path;
        co_return;
    }
};

class AccountRoad : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A root view of the size, shown, at its first location (sign-in, or home when signed in).
    App& open(int width = 1280, int height = 720);
    // The session of the demo outlet as a sign-in stores it; the outlet's role group as given.
    void signIn(const QString& roleGroup = QStringLiteral("Owner"));

    // Runs the event loop until done holds; false after 20 s.
    static bool waitFor(const std::function<bool()>& done, int timeoutMs = 20000);
    // Lets queued work run for a moment.
    static void pause(int ms = 50);

    QString location() const;
    // The widget on top of the root navigator (an overlay or dialog when one shows).
    QWidget* top() const;
    // The text of the overlay on top ("errorOverlay", "successOverlay", "infoOverlay"), if one is.
    std::optional<QString> overlay(const QString& kind = QStringLiteral("errorOverlay")) const;
    // Closes the overlay or dialog on top with its close control.
    void closeOverlay();
    // Answers the confirmation dialog on top; false when none shows.
    bool answer(bool yes);

    // The visible widget of type T named name (the most recently made one).
    template <class T = QWidget> T* find(const QString& name) const
    {
        T* found = nullptr;
        for (T* w : m_app->findChildren<T*>(name))
            if (w->isVisible())
                found = w;
        return found;
    }
    // Taps the visible button of that name; fails the test when there is none.
    void tap(const QString& name);
    // Types into the text field of that name (a kit field or a plain line edit).
    void type(const QString& field, const QString& text);
    // The text in the field of that name.
    QString textOf(const QString& field) const;

    fakeserver::FakeServer server;
    std::shared_ptr<RecordingLauncher> launcher;
    std::shared_ptr<RecordingSharer> sharer;
    std::unique_ptr<App> m_app;
};
