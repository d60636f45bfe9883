// Every QR code a customer scans from a screen (the QRIS payment screen, the customer display's
// QRIS view, the tracking code of the on-screen receipt) is read back from the drawn widget by the
// barcode module, in the light and the dark theme: a phone reader finds dark modules on a light
// ground with a quiet margin, whatever the till's theme.
#include "tests/support/language_scope.h"
#include "tests/support/print_fixtures/print_fixtures.h"

#include "quorvel/module/customer_display/secondary_display.h"
#include "quorvel/module/payment/qris/qris_page.h"

#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/qr_code_view.h"
#include "quorvel/api/endpoint/pay_with_qris/pay_with_qris_response.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/holder/order_print_holder.h"
#include "quorvel/order/order_json.h"
#include "quorvel/realm/payment_type_dao.h"

#include "platform/barcode/barcode_reader.h"

#include <QDir>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

namespace {

enum class Place { qrisScreen, customerDisplay, receiptPreview };

struct ScanCase {
    Place place;
    int themeMode; // 1 light, 2 dark
    const char* name;
};

// The QR code's text and the shown widget that draws it.
struct Drawn {
    QString text;
    std::unique_ptr<QWidget> widget;
};

Order qrisOrder()
{
    Order o = printfix::order(QStringLiteral("INV-QR-0042"),
                              {printfix::line(1, QStringLiteral("Kopi"), "1", 1, QStringLiteral("Minuman"))});
    o.setTotal(printfix::dec("15000"));
    o.setDate(objectdb::Timestamp::fromDateTime(QDateTime(QDate(2024, 5, 17), QTime(10, 0))));
    return o;
}

PaymentType dana()
{
    for (const PaymentType& t : PaymentTypeDao::all())
        if (t.name() == QStringLiteral("DANA-OFFICIAL"))
            return t;
    ADD_FAILURE() << "no DANA-OFFICIAL type";
    return PaymentTypeDao::all().first();
}

QString qrisText(const Order& o)
{
    return QStringLiteral("00020101021226QRIS-DEMO-") + o.number().value_or(QString());
}

Drawn qrisScreen()
{
    const Order o = qrisOrder();
    api::PayWithQrisResponse response;
    response.qris = qrisText(o);
    router::RouteState state;
    state.extra = router::Extra{{QStringLiteral("order"), o},
                                {QStringLiteral("amount"), 15000.0},
                                {QStringLiteral("paymentType"), dana()},
                                {QStringLiteral("payWithQrisResponse"), response},
                                {QStringLiteral("splitted"), false}};
    return {*response.qris, std::make_unique<QrisPage>(state)};
}

Drawn customerDisplay()
{
    const Order o = qrisOrder();
    auto page = std::make_unique<ExternalDisplayPage>();
    const QVariantMap reply{{"paid", false}, {"qris", qrisText(o)}, {"deepLinkUrl", ""}};
    page->handleMessage(QVariantMap{{"type", "qris"},
                                    {"data",
                                     QVariantMap{{"paymentType", Formats::fromJson(PaymentTypeJ::toJson(dana()))},
                                                 {"payWithQrisResponse", reply},
                                                 {"order", Formats::fromJson(OrderJ::toJson(o))},
                                                 {"amount", 15000}}}});
    EXPECT_EQ(page->view(), ExternalDisplayPage::View::qris);
    return {qrisText(o), std::move(page)};
}

Drawn receiptPreview()
{
    const Order o = qrisOrder();
    return {Privates::trackingUrl(o.number().value_or(QString())), OrderPrintHolder::build(o, false).ticketWidget()};
}

bool light(QRgb pixel)
{
    return qGray(pixel) >= 128;
}

// What a phone's reader needs and the barcode module forgives (it also reads light modules on a
// dark ground): the symbol's modules darker than what is around it, and a light margin of at least
// four modules before the first one. Measured from the top edge of the top-left finder pattern,
// which is seven modules wide, leftwards and upwards through the picture.
void expectDarkOnLightWithQuietZone(const QImage& picture, const QRect& code)
{
    for (int y = code.top(); y <= code.bottom(); ++y) {
        int first = -1;
        for (int x = code.left(); x <= code.right() && first < 0; ++x)
            if (!light(picture.pixel(x, y)))
                first = x;
        if (first < 0)
            continue;
        int run = 0;
        while (first + run <= code.right() && !light(picture.pixel(first + run, y)))
            ++run;
        const double module = run / 7.0;
        int left = 0;
        while (first - left - 1 >= 0 && light(picture.pixel(first - left - 1, y)))
            ++left;
        int above = 0;
        while (y - above - 1 >= 0 && light(picture.pixel(first + run / 2, y - above - 1)))
            ++above;
        EXPECT_GE(left, 4 * module) << "light margin left of the symbol, module " << module;
        EXPECT_GE(above, 4 * module) << "light margin above the symbol, module " << module;
        return;
    }
    ADD_FAILURE() << "no dark module drawn";
}

class QrCodeScan : public printfix::PrintTest, public ::testing::WithParamInterface<ScanCase> {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        // The screens in the cashier's language, as the pictures show them.
        m_language.emplace(i18n::fallbackLocale());
        AppColors::setLightColorScheme(AppColors::mainScheme(Brightness::light));
        AppColors::setDarkColorScheme(AppColors::mainScheme(Brightness::dark));
        setOutlet([](api::OutletItem& o) { o.showTrackingQrCodeOnReceipt = true; });
    }
    void TearDown() override
    {
        BasePreferences::getInstance().setInt(QStringLiteral("THEME_MODE"), 1);
        BaseTheme::apply();
        AppColors::resetColorSchemesForTests();
        m_language.reset();
        PrintTest::TearDown();
    }

private:
    std::optional<testsupport::LanguageScope> m_language;
};

