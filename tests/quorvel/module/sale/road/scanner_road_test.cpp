// The scanner as the screens that read codes use it: typed and reader input, letter case, the
// single and continuous answers, the missing camera, a refused code, and the serial numbers of
// the order-line editor read through it.

#include "tests/quorvel/module/sale/road/sale_road_fixture.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/module/sale/item/item_page.h"
#include "quorvel/module/sale/item/item_route.h"
#include "quorvel/module/sale/scanner/scanner_page.h"
#include "quorvel/module/sale/scanner/scanner_route.h"
#include "quorvel/module/shell/guidance/guidance_config.h"
#include "quorvel/realm/item_dao.h"

#include "platform/camera/camera_feed.h"
#include "platform/i18n/translator.h"

#include "tests/support/temp_dirs.h"

#define ZX_USE_UTF8 1
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <memory>

class ScannerRoad : public SaleRoadFixture {
protected:
    // Opens the scanner with a callback that records each code and answers `answer(code)`.
    ScannerPage* open(ScannerMode mode, std::function<std::optional<QString>(const QString&)> answer)
    {
        auto codes = m_codes;
        ScannerCallback callback = [codes, answer](QString code) -> QCoro::Task<std::optional<QString>> {
            return [](std::shared_ptr<QStringList> into, std::optional<QString> reply,
                      QString c) -> QCoro::Task<std::optional<QString>> {
                into->append(c);
                co_return reply;
            }(codes, answer ? answer(code) : std::nullopt, code);
        };
        m_app->router()->pushRoute(routes::sale::scanner, ScannerRoute::extraOf(mode, callback));
        ScannerPage* page = nullptr;
        EXPECT_TRUE(waitFor([&] { return (page = visible<ScannerPage>(QStringLiteral("scannerPage"))) != nullptr; }));
        return page;
    }

    std::shared_ptr<QStringList> m_codes = std::make_shared<QStringList>();
};

TEST_F(ScannerRoad, TypedCodesFollowTheLetterCaseAndTheContinuousAnswers)
{
    ScannerPage* page = open(ScannerMode::continuous, [](const QString& code) -> std::optional<QString> {
        return code.startsWith(QLatin1String("ITEM")) ? std::optional<QString>(code) : std::nullopt;
    });
    ASSERT_TRUE(page);
    click(QStringLiteral("scannerKeyboard"));
    EXPECT_EQ(page->inputType(), ScannerType::text);
    EXPECT_EQ(visible<QWidget>(QStringLiteral("scannerTorch")), nullptr);
    auto* field = visible<QLineEdit>(QStringLiteral("scannerText"));
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->hasFocus());

    // A silent answer shows nothing; the field is emptied for the next code.
    type(QStringLiteral("scannerText"), QStringLiteral("Kopi-01"), true);
    ASSERT_TRUE(waitFor([&] { return m_codes->size() == 1; }));
    EXPECT_EQ(m_codes->last(), QStringLiteral("Kopi-01"));
    EXPECT_EQ(visible<QWidget>(QStringLiteral("successOverlay")), nullptr);
    EXPECT_TRUE(field->text().isEmpty());

    click(QStringLiteral("scannerCaseAA"));
    type(QStringLiteral("scannerText"), QStringLiteral("item-7b"), true);
    ASSERT_TRUE(waitFor([&] { return m_codes->size() == 2; }));
    EXPECT_EQ(m_codes->last(), QStringLiteral("ITEM-7B"));
    EXPECT_EQ(overlayMessage(QStringLiteral("successOverlay")),
              i18n::tr(QStringLiteral("successfully_scanned"), {QStringLiteral("ITEM-7B")}));
    closeOverlay(QStringLiteral("successOverlay"));
    EXPECT_TRUE(visible<ScannerPage>(QStringLiteral("scannerPage")));

    click(QStringLiteral("scannerCaseaa"));
    type(QStringLiteral("scannerText"), QStringLiteral("ABC-9"), true);
    ASSERT_TRUE(waitFor([&] { return m_codes->size() == 3; }));
    EXPECT_EQ(m_codes->last(), QStringLiteral("abc-9"));

    // An empty field hands over an empty code.
    click(QStringLiteral("scannerCaseAa"));
    type(QStringLiteral("scannerText"), QString(), true);
    ASSERT_TRUE(waitFor([&] { return m_codes->size() == 4; }));
    EXPECT_EQ(m_codes->last(), QString());
}

