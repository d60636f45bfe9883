// The customer display: which view each message leads to, what the idle and payment views show,
// and the deliveries it refuses.
#include "tests/quorvel/peripheral/external_displays/fake_secondary_display.h"
#include "tests/support/picture_waits.h"
#include "tests/support/print_fixtures/print_fixtures.h"

#include "quorvel/module/customer_display/secondary_display.h"

#include "base/src/storage/base_preferences.h"
#include "base/src/widget/base_theme.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/order/order_json.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas.h"
#include "tests/support/temp_dirs.h"

#include "platform/bloc/virtual_clock.h"
#include "platform/i18n/translator.h"
#include "platform/prefs/store.h"
#include "tests/support/qstring_printer.h"

#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using View = ExternalDisplayPage::View;
using objectdb::Decimal128;

// Builds an outlet as the JSON text the till sends under "outlet". The id is needed: the refusal
// test shows that JSON without an id is rejected. The name is the only part that varies, so tests
// can tell one delivered outlet from the next.
QString outletJson(const QString& name)
{
    return QStringLiteral(
               R"({"id": 7, "version": 3, "name": "%1", "phoneNumber": "0812 3456", "address": "Jl. Mawar 1"})")
        .arg(name);
}

// A closed order with a total of 15.000 and two payments: 20.000 in "Tunai" and -2.000 in
// "Pengembalian". It is sent through OrderJ::toJson and then Formats::fromJson, so the page gets
// the same QVariant shape a message carries, not an Order object.
QVariant orderData()
{
    Order order(objectdb::ObjectId::generate(), Decimal128(15000), Decimal128(15000), Decimal128(0), Decimal128(0),
                Decimal128(0), Decimal128(0), Decimal128(0), Decimal128(0), Decimal128(0), Decimal128(0), Decimal128(0),
                Decimal128(0), Decimal128(15000), Decimal128(0), 0);
    order.setTotal(Decimal128(15000));
    order.setNumber(QStringLiteral("INV-0042"));
    order.setStatus(QStringLiteral("CLOSED"));
    order.setDate(objectdb::Timestamp::fromDateTime(QDateTime(QDate(2024, 5, 17), QTime(10, 0))));
    // The negative second payment is there to show that refund-like payments get no chip. The
    // success test expects one chip and a change of 5.000, which matches 20.000 paid less the
    // 15.000 total.
    order.payments() = {
        OrderPayment(1, 1, QStringLiteral("Tunai"), Decimal128(20000), Decimal128(15000), Decimal128(0), Decimal128(0)),
        OrderPayment(2, 2, QStringLiteral("Pengembalian"), Decimal128(-2000), Decimal128(-2000), Decimal128(0),
                     Decimal128(0)),
    };
    return Formats::fromJson(OrderJ::toJson(order));
}

// An order of `lines` lines, as the till sends it for the receipt view.
QVariant receiptData(int lines)
{
    // Lines are numbered from 1 and all fall in category 1. A receipt with 60 lines is much taller
    // than an 800-pixel window, which the scrolling check relies on.
    QList<OrderDetail> details;
    for (int i = 0; i < lines; ++i)
        details.append(
            printfix::line(i + 1, QStringLiteral("Kopi Susu %1").arg(i + 1), "1", 1, QStringLiteral("Minuman")));
    Order order = printfix::order(QStringLiteral("INV-0042"), details);
    // The total grows with the line count, for example 2 lines give 20000 and 60 give 600000.
    order.setTotal(Decimal128(10000 * lines));
    order.setDate(objectdb::Timestamp::fromDateTime(QDateTime(QDate(2024, 5, 17), QTime(10, 0))));
    return Formats::fromJson(OrderJ::toJson(order));
}

// The QRIS payment type of a message, as the till sends it.
QVariantMap qrisPaymentType(const QString& walletName)
{
    // Only the name varies between calls. The qris test passes the same wallet name in two letter
    // cases to show that case decides whether a picture or a drawn code is shown.
    return {{"id", 4},
            {"name", walletName},
            {"discountType", QVariant()},
            {"discountValue", 0},
            {"inputable", false},
            {"referenceNumberMandatory", false},
            {"start", QVariant()},
            {"end", QVariant()},
            {"version", 1}};
}

