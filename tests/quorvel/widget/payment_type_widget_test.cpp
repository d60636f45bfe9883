/*
 * Tests PaymentTypeWidget, which lists one row per payment type under headings and calls the given
 * coroutine when a selectable row is tapped. It also tests the captions of PaymentTypeItemWidget.
 * Rows are found through their "paymentTypeName" property. The tests cover official rows that are
 * enabled by the outlet's types regardless of case, the outlet's own rows after them, a row that
 * accepts taps again after its choice failed, headings, exact name matching for item captions, and
 * the dimmed drawing of a tile that cannot be chosen. The fixture sets both colour schemes.
 */
#include "quorvel/widget/payment_type_item_widget.h"
#include "quorvel/widget/payment_type_widget.h"

#include "base/src/storage/base_preferences.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_theme.h"
#include "platform/i18n/translator.h"

#include "tests/support/contrast.h"
#include "tests/support/temp_dirs.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

namespace {

// Builds a type with the given discount and discount kind, "%" by default.
PaymentType type(qint64 id, const QString& name, double discount = 0, const QString& kind = QStringLiteral("%"))
{
    PaymentType::Named named;
    named.name = name;
    named.discountType = kind;
    return PaymentType(id, objectdb::Decimal128::fromDouble(discount), false, false, 1, named);
}

class PaymentTypeWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppColors::setLightColorScheme(AppColors::mainScheme(Brightness::light));
        AppColors::setDarkColorScheme(AppColors::mainScheme(Brightness::dark));
    }

    static PaymentTypeSelectWidget* row(PaymentTypeWidget& w, const QString& name)
    {
        for (PaymentTypeSelectWidget* r : w.rows()) {
            // Matches the property exactly and returns nullptr when no row has that name.
            if (r->property("paymentTypeName").toString() == name)
                return r;
        }
        return nullptr;
    }
};

TEST_F(PaymentTypeWidgetTest, CommonRowsAreEnabledByTheOutletsTypesIgnoringCase)
{
    const QList<PaymentType> types{type(1, "Tunai"), type(2, "gopay-official"), type(3, "Bank Transfer Mandiri", 10),
                                   type(4, "bank transfer mandiri"), type(5, "Pengembalian")};
    QList<qint64> chosen;
    PaymentTypeWidget widget(
        types,
        [&](const PaymentType& t) -> QCoro::Task<> {
            chosen << t.id();
            co_return;
        },
        true);
    widget.show();
    // The DANA-OFFICIAL row exists with no Dana type among the outlet's types, but it cannot be
    // chosen and a click calls nothing.
    ASSERT_TRUE(row(widget, "DANA-OFFICIAL"));
    EXPECT_FALSE(row(widget, "DANA-OFFICIAL")->isSelectable());
    QTest::mouseClick(row(widget, "DANA-OFFICIAL"), Qt::LeftButton);
    EXPECT_TRUE(chosen.isEmpty());
    // The type "gopay-official" enables the GOPAY-OFFICIAL row, because that match ignores case.
    EXPECT_TRUE(row(widget, "GOPAY-OFFICIAL")->isSelectable());
    QTest::mouseClick(row(widget, "GOPAY-OFFICIAL"), Qt::LeftButton);
    EXPECT_EQ(chosen, (QList<qint64>{2}));

    // Own types: refund is official and not offered; both spellings of one name are listed and
    // a tap on each hands over its own record.
    const QList<PaymentType> own = PaymentTypeWidget::ownTypes(types);
    ASSERT_EQ(own.size(), 2);
    QList<PaymentTypeSelectWidget*> rows = widget.rows();
    // Eight rows: six common rows followed by the two own types, so rows[6] and rows[7] hand over
    // types 3 and 4.
    ASSERT_EQ(rows.size(), 8);
    QTest::mouseClick(rows[7], Qt::LeftButton);
    EXPECT_EQ(chosen.last(), 4);
    QTest::mouseClick(rows[6], Qt::LeftButton);
    EXPECT_EQ(chosen.last(), 3);
    QLabel* subtitle = rows[6]->findChild<QLabel*>("subtitle");
    ASSERT_TRUE(subtitle);
    // The subtitle ends with the discount, here 10 with the kind "%".
    EXPECT_TRUE(subtitle->text().endsWith("10%")) << subtitle->text().toStdString();
}

TEST_F(PaymentTypeWidgetTest, AFailedChoiceLeavesTheRowTappable)
{
    int calls = 0;
    PaymentTypeWidget widget(
        {type(1, "Tunai"), type(2, "Kartu")},
        [&](const PaymentType&) -> QCoro::Task<> {
            ++calls;
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            throw std::runtime_error("card terminal offline");
        },
        false);
    widget.show();
    for (PaymentTypeSelectWidget* r : {row(widget, "Tunai"), row(widget, "Kartu")}) {
        ASSERT_TRUE(r);
        const int before = calls;
        // select returns a task. The choice sleeps 1 ms and then throws, so each task ends with a
        // failure.
        auto first = r->select();
        EXPECT_TRUE(QTest::qWaitFor([&] { return first.isReady(); }, 2000));
        auto second = r->select();
        EXPECT_TRUE(QTest::qWaitFor([&] { return second.isReady(); }, 2000));
        // before + 2 shows that the failed first choice did not leave the row locked against the
        // second tap.
        EXPECT_EQ(calls, before + 2) << "the row took the second tap after the first failed";
    }
}

