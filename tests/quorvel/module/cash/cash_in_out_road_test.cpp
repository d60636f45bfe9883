// Cash in and out as a cashier records them: a new entry is stored only on a confirmed save, with
// the moment the form was opened; edits replace type, amount and note and keep id and date;
// leaving without saving changes nothing; deleting removes the entry from the list at once.

#include "tests/quorvel/module/catalogue/catalogue_fixture.h"

#include "quorvel/module/cash/cash_in_out_form/cash_in_out_form_page.h"
#include "quorvel/module/cash/cash_in_out_list/cash_in_out_list_page.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/realm/cash_in_out_dao.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas.h"

#include "base/src/list/base_list_view.h"
#include "base/src/list/list_roles.h"
#include "base/src/list/live_list_model.h"
#include "base/src/widget/radio_group.h"
#include "platform/i18n/translator.h"

#include <QAbstractButton>
#include <QRadioButton>
#include <QTest>

namespace {

std::vector<CashInOut> entries()
{
    return Realms::get().list<CashInOut>(QString(), {});
}

class CashInOutRoad : public CatalogueRoad {
protected:
    CashInOutListPage* list() { return find<CashInOutListPage>(QStringLiteral("CashInOutListPage")); }
    // The form on screen (a closed one may linger until it is deleted).
    CashInOutFormPage* form()
    {
        for (auto* page : app->findChildren<CashInOutFormPage*>())
            if (page->isVisible())
                return page;
        return nullptr;
    }
    void chooseType(int index)
    {
        ASSERT_TRUE(form());
        auto* group = form()->findChild<RadioGroup*>(QStringLiteral("type"));
        ASSERT_TRUE(group);
        const auto buttons = group->radios();
        ASSERT_GT(buttons.size(), index);
        QTest::mouseClick(buttons[index], Qt::LeftButton, {}, QPoint(8, buttons[index]->height() / 2));
        pause();
    }
    // Records one entry through the list's "add" and the form, as a cashier does.
    void record(int typeIndex, const QString& amount, const QString& note)
    {
        press(QStringLiteral("add"));
        ASSERT_TRUE(form());
        chooseType(typeIndex);
        type(QStringLiteral("amount"), amount);
        type(QStringLiteral("note"), note);
        press(QStringLiteral("save"));
        ASSERT_TRUE(answerConfirmation(true));
        ASSERT_TRUE(closeSuccess());
        ASSERT_TRUE(waitFor([&] { return location() == routes::cash::cashInOuts; }));
    }
};

} // namespace

TEST_F(CashInOutRoad, CashInAndOutAreListedAsSavedAndAnUnconfirmedFormStoresNothing)
{
    openApp();
    go(routes::cash::cashInOuts);
    ASSERT_TRUE(list());
    EXPECT_EQ(list()->model()->rowCount(), 0);

    // Declining the confirmation stores nothing.
    press(QStringLiteral("add"));
    type(QStringLiteral("note"), QStringLiteral("modal"));
    press(QStringLiteral("save"));
    ASSERT_TRUE(answerConfirmation(false));
    EXPECT_TRUE(entries().empty());
    go(routes::cash::cashInOuts);

    const auto opened = objectdb::Timestamp::now();
    record(0, QStringLiteral("100000"), QStringLiteral("modal awal"));
    record(1, QStringLiteral("50000"), QStringLiteral("beli es"));

    const auto stored = entries();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].type(), QStringLiteral("MASUK"));
    EXPECT_EQ(stored[0].amount(), objectdb::Decimal128(100000));
    EXPECT_EQ(stored[0].note(), QStringLiteral("modal awal"));
    EXPECT_GE(stored[0].date(), objectdb::Timestamp::fromMillis(opened.toUtc().toMSecsSinceEpoch() - 1000));
    EXPECT_EQ(stored[1].type(), QStringLiteral("KELUAR"));
    EXPECT_EQ(stored[1].amount(), objectdb::Decimal128(50000));

    // The list shows both as soon as the form closed, the cash out without sign.
    ASSERT_TRUE(list());
    LiveListModel* model = list()->model();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->index(1).data(ListRole::Title).toString(), QStringLiteral("beli es"));
    EXPECT_EQ(model->index(1).data(ListRole::Trailing).toString(), QStringLiteral("50.000"));
    EXPECT_EQ(model->index(0).data(ListRole::Trailing).toString(), QStringLiteral("100.000"));
    // Nothing of the entries goes to the server before the shift closing.
    EXPECT_TRUE(server.requests("POST", QStringLiteral("/v1/cash-recapitulations")).empty());
}