// Each test gets a fresh page on an 800x600 size, backed by new preference and object stores in
// fresh directories, a virtual clock, no current outlet, and a fake display manager.
class SecondaryDisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The stores are reset before init so the preferences file from an earlier test is never
        // reused.
        prefs::Store::resetInstance();
        BasePreferences::resetInstance();
        BasePreferences::getInstance().init(testsupport::freshDir(QStringLiteral("prefs")) + QStringLiteral("/p.json"));
        // The receipt looks its lines' items up in a store of its own.
        Realms::setPath(testsupport::freshDir(QStringLiteral("db")) + QStringLiteral("/default.odb"));
        // Realms::reset comes after setPath so the next store opened uses the new file.
        Realms::reset();
        // The "id" locale is why amounts appear as "15.000" and "0,5", with a dot for thousands
        // and a comma for decimals.
        i18n::Translator::instance().setLocale(QStringLiteral("id"));
        // The clock is fixed, so the date line on the success view is the same on every run. The
        // success test shows that this clock's time, not the order's own date, is what gets
        // printed.
        clock = std::make_shared<bloc::VirtualClock>(QDateTime(QDate(2024, 1, 5), QTime(14, 5)));
        bloc::Clock::setInstance(clock);
        SecondaryDisplayApp::installColorSchemes();
        Privates::setCurrentOutlet(std::nullopt);
        fake = std::make_shared<FakeSecondaryDisplay>();
        // The fake must be installed before the page is built, because the first test delivers
        // messages through ExternalDisplays::send and expects them to reach this page.
        setDisplayManager(fake);
        page = std::make_unique<ExternalDisplayPage>();
        page->resize(800, 600);
    }
    void TearDown() override
    {
        // The page is destroyed before the display manager is cleared, so it never outlives the
        // fake it receives messages from. The remaining singletons are reset in the reverse order
        // SetUp set them.
        page.reset();
        setDisplayManager(nullptr);
        Privates::setCurrentOutlet(std::nullopt);
        Realms::reset();
        bloc::Clock::resetInstance();
        BasePreferences::resetInstance();
        prefs::Store::resetInstance();
    }
    QString text(const char* name) const
    {
        auto* label = page->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<none>");
    }

    std::shared_ptr<bloc::VirtualClock> clock;
    std::shared_ptr<FakeSecondaryDisplay> fake;
    std::unique_ptr<ExternalDisplayPage> page;
};

TEST_F(SecondaryDisplayTest, IdleViewIsGeneralUntilAnOutletArrivesThenWelcome)
{
    // With no outlet set (SetUp clears it), the idle view is general, and an empty message keeps
    // it there.
    EXPECT_EQ(page->view(), View::general);
    page->handleMessage(QVariantMap{});
    EXPECT_EQ(page->view(), View::general);

    // Messages reach the page through the display interface's receiver.
    ExternalDisplays::send({{"outlet", outletJson("Toko Maju Jaya")}});
    ASSERT_EQ(page->view(), View::welcome);
    EXPECT_EQ(text("display_outlet_name"), "Toko Maju Jaya");
    EXPECT_EQ(text("display_outlet_phone"), "0812 3456");
    EXPECT_EQ(text("display_outlet_address"), "Jl. Mawar 1");
    EXPECT_NE(page->findChild<QWidget*>("display_outlet_initials"), nullptr); // no picture: initials

    // A later outlet replaces the first one on the welcome view.
    page->handleMessage(QVariantMap{{"outlet", outletJson("Kopi Senja")}});
    EXPECT_EQ(text("display_outlet_name"), "Kopi Senja");
    // An empty map acts as the finish message. After a success it returns to the idle view, and
    // because an outlet is known, that view is welcome, not general.
    page->handleMessage(QVariantMap{{"type", "success"}, {"data", orderData()}});
    page->handleMessage(QVariantMap{}); // the finish message: idle again, the outlet kept
    EXPECT_EQ(page->view(), View::welcome);
    EXPECT_EQ(text("display_outlet_name"), "Kopi Senja");
}