TEST_F(PaymentTypeWidgetTest, AllOfficialTypesShowNoOtherHeading)
{
    // An empty callback is enough here; with only official types, only the "commonly used" heading
    // appears.
    PaymentTypeWidget widget({type(1, "Tunai"), type(2, "DANA-OFFICIAL")}, {}, false);
    QStringList headings;
    for (QLabel* l : widget.findChildren<QLabel*>("heading"))
        headings << l->text();
    EXPECT_EQ(headings, QStringList{i18n::tr("commonly_used")});
}

TEST_F(PaymentTypeWidgetTest, ItemLabelComparesNamesExactly)
{
    PaymentTypeItemWidget official("GOPAY-OFFICIAL", 14, 20, 10);
    // Only the exact upper-case name gets the logo and the caption "Gopay". The lower-case
    // spelling keeps its own text and shows the initials "GO".
    EXPECT_EQ(official.caption(), "Gopay");
    EXPECT_TRUE(official.findChild<QLabel*>("logo"));
    PaymentTypeItemWidget lower("gopay-official", 14, 20, 10);
    EXPECT_EQ(lower.caption(), "gopay-official");
    EXPECT_EQ(lower.findChild<QLabel*>("initialsText")->text(), "GO");
    PaymentTypeItemWidget cash("Tunai", 16, 25, 12);
    // "Tunai" is captioned with the translation of "cash", and an empty name gives an empty
    // caption.
    EXPECT_EQ(cash.caption(), i18n::tr("cash"));
    PaymentTypeItemWidget empty("", 16, 25, 12);
    EXPECT_EQ(empty.caption(), "");
}

// A tile that cannot be chosen is drawn as disabled: its title, its logo and its chevron stand
// out from the row far less than those of the same tile when it can be chosen, in both themes.
TEST_F(PaymentTypeWidgetTest, ATileThatCannotBeChosenIsDrawnDimmed)
{
    // Preferences are pointed at a fresh file here, because this test changes THEME_MODE and
    // applies the theme.
    BasePreferences::getInstance().init(testsupport::freshDir(QStringLiteral("prefs")) + QStringLiteral("/p.json"));
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode == 2 ? "dark" : "light");
        BasePreferences::getInstance().setInt(QStringLiteral("THEME_MODE"), mode);
        BaseTheme::apply();
        // The parts of the Dana tile and how far each stands out, with or without a Dana type.
        const auto parts = [](bool offered) {
            QList<PaymentType> types{type(1, "Tunai")};
            if (offered)
                types << type(2, "DANA-OFFICIAL");
            QWidget page;
            page.setProperty("kit", QStringLiteral("page"));
            page.setAttribute(Qt::WA_StyledBackground);
            auto* layout = new QVBoxLayout(&page);
            auto* widget = new PaymentTypeWidget(types, {}, false);
            layout->addWidget(widget);
            page.resize(400, page.sizeHint().height());
            page.show();
            QApplication::processEvents();
            const QImage shot = page.grab().toImage();
            PaymentTypeSelectWidget* dana = row(*widget, "DANA-OFFICIAL");
            EXPECT_EQ(dana->isSelectable(), offered);
            const auto rectOf = [&](QWidget* w) { return QRect(w->mapTo(&page, QPoint(0, 0)), w->size()); };
            // The logo is taken as the first item in the row's layout.
            QWidget* logo = dana->layout()->itemAt(0)->widget();
            return QList<double>{testsupport::inkContrast(shot, rectOf(dana->findChild<QLabel*>("title"))),
                                 testsupport::inkContrast(shot, rectOf(logo)),
                                 testsupport::inkContrast(shot, rectOf(dana->findChild<IconView*>()))};
        };
        const QList<double> enabled = parts(true);
        const QList<double> disabled = parts(false);
        const char* names[] = {"title", "logo", "chevron"};
        for (int i = 0; i < 3; ++i)
            EXPECT_LT(disabled[i], enabled[i] * 0.6) << names[i] << ": " << disabled[i] << " against " << enabled[i];
        // The enabled title must also reach a contrast of at least 4.5.
        EXPECT_GE(enabled[0], 4.5);
    }
    // Puts back the light theme, so the mode chosen in the loop does not carry into later tests.
    BasePreferences::getInstance().setInt(QStringLiteral("THEME_MODE"), 1);
    BaseTheme::apply();
}

} // namespace
