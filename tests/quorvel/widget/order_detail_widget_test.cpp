/*
 * Tests OrderDetailExtension::widget, which builds the widget for one order line, and
 * OrderExtension::channelWidget, which shows an order's channel either as a text pill or as a
 * picture. Helpers build a line from price and quantity text and read the object names of direct
 * child widgets and the text of named labels. Tests can therefore check which rows appear, in what
 * order and with what text. The fixture points preferences at a fresh file and sets both colour
 * schemes before anything is drawn.
 */
#include "quorvel/widget/order_detail_widget.h"

#include "base/src/storage/base_preferences.h"
#include "base/src/theme/app_colors.h"
#include "quorvel/order/order_line_display.h"

#include <QVBoxLayout>

#include "tests/support/temp_dirs.h"

#include <QLabel>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using objectdb::Decimal128;

Decimal128 dec(const char* text)
{
    // The parse result is dereferenced without a check, so callers pass only valid decimal text.
    return *Decimal128::parse(QString::fromLatin1(text));
}

OrderDetail line(const char* price, const char* quantity)
{
    // The price text fills all three price arguments, and every line holds the same item "Es Teh".
    OrderDetail l(false, dec(quantity), dec(price), Decimal128(), dec(price), dec(price), false, QStringLiteral("PB1"),
                  {.item = OrderDetailItem(10, QStringLiteral("Es Teh"), 100, QStringLiteral("Minuman"))});
    // The amount is price × quantity computed in double; for example "5000" and "-1" give -5000.
    l.setAmount(Decimal128::fromDouble(dec(price).toDouble() * dec(quantity).toDouble()));
    return l;
}

QStringList rowNames(QWidget* widget)
{
    QStringList names;
    // Only direct children are visited, in creation order; layouts and other non-widget children
    // are skipped.
    for (QObject* child : widget->children()) {
        if (auto* w = qobject_cast<QWidget*>(child)) {
            names << w->objectName();
        }
    }
    return names;
}

QString labelText(QWidget* widget, const char* name)
{
    auto* label = widget->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<none>");
}

class OrderDetailWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        BasePreferences::getInstance().init(testsupport::freshDir(QStringLiteral("prefs"))
                                            + QStringLiteral("/prefs.json"));
        AppColors::setLightColorScheme(AppColors::mainScheme(Brightness::light));
        AppColors::setDarkColorScheme(AppColors::mainScheme(Brightness::dark));
    }
};

} // namespace

TEST_F(OrderDetailWidgetTest, RowsFollowTheLineInOrderAndLeaveOutWhatIsAbsent)
{
    OrderDetail bare = line("5000", "-1");
    bare.setNote(QString());
    std::unique_ptr<QWidget> plain(OrderDetailExtension::widget(bare));
    EXPECT_EQ(labelText(plain.get(), "title"), "-1 x Es Teh");
    // The negative amount -5000 is shown in parentheses with a dot as the thousands separator; the
    // price keeps its sign-free "@" form.
    EXPECT_EQ(labelText(plain.get(), "amountLabel"), "(5.000)");
    EXPECT_EQ(labelText(plain.get(), "priceLabel"), "@5.000");
    // An empty note, no modifiers, staff, serial numbers, promotions or marks: the item row only.
    EXPECT_EQ(rowNames(plain.get()), (QStringList{"title", "priceLabel", "amountLabel"}));

    OrderDetail full = line("20000", "2");
    full.modifiers().append(
        OrderDetailModifier(1, QStringLiteral("Keju"), 5, QStringLiteral("Topping"), dec("0"), dec("1")));
    full.modifiers().append(
        OrderDetailModifier(2, QStringLiteral("Pedas"), 6, QStringLiteral("Level"), dec("0"), dec("1")));
    full.modifiers().append(
        OrderDetailModifier(3, QStringLiteral("Coklat"), 5, QStringLiteral("Topping"), dec("0"), dec("1")));
    full.setNote(QStringLiteral("tanpa es"));
    full.staffs().append(OrderDetailStaff(QStringLiteral("s"), QStringLiteral("Budi")));
    full.serialNumbers() = {QStringLiteral("SN1")};
    full.setExcludeTax(true);
    std::unique_ptr<QWidget> rich(OrderDetailExtension::widget(full));
    // Modifiers are grouped by category, so two Topping and one Level modifier give two groups in
    // the order first seen. The other rows follow in a fixed order.
    EXPECT_EQ(rowNames(rich.get()),
              (QStringList{"title", "priceLabel", "amountLabel", "modifierGroup", "modifierGroup", "note", "staff",
                           "serialNumbers", "excludeTaxMark"}));
    const QList<QWidget*> groups = rich->findChildren<QWidget*>(QStringLiteral("modifierGroup"));
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(labelText(groups[0], "caption"), "Topping : ");
    // Names within a group are joined with ", " in the order they were added.
    EXPECT_EQ(labelText(groups[0], "value"), "Keju, Coklat");
    EXPECT_EQ(labelText(groups[1], "caption"), "Level : ");
}

