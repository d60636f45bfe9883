#pragma once
// A signed-in application against the fake server's demo outlet, with the outlet's data
// downloaded as the first synchronisation does, for the roads a cashier takes through the
// order-line editor, the scanner and the facility board.

#include "tests/support/fake_server/fake_server.h"
#include "tests/support/language_scope.h"

#include "quorvel/app.h"

#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QLineEdit;

class SaleRoadFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // What the fake server holds before the download (called by SetUp before it downloads).
    virtual void prepareDataset(fakeserver::FakeDataset&) {}
    // The language the screens are built in: English for the roads, which find controls by
    // their texts; the cashier's own for the pictures. It holds until the test ends.
    virtual QString language() const { return QStringLiteral("en"); }

    // Runs the event loop until done holds; false after 20 s.
    static bool waitFor(const std::function<bool()>& done, int timeoutMs = 20000);
    // Lets the event loop run for a while (redraws, deferred deletes).
    static void pause(int ms = 50);

    // The visible widget of that type and name, or null.
    template <class T = QWidget> T* visible(const QString& name) const
    {
        for (T* w : m_app->findChildren<T*>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    // Clicks the visible button of that name (fails the test when there is none).
    void click(const QString& name);
    // Types into the visible line edit inside the named widget (or the named line edit itself).
    void type(const QString& name, const QString& text, bool enter = false);
    // The message of the visible error or success overlay, after waiting for one.
    QString overlayMessage(const QString& overlayName);
    void closeOverlay(const QString& overlayName);
    // Answers the visible confirmation dialog.
    void answerConfirmation(bool yes);

    QString location() { return m_app->router()->location(); }

    fakeserver::FakeServer server;
    std::unique_ptr<App> m_app;

private:
    std::optional<testsupport::LanguageScope> m_language;
};