TEST_F(ScannerRoad, SingleModeStaysOpenOnARefusalAndClosesOnAcceptance)
{
    ScannerPage* page = open(ScannerMode::single, [](const QString& code) -> std::optional<QString> {
        if (code == QLatin1String("WEB-404"))
            return QStringLiteral("Pesanan tidak ditemukan");
        return QString(); // empty: accepted
    });
    ASSERT_TRUE(page);
    click(QStringLiteral("scannerKeyboard"));
    type(QStringLiteral("scannerText"), QStringLiteral("WEB-404"), true);
    EXPECT_EQ(overlayMessage(QStringLiteral("errorOverlay")), QStringLiteral("Pesanan tidak ditemukan"));
    closeOverlay(QStringLiteral("errorOverlay"));
    auto* field = visible<QLineEdit>(QStringLiteral("scannerText"));
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_TRUE(field->hasFocus());

    type(QStringLiteral("scannerText"), QStringLiteral("WEB-200"), true);
    ASSERT_TRUE(waitFor([&] { return visible<ScannerPage>(QStringLiteral("scannerPage")) == nullptr; }));
    EXPECT_EQ(*m_codes, (QStringList{QStringLiteral("WEB-404"), QStringLiteral("WEB-200")}));
}

TEST_F(ScannerRoad, AReaderWorksWithoutACameraAndACodeWithControlCharactersIsRefused)
{
    ScannerPage* page = open(ScannerMode::continuous, {});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->inputType(), ScannerType::camera);
    if (!camera::hasCamera()) {
        EXPECT_FALSE(page->hasCamera());
        EXPECT_TRUE(visible<QWidget>(QStringLiteral("scannerNoCamera")));
    }
    // A reader's burst reaches the page itself in camera input, also after a control was pressed.
    click(QStringLiteral("scannerCaseAA"));
    ASSERT_EQ(QApplication::focusWidget(), page);
    QTest::keyClicks(page, QStringLiteral("899000ab12"));
    QTest::keyClick(page, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return m_codes->size() == 1; }));
    EXPECT_EQ(m_codes->last(), QStringLiteral("899000AB12"));
    click(QStringLiteral("scannerCaseAa"));

    // An escape inside a code is not handed on.
    QTest::keyClicks(page, QStringLiteral("AB"));
    QTest::keyClick(page, Qt::Key_Escape);
    QTest::keyClicks(page, QStringLiteral("CD"));
    QTest::keyClick(page, Qt::Key_Return);
    EXPECT_EQ(overlayMessage(QStringLiteral("errorOverlay")), i18n::tr(QStringLiteral("scanned_code_is_invalid")));
    closeOverlay(QStringLiteral("errorOverlay"));
    EXPECT_EQ(m_codes->size(), 1);

    // The same refusal for a code from any source.
    auto task = page->read(QStringLiteral("SN\x1b"
                                          "001"));
    EXPECT_EQ(overlayMessage(QStringLiteral("errorOverlay")), i18n::tr(QStringLiteral("scanned_code_is_invalid")));
    closeOverlay(QStringLiteral("errorOverlay"));
    EXPECT_EQ(m_codes->size(), 1);
}

