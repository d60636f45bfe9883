#pragma once
// A signed-in application on the fake server's demo outlet (master data downloaded through the
// version check), with a fake receipt printer, for the roads a cashier takes through the order
// list, the receipt, the e-mail receipt, the return and the void authorisation.

#include "tests/support/fake_printer/fake_printer.h"
#include "tests/support/fake_server/fake_server.h"

#include "quorvel/app.h"
#include "quorvel/realm/schemas.h"

#include "platform/router/router.h"

#include <gtest/gtest.h>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace orderstest {

// Runs the event loop until `done` holds; false after 20 s.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 20000);

// Runs a task to its end on the event loop.
template <class T> T run(QCoro::Task<T>&& task)
{
    std::optional<T> value;
    bool finished = false;
    auto wrapper = [&]() -> QCoro::Task<> {
        value.emplace(co_await std::move(task));
        finished = true;
    };
    auto running = wrapper();
    EXPECT_TRUE(waitFor([&] { return finished; }));
    return std::move(*value);
}
void runVoid(QCoro::Task<void>&& task);

class OrdersRoad : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The outlet's role group: "Owner" may cancel alone, anyone else needs a void authorisation.
    virtual QString roleGroup() const { return QStringLiteral("Owner"); }

    void makeApp(int width = 1280, int height = 720);
    router::Router& router() { return *app->router(); }

    // A closed order made through the order engine: two units of the first item and one of the
    // second, paid in cash ("Tunai") at its total.
    Order paidOrder();
    static PaymentType paymentType(const QString& name);

    // The page of that class on screen (the last made), or null.
    template <class P> P* page() const
    {
        const auto pages = app->findChildren<P*>();
        return pages.isEmpty() ? nullptr : pages.last();
    }
    // Clicks the button with that object name under `root` (the whole window when null).
    bool click(const QString& name, QWidget* root = nullptr);
    // Types into the text field inside the named form field under root.
    bool type(const QString& field, const QString& text, QWidget* root = nullptr);
    // Closes the error or success overlay on top, if any; its message.
    std::optional<QString> closeOverlay(const char* objectName);
    // Answers the confirmation dialog on screen; false when none is shown.
    bool answerConfirmation(bool yes);

    // The orders the server received with this number.
    std::vector<fakeserver::Json> received(const QString& number) const;

    fakeserver::FakeServer server;
    testsupport::FakePrinter printer;
    std::unique_ptr<App> app;
};

} // namespace orderstest