TEST_F(SecondaryDisplayTest, OnlyAKnownTypeWithDataLeavesTheIdleView)
{
    struct Case {
        QVariantMap message;
        View view;
    };
    // Each case is sent to the same page in turn. Only the first one leaves the general view, so a
    // case that wrongly switched views would also leave the page off general and make the next
    // case fail. A message of type "order" needs an outlet, and none is set in this test.
    const Case cases[] = {
        {{{"type", "success"}, {"data", orderData()}}, View::success},
        {{{"type", "success"}}, View::general},                        // no data
        {{{"data", orderData()}}, View::general},                      // no type
        {{{"type", "SUCCESS"}, {"data", orderData()}}, View::general}, // case matters
        {{{"type", "refund"}, {"data", orderData()}}, View::general},
        {{{"type", QVariant()}, {"data", orderData()}}, View::general},
        {{{"type", "success"}, {"data", 12}}, View::general},        // data that is no order
        {{{"type", "order"}, {"data", orderData()}}, View::general}, // a receipt needs an outlet
    };
    for (const Case& c : cases) {
        page->handleMessage(c.message);
        // The case's type is streamed on failure, so a null or missing type prints as an empty
        // string.
        EXPECT_EQ(page->view(), c.view) << c.message.value("type").toString().toStdString();
    }
}