TEST_F(ScannerRoad, TheLineEditorReadsSerialNumbersThroughTheScanner)
{
    const std::optional<Item> item = ItemDao::find(100);
    ASSERT_TRUE(item);
    api::ChannelItem channel;
    channel.id = 1;
    channel.name = QStringLiteral("Dine In");
    m_app->router()->pushRoute(routes::sale::item, ItemRoute::extraOf(*item, channel));
    ItemPage* editor = nullptr;
    ASSERT_TRUE(waitFor([&] { return (editor = visible<ItemPage>(QStringLiteral("itemPage"))) != nullptr; }));
    Guidances::tour().stop();
    click(QStringLiteral("itemSerialNumber"));
    click(QStringLiteral("scanSerialNumber"));
    ASSERT_TRUE(waitFor([&] { return visible<ScannerPage>(QStringLiteral("scannerPage")) != nullptr; }));
    EXPECT_EQ(visible<ScannerPage>(QStringLiteral("scannerPage"))->mode(), ScannerMode::continuous);
    click(QStringLiteral("scannerKeyboard"));

    type(QStringLiteral("scannerText"), QStringLiteral("SN-100-002"), true);
    EXPECT_EQ(overlayMessage(QStringLiteral("successOverlay")),
              i18n::tr(QStringLiteral("successfully_scanned"), {QStringLiteral("SN-100-002")}));
    closeOverlay(QStringLiteral("successOverlay"));
    // A duplicate: nothing shown, nothing asked.
    const auto asked = server.requests("POST", QStringLiteral("/rest/api/v8/orders/validate-sn")).size();
    type(QStringLiteral("scannerText"), QStringLiteral("SN-100-002"), true);
    pause(200);
    EXPECT_EQ(visible<QWidget>(QStringLiteral("successOverlay")), nullptr);
    EXPECT_EQ(server.requests("POST", QStringLiteral("/rest/api/v8/orders/validate-sn")).size(), asked);
    // Refused by the server: its text, then "not available".
    type(QStringLiteral("scannerText"), QStringLiteral("SN-X"), true);
    EXPECT_EQ(overlayMessage(QStringLiteral("errorOverlay")), QStringLiteral("Nomor seri tidak ditemukan"));
    closeOverlay(QStringLiteral("errorOverlay"));
    EXPECT_EQ(overlayMessage(QStringLiteral("errorOverlay")), i18n::tr(QStringLiteral("sn_not_available")));
    closeOverlay(QStringLiteral("errorOverlay"));

    click(QStringLiteral("scannerBack"));
    ASSERT_TRUE(waitFor([&] { return visible<ScannerPage>(QStringLiteral("scannerPage")) == nullptr; }));
    EXPECT_EQ(editor->serialNumbers(), QStringList{QStringLiteral("SN-100-002")});
}

TEST_F(ScannerRoad, CodesInAPickedImageAreReadOneAfterTheOther)
{
    ScannerPage* page = open(ScannerMode::continuous, {});
    ASSERT_TRUE(page);
    click(QStringLiteral("scannerCaseaa"));
    const ZXing::BitMatrix matrix = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                                        .setMargin(4)
                                        .encode(std::string("WEB-ORDER-77"), 200, 200);
    QImage image(matrix.width(), matrix.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < matrix.height(); ++y)
        for (int x = 0; x < matrix.width(); ++x)
            image.setPixel(x, y, matrix.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    const QString path = testsupport::freshDir(QStringLiteral("picked")) + QStringLiteral("/code.png");
    ASSERT_TRUE(image.save(path));
    auto reading = page->readImageFile(path);
    ASSERT_TRUE(waitFor([&] { return m_codes->size() == 1; }));
    EXPECT_EQ(m_codes->last(), QStringLiteral("web-order-77"));
    // A picture without a code reads nothing and says nothing.
    QImage blank(120, 120, QImage::Format_Grayscale8);
    blank.fill(Qt::white);
    ASSERT_TRUE(blank.save(path));
    auto nothing = page->readImageFile(path);
    pause(100);
    EXPECT_EQ(m_codes->size(), 1);
    EXPECT_EQ(visible<QWidget>(QStringLiteral("errorOverlay")), nullptr);
}