TEST_F(CashInOutRoad, TheNoteIsRequiredAndAnEmptyAmountIsZero)
{
    openApp();
    go(routes::cash::cashInOuts);
    press(QStringLiteral("add"));
    type(QStringLiteral("amount"), QString());
    press(QStringLiteral("save"));
    EXPECT_EQ(errorOf(QStringLiteral("note")), i18n::tr("this_field_is_required"));
    EXPECT_EQ(errorOf(QStringLiteral("amount")), QString());
    EXPECT_FALSE(answerConfirmation(true)) << "an entry without a note asked to save";

    type(QStringLiteral("note"), QStringLiteral("kosong"));
    press(QStringLiteral("save"));
    ASSERT_TRUE(answerConfirmation(true));
    ASSERT_TRUE(closeSuccess());
    const auto stored = entries();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].amount(), objectdb::Decimal128(0));
}

TEST_F(CashInOutRoad, EditingKeepsIdAndDateLeavingDiscardsAndDeletingRemovesFromTheList)
{
    const CashInOut kept(objectdb::ObjectId::generate(), QStringLiteral("MASUK"), objectdb::Decimal128(20000),
                         objectdb::Timestamp::fromMillis(1765000000000), {.note = QStringLiteral("awal")});
    CashInOutDao::insertOrUpdate(kept);
    openApp();
    go(routes::cash::cashInOuts);
    ASSERT_TRUE(list());
    ASSERT_EQ(list()->model()->rowCount(), 1);
    const QString path = routes::cash::cashInOuts + QLatin1Char('/') + kept.id().toHex();

    // A switched type left without saving leaves the stored entry as it was.
    QTest::mouseClick(find<BaseListView>(QStringLiteral("cashInOutList"))->viewport(), Qt::LeftButton, {},
                      QPoint(100, 30));
    pause();
    ASSERT_EQ(location(), path);
    chooseType(1);
    EXPECT_EQ(form()->entry()->type(), QStringLiteral("KELUAR"));
    router().pop();
    ASSERT_TRUE(waitFor([&] { return location() == routes::cash::cashInOuts; }));
    EXPECT_EQ(CashInOutDao::find(kept.id()).type(), QStringLiteral("MASUK"));

    router().pushRoute(path);
    ASSERT_TRUE(waitFor([&] { return form() != nullptr; }));
    chooseType(1);
    type(QStringLiteral("amount"), QStringLiteral("7.500"));
    type(QStringLiteral("note"), QStringLiteral("parkir"));
    press(QStringLiteral("save"));
    ASSERT_TRUE(answerConfirmation(true));
    ASSERT_TRUE(closeSuccess());
    const auto edited = entries();
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(edited[0].id(), kept.id());
    EXPECT_EQ(edited[0].date(), kept.date());
    EXPECT_EQ(edited[0].type(), QStringLiteral("KELUAR"));
    EXPECT_EQ(edited[0].amount(), objectdb::Decimal128(7500));
    EXPECT_EQ(edited[0].note(), QStringLiteral("parkir"));

    router().pushRoute(path);
    ASSERT_TRUE(waitFor([&] { return form() != nullptr; }));
    press(QStringLiteral("delete"));
    ASSERT_TRUE(answerConfirmation(true));
    ASSERT_TRUE(waitFor([&] { return location() == routes::cash::cashInOuts; }));
    EXPECT_TRUE(entries().empty());
    // The list follows the store on a later turn of the event loop.
    EXPECT_TRUE(waitFor([&] { return list() && list()->model()->rowCount() == 0; }));
}