TEST_P(QrCodeScan, TheDrawnCodeIsReadBack)
{
    const ScanCase c = GetParam();
    if (c.place == Place::customerDisplay)
        SecondaryDisplayApp::installColorSchemes();
    BasePreferences::getInstance().setInt(QStringLiteral("THEME_MODE"), c.themeMode);
    BaseTheme::apply();
    ASSERT_EQ(AppColors::darkMode(), c.themeMode == 2);

    const std::function<Drawn()> build[] = {qrisScreen, customerDisplay, receiptPreview};
    Drawn drawn = build[int(c.place)]();
    QWidget& widget = *drawn.widget;
    widget.resize(c.place == Place::receiptPreview ? widget.sizeHint().expandedTo(QSize(400, 400)) : QSize(400, 800));
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    QTest::qWait(20);
    EXPECT_TRUE(testsupport::showsText(
        widget, c.place == Place::receiptPreview ? QStringLiteral("Nomor struk") : QStringLiteral("Jumlah")));
    const QImage picture = widget.grab().toImage();
    if (const QString dir = qEnvironmentVariable("QUORVEL_PICTURES_DIR"); !dir.isEmpty()) {
        QDir().mkpath(dir);
        picture.save(dir + QStringLiteral("/qr_code_scan_%1.png").arg(QString::fromLatin1(c.name)));
    }
    EXPECT_EQ(barcode::read(picture), QStringList{drawn.text});
    const QrCodeView* code = widget.findChild<QrCodeView*>();
    ASSERT_NE(code, nullptr);
    expectDarkOnLightWithQuietZone(picture, QRect(code->mapTo(&widget, QPoint()), code->size()));
}

INSTANTIATE_TEST_SUITE_P(PlacesAndThemes, QrCodeScan,
                         ::testing::Values(ScanCase{Place::qrisScreen, 1, "qrisScreenLight"},
                                           ScanCase{Place::qrisScreen, 2, "qrisScreenDark"},
                                           ScanCase{Place::customerDisplay, 1, "customerDisplayLight"},
                                           ScanCase{Place::customerDisplay, 2, "customerDisplayDark"},
                                           ScanCase{Place::receiptPreview, 1, "receiptPreviewLight"},
                                           ScanCase{Place::receiptPreview, 2, "receiptPreviewDark"}),
                         [](const ::testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

} // namespace