TEST_F(SecondaryDisplayTest, SuccessShowsTotalsAndNoChipForRefunds)
{
    page->handleMessage(QVariantMap{{"type", "success"}, {"data", orderData()}});
    ASSERT_EQ(page->view(), View::success);
    // 15000 shown with the "id" locale's thousands dot.
    EXPECT_EQ(text("display_total"), "15.000");
    EXPECT_EQ(text("display_date_line"), "5 Jan '24 14:05 \u2022 INV-0042");
    const auto chips = page->findChildren<QWidget*>("display_payment_chip");
    EXPECT_EQ(chips.size(), 1); // "Pengembalian" is left out

    auto* change = page->findChild<QWidget*>("display_change");
    ASSERT_NE(change, nullptr);
    // The change row reuses the summary-row widget, so its amount label has the same name that
    // costSummaryItem's test looks up.
    EXPECT_EQ(change->findChild<QLabel*>("display_cost_amount")->text(), "5.000");

    // The animation plays to its end and leaves the whole mark in its place, not a dot.
    page->show();
    auto* animation = page->findChild<LottieView*>("display_success_animation");
    ASSERT_NE(animation, nullptr);
    ASSERT_TRUE(animation->isLoaded());
    ASSERT_TRUE(waitForOneShotAnimations(*page));
    EXPECT_EQ(animation->currentFrame(), animation->frameCount() - 1);
    // The widget is drawn into a cleared transparent image, so any pixel with alpha above zero was
    // painted by the animation.
    QImage drawn(animation->size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    animation->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    int inked = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            inked += qAlpha(drawn.pixel(x, y)) > 0 ? 1 : 0;
    // More than a fifth of the area must be inked, for example over 2000 pixels of a 100x100
    // widget. A tiny final dot would fall well short of that.
    EXPECT_GT(inked, drawn.width() * drawn.height() / 5);
}

TEST_F(SecondaryDisplayTest, QrisCodeIsDrawnUnlessTheWalletSendsAPicture)
{
    // Builds a qris message whose reply carries a picture address and an amount of 12500. Only the
    // wallet name changes between the two calls.
    auto qris = [](const QString& walletName) {
        const QVariantMap paymentType = qrisPaymentType(walletName);
        const QVariantMap reply{{"paid", false}, {"qris", "http://127.0.0.1:9/code.png"}, {"deepLinkUrl", ""}};
        return QVariantMap{{"type", "qris"},
                           {"data",
                            QVariantMap{{"paymentType", paymentType},
                                        {"payWithQrisResponse", reply},
                                        {"order", orderData()},
                                        {"amount", 12500}}}};
    };
    page->handleMessage(qris("GOPAY-OFFICIAL"));
    ASSERT_EQ(page->view(), View::qris);
    // With the upper-case wallet name, the picture widget exists and the drawn code does not. The
    // test checks only which widget is present, not that the picture loads.
    EXPECT_NE(page->findChild<QWidget*>("display_qr_picture"), nullptr);
    EXPECT_EQ(page->findChild<QWidget*>("display_qr_code"), nullptr);
    EXPECT_EQ(text("display_amount"), "12.500");

    // The same wallet name in lower case gets the drawn code instead.
    page->handleMessage(qris("gopay-official"));
    ASSERT_EQ(page->view(), View::qris);
    EXPECT_EQ(page->findChild<QWidget*>("display_qr_picture"), nullptr);
    EXPECT_NE(page->findChild<QWidget*>("display_qr_code"), nullptr);
}

// The receipt is laid out as the paper it shows: its rows keep their places however tall the
// window, and a receipt longer than the window scrolls.
TEST_F(SecondaryDisplayTest, ReceiptRowsArePackedFromTheTopAndALongReceiptScrolls)
{
    // The outlet comes in the same message as the order, which is what lets the "order" type reach
    // the receipt view here.
    page->handleMessage(
        QVariantMap{{"outlet", outletJson("Toko Maju Jaya")}, {"type", "order"}, {"data", receiptData(2)}});
    ASSERT_EQ(page->view(), View::receipt);
    page->show();
    // Resizes to the given height, gives layout a moment to settle, then collects the
    // page-relative tops of every visible, non-empty label on the ticket, sorted so the two
    // heights can be compared row by row.
    auto rowsAt = [&](int height) {
        page->resize(400, height);
        QTest::qWait(20);
        QList<int> tops;
        for (const QLabel* row : page->findChild<QWidget*>("display_receipt_ticket")->findChildren<QLabel*>())
            if (row->isVisible() && !row->text().isEmpty())
                tops.append(row->mapTo(page.get(), QPoint()).y());
        std::sort(tops.begin(), tops.end());
        return tops;
    };
    const QList<int> shortWindow = rowsAt(720);
    ASSERT_GE(shortWindow.size(), 6);
    // More than twice the height must leave every row at the same position, so extra height is not
    // spread between rows.
    EXPECT_EQ(rowsAt(1600), shortWindow);

    // No outlet in this message: the outlet from the first delivery is still known, so the receipt
    // view is kept.
    page->handleMessage(QVariantMap{{"type", "order"}, {"data", receiptData(60)}});
    ASSERT_EQ(page->view(), View::receipt);
    page->resize(400, 800);
    QTest::qWait(20);
    auto* area = page->findChild<QScrollArea*>("display_receipt");
    ASSERT_NE(area, nullptr);
    // 60 lines in an 800-pixel window must overflow, so the scroll bar's maximum is above zero.
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
    const int before = page->findChild<QWidget*>("display_receipt_ticket")->mapTo(page.get(), QPoint()).y();
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    // Scrolling to the end moves the ticket up, which proves it really scrolls inside the area.
    EXPECT_LT(page->findChild<QWidget*>("display_receipt_ticket")->mapTo(page.get(), QPoint()).y(), before);
}

TEST_F(SecondaryDisplayTest, RefusedDeliveriesLeaveThePageAsItWas)
{
    page->handleMessage(QVariantMap{{"type", "success"}, {"data", orderData()}});
    ASSERT_EQ(page->view(), View::success);

    // Each refused delivery throws DisplayMessageError: a message that is not a map, an outlet
    // that is not a string, one that is not JSON, and one with no id. None of them sets the outlet
    // or changes the view.
    EXPECT_THROW(page->handleMessage(QVariant(QStringLiteral("{}"))), DisplayMessageError);
    EXPECT_THROW(page->handleMessage(QVariantMap{{"outlet", 5}}), DisplayMessageError);
    EXPECT_THROW(page->handleMessage(QVariantMap{{"outlet", "not json"}}), DisplayMessageError);
    EXPECT_THROW(page->handleMessage(QVariantMap{{"outlet", R"({"name": "no id"})"}}), DisplayMessageError);
    EXPECT_EQ(page->view(), View::success);
    EXPECT_FALSE(Privates::hasCurrentOutlet());

    // The outlet is taken before the type is found wrong, and stays.
    EXPECT_THROW(page->handleMessage(QVariantMap{{"outlet", outletJson("Toko Maju Jaya")}, {"type", 3}}),
                 DisplayMessageError);
    EXPECT_EQ(page->view(), View::success);
    ASSERT_TRUE(Privates::hasCurrentOutlet());
    EXPECT_EQ(Privates::currentOutlet().name, QStringLiteral("Toko Maju Jaya"));
}

TEST_F(SecondaryDisplayTest, SummaryRowShowsNegativeAmountsInParentheses)
{
    struct Case {
        const char* amount;
        const char* shown;
    };
    // Negative amounts are shown in parentheses without a minus sign, using the "id" separators.
    // For example, -5000 becomes "(5.000)" and -0.5 becomes "(0,5)". Zero prints as a plain "0".
    for (const Case& c : {Case{"-5000", "(5.000)"}, Case{"12500", "12.500"}, Case{"0", "0"}, Case{"-0.5", "(0,5)"}}) {
        // costSummaryItem is static and its row has no parent, so the unique_ptr owns and deletes
        // it.
        std::unique_ptr<QWidget> row(ExternalDisplayPage::costSummaryItem("change", Decimal128(c.amount)));
        EXPECT_EQ(row->findChild<QLabel*>("display_cost_amount")->text(), QString::fromLatin1(c.shown)) << c.amount;
    }
}

} // namespace

