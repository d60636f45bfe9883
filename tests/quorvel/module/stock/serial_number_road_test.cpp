// The serial-number form as an opener uses it in a side sheet: entries kept exactly as typed
// (empty and repeated ones too), the delete confirmation removing exactly the tapped row, and
// the opener's answer deciding whether the form closes.

#include "tests/quorvel/module/catalogue/catalogue_fixture.h"

#include "quorvel/module/stock/serial_number_form/serial_number_form_page.h"

#include "base/src/widget/base_form_field.h"
#include "base/src/widget/base_side_sheet.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

TEST_F(CatalogueRoad, SerialNumberFormKeepsEveryEntryAndClosesOnlyWhenTheOpenerAccepts)
{
    openApp();
    QList<QStringList> offered;
    bool accept = false;
    QPointer<SerialNumberFormPage> page
        = new SerialNumberFormPage([&](const QStringList& numbers) -> QCoro::Task<bool> {
              offered << numbers;
              co_return accept;
          });
    BaseSideSheet::showRightFlow(page);
    pause(300);
    ASSERT_TRUE(page && page->isVisible());

    // Enter takes each entry as it stands: an empty one and a repeated one too.
    auto* line = find<BaseFormField>(QStringLiteral("serial_number"))->findChild<QLineEdit*>();
    for (const QString& text : {QStringLiteral("SN-1"), QString(), QStringLiteral("SN-1"), QStringLiteral("SN-2")}) {
        type(QStringLiteral("serial_number"), text);
        QTest::keyClick(line, Qt::Key_Return);
    }
    EXPECT_EQ(page->serialNumbers(), (QStringList{"SN-1", "", "SN-1", "SN-2"}));
    EXPECT_TRUE(line->text().isEmpty());
    EXPECT_TRUE(line->hasFocus());

    // Declining keeps the row; accepting removes the tapped row, not the other "SN-1".
    const auto removeRow = [&](int row, bool yes) {
        pause();
        const auto buttons = page->findChildren<QAbstractButton*>(QStringLiteral("removeSerialNumber"));
        QList<QAbstractButton*> shown;
        for (auto* b : buttons)
            if (b->isVisible())
                shown << b;
        ASSERT_GT(shown.size(), row);
        QTest::mouseClick(shown[row], Qt::LeftButton);
        pause();
        ASSERT_TRUE(answerConfirmation(yes));
    };
    removeRow(2, false);
    EXPECT_EQ(page->serialNumbers().size(), 4);
    removeRow(2, true);
    EXPECT_EQ(page->serialNumbers(), (QStringList{"SN-1", "", "SN-2"}));

    // Refused: the form stays with its entries; accepted: it closes.
    press(QStringLiteral("saveSerialNumbers"));
    pause(200);
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered.front(), (QStringList{"SN-1", "", "SN-2"}));
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->serialNumbers().size(), 3);
    accept = true;
    press(QStringLiteral("saveSerialNumbers"));
    EXPECT_TRUE(waitFor([&] { return !page || !page->isVisible(); }));
    EXPECT_EQ(offered.size(), 2);
}
