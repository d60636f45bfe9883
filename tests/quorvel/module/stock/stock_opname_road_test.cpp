// The stock-opname road against the fake server: the list and its search, the reload after a new
// document is left unsaved, a new document counted
// line by line (a fractional quantity, a grouped quantity, serial numbers) and saved once however
// often "save" is pressed, the read-only view of a stored document, and pictures of the screens.

#include "tests/quorvel/module/catalogue/catalogue_fixture.h"
#include "tests/support/contrast.h"
#include "tests/support/language_scope.h"
#include "tests/support/picture_waits.h"

#include "quorvel/module/payment/payment/serial_number_sheet.h"
#include "quorvel/module/shell/guidance/guidance_config.h"
#include "quorvel/module/shell/theme/main_bloc.h"
#include "quorvel/module/stock/production_form/production_form_page.h"
#include "quorvel/module/stock/serial_number_form/serial_number_form_page.h"
#include "quorvel/module/stock/stock_opname/form/stock_opname_form_detail_page.h"
#include "quorvel/module/stock/stock_opname/form/stock_opname_form_page.h"
#include "quorvel/module/stock/stock_opname/list/stock_opname_list_page.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/helper/preference/preferences.h"

#include "base/src/list/list_roles.h"
#include "base/src/widget/base_app_bar.h"
#include "base/src/widget/base_form_field.h"
#include "base/src/widget/status_body.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>

namespace {

const QString opnamesPath = QStringLiteral("/rest/api/v1/stock-opnames");

QStringList titlesStockOpnameRoad(QAbstractItemModel* model)
{
    QStringList out;
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->index(row, 0).data(ListRole::Title).toString();
    return out;
}

} // namespace

class StockOpnameRoad : public CatalogueRoad {
protected:
    StockOpnameListPage* openList()
    {
        openApp();
        go(routes::stock::stockOpnames);
        auto* list = find<StockOpnameListPage>(QStringLiteral("stockOpnameListPage"));
        EXPECT_TRUE(list);
        EXPECT_TRUE(waitFor([&] { return list && !list->isLoading() && list->model()->rowCount() > 0; }));
        return list;
    }

    StockOpnameFormPage* openNewForm()
    {
        press(QStringLiteral("add"));
        auto* form = find<StockOpnameFormPage>(QStringLiteral("StockOpnameFormPage"));
        EXPECT_TRUE(form);
        EXPECT_TRUE(waitFor([&] { return form && !form->isLoading(); }));
        pause();
        return form;
    }

    StockOpnameFormDetailPage* sheet()
    {
        StockOpnameFormDetailPage* found = nullptr;
        waitFor([&] {
            for (auto* p : app->findChildren<StockOpnameFormDetailPage*>())
                if (p->isVisible())
                    found = p;
            return found != nullptr;
        });
        return found;
    }

    // Counts one line on the sheet: the item, then the quantity typed or the serial numbers.
    void countLine(StockOpnameFormPage* form, const QString& itemId, const QString& quantity,
                   const QStringList& serials = {})
    {
        auto flow = form->addRow();
        StockOpnameFormDetailPage* line = sheet();
        ASSERT_TRUE(line);
        line->choose(itemId);
        pause();
        if (serials.isEmpty()) {
            type(QStringLiteral("quantity"), quantity);
        } else {
            press(QStringLiteral("addSerialNumbers"));
            ASSERT_TRUE(waitFor([&] { return find<SerialNumberFormPage>(QStringLiteral("SerialNumberFormPage")); }));
            for (const QString& s : serials) {
                type(QStringLiteral("serial_number"), s);
                QTest::keyClick(find<BaseFormField>(QStringLiteral("serial_number"))->findChild<QLineEdit*>(),
                                Qt::Key_Return);
            }
            press(QStringLiteral("saveSerialNumbers"));
            pause(300);
        }
        press(QStringLiteral("saveLine"));
        ASSERT_TRUE(answerConfirmation(true));
        pause(300);
    }
};

TEST_F(StockOpnameRoad, ListSearchSpansNumberNoteAndStatusIgnoringCase)
{
    StockOpnameListPage* list = openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(titlesStockOpnameRoad(list->model()), (QStringList{"SO/2026/0001", "SO/2026/0002"}));
    // Status, note and number, any case.
    for (const auto& [text, expected] :
         {std::pair{"draft", QStringList{"SO/2026/0002"}}, std::pair{"AWAL", QStringList{"SO/2026/0001"}},
          std::pair{"0002", QStringList{"SO/2026/0002"}}}) {
        list->search(QString::fromLatin1(text));
        EXPECT_EQ(titlesStockOpnameRoad(list->model()), expected) << text;
    }
    // A document without a note shows no note line.
    list->search(QString());
    EXPECT_FALSE(list->model()->index(1, 0).data(ListRole::Caption).isValid());
    // Nothing matches: the no-data body, which still reloads when pulled.
    list->search(QStringLiteral("zzz"));
    auto* none = find<StatusBody>(QStringLiteral("noData"));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isVisible());
    EXPECT_TRUE(none->canRefresh());
    const int before = server.requests("GET", opnamesPath).size();
    none->refresh();
    EXPECT_TRUE(waitFor([&] { return server.requests("GET", opnamesPath).size() == before + 1; }));
}