// With QUORVEL_PICTURES_DIR set: every view of the customer display, light and dark, wide and
// narrow, for a look by eye.
TEST_F(SecondaryDisplayTest, Pictures)
{
    // Without the variable the test is skipped, so normal runs write no files.
    const QString dir = qEnvironmentVariable("QUORVEL_PICTURES_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "QUORVEL_PICTURES_DIR is not set";
    QDir().mkpath(dir);
    const QVariantMap paymentType = qrisPaymentType(QStringLiteral("qris-demo"));
    const QVariantMap qris{{"paid", false}, {"qris", "00020101021226QRIS-DEMO-INV-0042"}, {"deepLinkUrl", ""}};
    struct Scene {
        const char* name;
        QVariantMap message;
    };
    const Scene scenes[] = {
        {"general", {}},
        {"welcome", {{"outlet", outletJson("Toko Maju Jaya")}}},
        {"receipt", {{"type", "order"}, {"data", orderData()}}},
        {"qris",
         {{"type", "qris"},
          {"data",
           QVariantMap{{"paymentType", paymentType},
                       {"payWithQrisResponse", qris},
                       {"order", orderData()},
                       {"amount", 15000}}}}},
        {"success", {{"type", "success"}, {"data", orderData()}}},
    };
    // Mode 2 is saved as "dark" and every other value as "light" in the file name.
    // BaseTheme::apply makes the stored mode take effect before the pages are built.
    for (int mode : {1, 2}) {
        BasePreferences::getInstance().setInt(QStringLiteral("THEME_MODE"), mode);
        BaseTheme::apply();
        for (QSize size : {QSize(1280, 720), QSize(400, 800)}) {
            // A new page for each size and mode, so it is built under the current theme. Assigning
            // it destroys the previous page.
            page = std::make_unique<ExternalDisplayPage>();
            page->resize(size);
            page->show();
            for (const Scene& scene : scenes) {
                page->handleMessage(scene.message);
                // Laid out, and its animation played to the end, before it is pictured, as the
                // customer sees it.
                QTest::qWait(50);
                EXPECT_TRUE(waitForOneShotAnimations(*page)) << scene.name;
                // Only qris and success at 720 pixels high are expected to fit without a visible
                // vertical scroll bar. Narrow layouts, and the other views, may scroll.
                const bool fits
                    = size.height() == 720 && (qstrcmp(scene.name, "qris") == 0 || qstrcmp(scene.name, "success") == 0);
                for (QScrollArea* area : page->findChildren<QScrollArea*>()) {
                    if (fits && area->isVisible()) {
                        EXPECT_FALSE(area->verticalScrollBar()->isVisible()) << scene.name;
                    }
                }
                page->grab().save(dir
                                  + QStringLiteral("/customer_display_%1_%2x%3_%4.png")
                                        .arg(QString::fromLatin1(scene.name))
                                        .arg(size.width())
                                        .arg(size.height())
                                        .arg(mode == 2 ? QStringLiteral("dark") : QStringLiteral("light")));
            }
        }
    }
}