TEST_F(OrderDetailWidgetTest, FreeLineWithoutPriceShowsNoPriceLabel)
{
    OrderDetail free = line("0", "1");
    std::unique_ptr<QWidget> w(OrderDetailExtension::widget(free));
    // A price of zero leaves out the price label, while the amount label still matches
    // OrderDetailExtension::amountLabel.
    EXPECT_EQ(labelText(w.get(), "priceLabel"), "<none>");
    EXPECT_EQ(labelText(w.get(), "amountLabel"), OrderDetailExtension::amountLabel(free));
}

TEST_F(OrderDetailWidgetTest, ChannelBadgeKinds)
{
    struct Case {
        std::optional<QString> channel;
        const char* object;
        QString text;
    };
    // With no channel the pill reads "INSTORE". WEBORDER and Instore keep their own text, and
    // GOFOOD and GRABMART are drawn as pictures.
    const QList<Case> cases = {
        {std::nullopt, "channelPill", QStringLiteral("INSTORE")},
        {QStringLiteral("WEBORDER"), "channelPill", QStringLiteral("WEBORDER")},
        {QStringLiteral("Instore"), "channelPill", QStringLiteral("Instore")},
        {QStringLiteral("GOFOOD"), "channelPicture", QString()},
        {QStringLiteral("GRABMART"), "channelPicture", QString()},
    };
    for (const Case& c : cases) {
        const Decimal128 z;
        Order order(objectdb::ObjectId::generate(), z, z, z, z, z, z, z, z, z, z, z, z, z, z, 0);
        if (c.channel) {
            order.setChannel(OrderChannel(2, *c.channel));
        }
        for (bool small : {false, true}) {
            std::unique_ptr<QWidget> badge(OrderExtension::channelWidget(order, small));
            EXPECT_EQ(badge->objectName(), QString::fromLatin1(c.object)) << c.text.toStdString();
            if (badge->objectName() == QLatin1String("channelPill")) {
                EXPECT_EQ(badge->accessibleName(), c.text);
            } else {
                // The picture badge is 12 px high in the small form and 20 px high otherwise.
                EXPECT_EQ(badge->sizeHint().height(), small ? 12 : 20);
                // The picture ships with the application: the badge draws it.
                badge->resize(badge->sizeHint());
                const QImage shot = badge->grab().toImage();
                QSet<QRgb> colours;
                for (int y = 0; y < shot.height(); ++y)
                    for (int x = 0; x < shot.width(); ++x)
                        colours.insert(shot.pixel(x, y));
                // More than four distinct colours in the grab show that a picture was drawn, not a
                // flat fill.
                EXPECT_GT(colours.size(), 4) << c.channel->toStdString();
            }
        }
    }
}

// Both themes draw the line on the theme's surface; with QUORVEL_PICTURES_DIR set the pictures are
// kept for a look by eye.
TEST_F(OrderDetailWidgetTest, LineAndBadgesDrawInBothThemes)
{
    OrderDetail l = line("15000", "2");
    l.modifiers().append(
        OrderDetailModifier(1, QStringLiteral("Keju"), 5, QStringLiteral("Topping"), dec("2000"), dec("1")));
    l.setNote(QStringLiteral("tanpa es, gula sedikit saja ya kak"));
    const Decimal128 z;
    for (const char* theme : {"light", "dark"}) {
        Order order(objectdb::ObjectId::generate(), z, z, z, z, z, z, z, z, z, z, z, z, z, z, 0);
        const bool dark = QByteArray(theme) == "dark";
        // THEME_MODE 2 selects the dark theme and 1 the light one.
        BasePreferences::getInstance().setInt(QStringLiteral("THEME_MODE"), dark ? 2 : 1);
        QWidget page;
        page.setAutoFillBackground(true);
        QPalette palette = page.palette();
        palette.setColor(QPalette::Window, AppColors::surface());
        palette.setColor(QPalette::WindowText, AppColors::onSurface());
        page.setPalette(palette);
        auto* column = new QVBoxLayout(&page);
        column->addWidget(OrderDetailExtension::widget(l));
        for (const char* channel : {"", "WEBORDER", "Toko", "GOFOOD"}) {
            // The empty name leaves the channel unset, so the first pair of badges shows the
            // default pill.
            if (*channel) {
                order.setChannel(OrderChannel(2, QString::fromLatin1(channel)));
            }
            column->addWidget(OrderExtension::channelWidget(order));
            column->addWidget(OrderExtension::channelWidget(order, true));
        }
        page.resize(400, 420);
        const QImage image = page.grab().toImage();
        // The pixel at (2, 2) lies on the page background, which must match the current theme's
        // surface colour.
        EXPECT_EQ(QColor(image.pixel(2, 2)).rgb(), AppColors::surface().rgb()) << theme;
        const QString dir = qEnvironmentVariable("QUORVEL_PICTURES_DIR");
        if (!dir.isEmpty()) {
            image.save(dir + QStringLiteral("/order_line_%1.png").arg(QString::fromLatin1(theme)));
        }
    }
}