// The search box waits behind the bar's icon and its close control empties it; a new document
// left without saving (replaced in the pane on a wide window, closed by its back control on a
// narrow one) still fetches the list again.
TEST_F(StockOpnameRoad, TheSearchClosesEmptyAndANewDocumentLeftUnsavedFetchesTheListAgain)
{
    openApp();
    for (const QSize size : {QSize(1280, 720), QSize(400, 800)}) {
        SCOPED_TRACE(size.width());
        app->resize(size);
        pause(200);
        go(routes::stock::stockOpnames);
        StockOpnameListPage* list = nullptr; // the page of this width's route table
        for (auto* p : app->findChildren<StockOpnameListPage*>())
            if (p->isVisible())
                list = p;
        ASSERT_TRUE(list);
        ASSERT_TRUE(waitFor([&] { return !list->isLoading() && list->model()->rowCount() == 2; }));
        BaseAppBar* bar = list->appBar();
        ASSERT_TRUE(bar);
        EXPECT_FALSE(bar->searchInput()->isVisible());
        press(QStringLiteral("openSearch"));
        ASSERT_TRUE(bar->inSearchMode());
        QTest::keyClicks(bar->searchInput(), QStringLiteral("DRAFT"));
        EXPECT_EQ(titlesStockOpnameRoad(list->model()), QStringList{"SO/2026/0002"});
        press(QStringLiteral("closeSearch"));
        EXPECT_FALSE(bar->inSearchMode());
        EXPECT_TRUE(bar->searchInput()->text().isEmpty());
        EXPECT_EQ(list->model()->rowCount(), 2);

        const qsizetype before = server.requests("GET", opnamesPath).size();
        press(QStringLiteral("add"));
        StockOpnameFormPage* form = nullptr;
        for (auto* p : app->findChildren<StockOpnameFormPage*>())
            if (p->isVisible())
                form = p;
        ASSERT_TRUE(form);
        ASSERT_TRUE(waitFor([&] { return !form->isLoading(); }));
        pause(200);
        EXPECT_EQ(server.requests("GET", opnamesPath).size(), before) << "not while the form is open";
        if (size.width() > 600) {
            list->open(0);
        } else {
            auto* back = form->findChild<QAbstractButton*>(QStringLiteral("back"));
            ASSERT_TRUE(back && back->isVisible());
            QTest::mouseClick(back, Qt::LeftButton);
        }
        EXPECT_TRUE(waitFor([&] { return server.requests("GET", opnamesPath).size() == before + 1; }));
        go(QStringLiteral("/"));
    }
}

TEST_F(StockOpnameRoad, ThreeCountedLinesAreSentOnceAndTheListShowsTheNewDocument)
{
    StockOpnameListPage* list = openList();
    ASSERT_TRUE(list);
    StockOpnameFormPage* form = openNewForm();
    ASSERT_TRUE(form);

    // Without a date nothing is sent.
    press(QStringLiteral("save"));
    EXPECT_EQ(errorOf(QStringLiteral("date")), i18n::tr("this_field_is_required"));
    EXPECT_FALSE(answerConfirmation(true));

    // A quantity that is no number is refused with its own message; a fractional one is kept.
    {
        auto flow = form->addRow();
        StockOpnameFormDetailPage* line = sheet();
        ASSERT_TRUE(line);
        line->choose(QStringLiteral("101"));
        pause();
        // The kit field drops letters as they are typed; a pasted text reaches the controller.
        type(QStringLiteral("quantity"), QStringLiteral("abc"));
        press(QStringLiteral("saveLine"));
        EXPECT_FALSE(answerConfirmation(true));
        EXPECT_EQ(errorOf(QStringLiteral("quantity")), i18n::tr("this_field_is_required"));
        type(QStringLiteral("quantity"), QStringLiteral("2,5"));
        press(QStringLiteral("saveLine"));
        ASSERT_TRUE(answerConfirmation(true));
        pause(300);
    }
    countLine(form, QStringLiteral("102"), QStringLiteral("1250"));
    countLine(form, QStringLiteral("103"), QString(), {QStringLiteral("SN-1"), QStringLiteral("SN-2")});
    ASSERT_EQ(form->lines().size(), 3u);
    EXPECT_DOUBLE_EQ(form->lines()[0]->quantityActual.toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(form->lines()[1]->quantityActual.toDouble(), 1250);
    EXPECT_DOUBLE_EQ(form->lines()[2]->quantityActual.toDouble(), 2);

    form->pickDate(QDate(2026, 3, 14));
    type(QStringLiteral("note"), QStringLiteral("Hitung gudang"));
    const int listFetches = server.requests("GET", opnamesPath).size();

    // A double press asks once; pressing again once confirmed sends nothing more.
    press(QStringLiteral("save"));
    press(QStringLiteral("save"));
    ASSERT_TRUE(answerConfirmation(true));
    EXPECT_FALSE(answerConfirmation(true));
    form->save();
    form->save();
    ASSERT_TRUE(waitFor([&] { return closeSuccess(); }));
    pause(300);

    const auto posts = server.requests("POST", opnamesPath);
    ASSERT_EQ(posts.size(), 1);
    const fakeserver::Json body = posts.front().json();
    EXPECT_EQ(body["date"], "2026-03-14");
    EXPECT_EQ(body["note"], "Hitung gudang");
    ASSERT_EQ(body["details"].size(), 3u);
    EXPECT_EQ(body["details"][0]["itemId"], "101");
    EXPECT_DOUBLE_EQ(body["details"][0]["quantityActual"].get<double>(), 2.5);
    EXPECT_DOUBLE_EQ(body["details"][0]["quantityExpected"].get<double>(), 12.5);
    EXPECT_EQ(body["details"][0]["serialNumbers"], fakeserver::Json::array());
    EXPECT_DOUBLE_EQ(body["details"][1]["quantityActual"].get<double>(), 1250);
    EXPECT_EQ(body["details"][2]["serialNumbers"], (fakeserver::Json{"SN-1", "SN-2"}));
    EXPECT_DOUBLE_EQ(body["details"][2]["quantityActual"].get<double>(), 2);

    // The list is fetched again and shows the new document; the pane is empty again.
    EXPECT_TRUE(waitFor([&] { return server.requests("GET", opnamesPath).size() > listFetches; }));
    EXPECT_TRUE(waitFor([&] { return list->model()->rowCount() == 3; }));
    EXPECT_EQ(location(), routes::stock::stockOpnames);
}

TEST_F(StockOpnameRoad, AStoredDocumentIsShownReadOnlyWithItsNumberAndStatus)
{
    openList();
    const int listFetches = server.requests("GET", opnamesPath).size();
    go(routes::stock::stockOpnames + QStringLiteral("/so-1"));
    auto* form = find<StockOpnameFormPage>(QStringLiteral("StockOpnameFormPage"));
    ASSERT_TRUE(form);
    ASSERT_TRUE(waitFor([&] { return !form->isLoading() && form->lines().size() == 1; }));
    pause();
    auto* number = find<BaseFormField>(QStringLiteral("number"));
    ASSERT_TRUE(number);
    EXPECT_EQ(number->findChild<QLineEdit*>()->text(), QStringLiteral("SO/2026/0001"));
    EXPECT_DOUBLE_EQ(form->lines()[0]->quantityActual.toDouble(), 11.5);
    EXPECT_FALSE(find<QAbstractButton>(QStringLiteral("save")));
    auto* add = find<QAbstractButton>(QStringLiteral("addLine"));
    ASSERT_TRUE(add);
    EXPECT_FALSE(add->isEnabled());
    // Viewing does not fetch the list again.
    go(routes::stock::stockOpnames);
    pause(200);
    EXPECT_EQ(server.requests("GET", opnamesPath).size(), listFetches);
}

// Beside the list a document has no step back, yet its back control closes it: the pane is
// empty again, whether the document was a stored one or a new one.
TEST_F(StockOpnameRoad, TheBackControlClosesTheDocumentBesideTheList)
{
    StockOpnameListPage* list = openList();
    ASSERT_TRUE(list);
    for (const bool stored : {true, false}) {
        SCOPED_TRACE(stored ? "stored" : "new");
        if (stored)
            list->open(0);
        else
            press(QStringLiteral("add"));
        StockOpnameFormPage* form = nullptr;
        ASSERT_TRUE(waitFor([&] {
            for (auto* p : app->findChildren<StockOpnameFormPage*>())
                if (p->isVisible())
                    form = p;
            return form && !form->isLoading();
        }));
        EXPECT_EQ(form->isView(), stored);
        pause(400); // the page's fade
        auto* back = form->findChild<QAbstractButton*>(QStringLiteral("back"));
        ASSERT_TRUE(back);
        ASSERT_TRUE(back->isVisible());
        QTest::mouseClick(back, Qt::LeftButton);
        EXPECT_TRUE(waitFor([&] {
            for (auto* p : app->findChildren<StockOpnameFormPage*>())
                if (p->isVisible())
                    return false;
            return true;
        }));
        EXPECT_EQ(location(), routes::stock::stockOpnames);
        EXPECT_TRUE(waitFor([&] {
            auto* empty = list->findChild<QWidget*>(QStringLiteral("emptyPage"));
            return empty && empty->isVisible();
        }));
        EXPECT_TRUE(list->isVisible());
    }
}

TEST_F(StockOpnameRoad, AFailedItemFetchShowsTheLoadFailureBody)
{
    openList();
    server.setBehavior("GET", opnamesPath + QStringLiteral("/items"),
                       fakeserver::FakeServer::Behavior::status(500, R"({"error":"Server sibuk"})"));
    press(QStringLiteral("add"));
    auto* form = find<StockOpnameFormPage>(QStringLiteral("StockOpnameFormPage"));
    ASSERT_TRUE(form);
    ASSERT_TRUE(waitFor([&] { return !form->isLoading(); }));
    pause();
    auto* fail = find<StatusBody>(QStringLiteral("stockOpnameFormLoadingFail"));
    ASSERT_TRUE(fail);
    EXPECT_TRUE(fail->isVisible());
    EXPECT_FALSE(find<StockOpnameFormDetailPage>(QStringLiteral("StockOpnameFormDetailPage")));
}

// With QUORVEL_PICTURES_DIR set: the list with a new document and a line sheet, and a view.
TEST_F(StockOpnameRoad, Pictures)
{
    const QString dir = qEnvironmentVariable("QUORVEL_PICTURES_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "QUORVEL_PICTURES_DIR is not set";
    QStringList shown;
    for (Guidance step : GuidanceInfo::values())
        shown << GuidanceInfo::id(step);
    Preferences::setStrings(shown);
    // The screens in the cashier's language, as the cashier sees them.
    const testsupport::LanguageScope language(i18n::fallbackLocale());
    openApp();
    for (int mode : {1, 2}) {
        App::controller<MainBloc>().add(MainThemeChanged{mode});
        for (QSize size : {QSize(1280, 720), QSize(400, 800)}) {
            app->resize(size);
            pause(200);
            const QString suffix = QStringLiteral("%1x%2_%3.png")
                                       .arg(size.width())
                                       .arg(size.height())
                                       .arg(mode == 2 ? QStringLiteral("dark") : QStringLiteral("light"));
            const auto shoot = [&](const QString& name) {
                pause(500);
                app->grab().save(dir + QLatin1Char('/') + name + QLatin1Char('_') + suffix);
            };
            go(routes::stock::stockOpnames);
            shoot(QStringLiteral("stock_opname_list"));
            go(routes::stock::stockOpnames + QStringLiteral("/so-1"));
            shoot(QStringLiteral("stock_opname_view"));
            go(routes::stock::stockOpnames);
            if (size.width() > 600)
                go(routes::stock::stockOpnameCreate);
            else
                router().pushRoute(routes::stock::stockOpnameCreate);
            pause(300);
            auto* form = find<StockOpnameFormPage>(QStringLiteral("StockOpnameFormPage"));
            if (!form)
                continue;
            form->pickDate(QDate(2026, 3, 14));
            shoot(QStringLiteral("stock_opname_form"));
            auto flow = form->addRow();
            pause(300);
            for (auto* p : app->findChildren<StockOpnameFormDetailPage*>())
                if (p->isVisible())
                    p->choose(QStringLiteral("101"));
            shoot(QStringLiteral("stock_opname_line"));
            for (auto* p : app->findChildren<StockOpnameFormDetailPage*>())
                if (p->isVisible())
                    p->choose(QStringLiteral("103"));
            shoot(QStringLiteral("stock_opname_line_no_serial_number"));
            press(QStringLiteral("addSerialNumbers"));
            shoot(QStringLiteral("serial_number_form_empty"));
            for (auto* p : app->findChildren<SerialNumberFormPage*>())
                if (p->isVisible()) {
                    p->addSerialNumber(QStringLiteral("SN-0001-A"));
                    p->addSerialNumber(QStringLiteral("SN-0002-B"));
                }
            shoot(QStringLiteral("serial_number_form"));
            router().pop();
            pause(200);
            router().pop();
            pause(200);
            go(routes::stock::stockOpnames);

            go(routes::stock::productions);
            shoot(QStringLiteral("production_list"));
            router().go(routes::stock::productions + QStringLiteral("/pr-1"),
                        router::Extra{{QStringLiteral("unkitting"), false}});
            shoot(QStringLiteral("production_view"));
            go(routes::stock::productions);
            if (size.width() > 600)
                go(routes::stock::productionCreate);
            else
                router().pushRoute(routes::stock::productionCreate);
            pause(300);
            if (auto* production = find<ProductionFormPage>(QStringLiteral("ProductionFormPage"))) {
                production->pickDate(QDate(2026, 4, 2));
                production->choose(QStringLiteral("202"));
                shoot(QStringLiteral("production_form_no_serial_number"));
                production->choose(QStringLiteral("201"));
                pause(200);
                type(QStringLiteral("quantity"), QStringLiteral("3"));
                press(QStringLiteral("process"));
                waitFor([&] { return production->materialRows().size() == 2; });
                shoot(QStringLiteral("production_form"));
            }
            go(routes::stock::productions);

            // A payment's serialized item before its numbers are given, in the side sheet the
            // payment opens it in.
            QCoro::Task<> serials = SerialNumberSheet::open({}, 1, 2, [](const QStringList&) {});
            SerialNumberSheet* opened = nullptr;
            ASSERT_TRUE(waitFor([&] {
                for (auto* s : app->findChildren<SerialNumberSheet*>())
                    if (s->isVisible())
                        opened = s;
                return opened != nullptr;
            }));
            QWidget* sheet = opened;
            while (sheet && sheet->objectName() != QStringLiteral("sideSheet"))
                sheet = sheet->parentWidget();
            ASSERT_TRUE(sheet);
            pause(500);
            EXPECT_TRUE(waitForOneShotAnimations(*app));
            const QImage shot = sheet->grab().toImage();
            shot.save(dir + QStringLiteral("/payment_serial_number_sheet_empty_") + suffix);
            // Its texts read on the sheet's ground in either theme.
            for (const QLabel* text : opened->findChildren<QLabel*>()) {
                if (text->isVisible() && !text->text().isEmpty()) {
                    EXPECT_GE(testsupport::inkContrast(shot, QRect(text->mapTo(sheet, QPoint()), text->size())), 4.5)
                        << text->text().toStdString();
                }
            }
            EXPECT_TRUE(router::Router::popFrom(opened));
            ASSERT_TRUE(waitFor([&] { return serials.isReady(); }));
        }
    }
}

// On a narrow window: a line is edited by a tap, leaving the sheet by its back control changes
// nothing, and a line is removed only on a confirming answer.
TEST_F(StockOpnameRoad, NarrowLinesEditByTapAndRemoveOnlyWhenConfirmed)
{
    openApp(400, 800);
    go(routes::stock::stockOpnames);
    router().pushRoute(routes::stock::stockOpnameCreate);
    pause(300);
    auto* form = find<StockOpnameFormPage>(QStringLiteral("StockOpnameFormPage"));
    ASSERT_TRUE(form);
    ASSERT_TRUE(waitFor([&] { return !form->isLoading(); }));
    pause();
    countLine(form, QStringLiteral("103"), QString(), {QStringLiteral("SN-9")});
    ASSERT_EQ(form->lines().size(), 1u);
    const auto line = form->lines().front();

    // A tap opens the line; removing its serial number and going back leaves it as it was.
    QWidget* row = nullptr;
    for (auto* w : app->findChildren<QWidget*>(QStringLiteral("stockOpnameLine")))
        if (w->isVisible())
            row = w;
    ASSERT_TRUE(row);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, row->height() / 2));
    StockOpnameFormDetailPage* open = sheet();
    ASSERT_TRUE(open);
    EXPECT_EQ(open->line(), line);
    press(QStringLiteral("removeSerialNumber"));
    EXPECT_TRUE(open->serialNumbers()->isEmpty());
    router().pop();
    pause(300);
    EXPECT_EQ(line->serialNumbers, QStringList{QStringLiteral("SN-9")});
    EXPECT_DOUBLE_EQ(line->quantityActual.toDouble(), 1);
    ASSERT_EQ(form->lines().size(), 1u);

    press(QStringLiteral("removeLine"));
    ASSERT_TRUE(answerConfirmation(false));
    EXPECT_EQ(form->lines().size(), 1u);
    press(QStringLiteral("removeLine"));
    ASSERT_TRUE(answerConfirmation(true));
    EXPECT_TRUE(form->lines().empty());
}
