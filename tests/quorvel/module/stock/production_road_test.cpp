// The production road against the fake server: the kind tabs and the search of the list, a late
// answer for a tab left behind, the reload after a new document is left, a
// kitting document of one produced item and two materials processed and saved once, the signs of
// a stored unkitting document, and when PROCESS may run.

#include "tests/quorvel/module/catalogue/catalogue_fixture.h"

#include "quorvel/module/stock/production_form/production_form_page.h"
#include "quorvel/module/stock/production_list/production_list_bloc.h"
#include "quorvel/module/stock/production_list/production_list_page.h"
#include "quorvel/module/stock/serial_number_form/serial_number_form_page.h"

#include "quorvel/module/shell/guidance/guidance_config.h"
#include "quorvel/module/shell/theme/main_bloc.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/helper/preference/preferences.h"

#include "base/src/list/base_list_view.h"
#include "base/src/list/list_roles.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_app_bar.h"
#include "base/src/widget/base_form_field.h"
#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"
#include "tests/support/contrast.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>

#include <algorithm>

namespace {

const QString productionsPath = QStringLiteral("/rest/api/v1/productions");

QStringList titles(QAbstractItemModel* model)
{
    QStringList out;
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->index(row, 0).data(ListRole::Title).toString();
    return out;
}

} // namespace

class ProductionRoad : public CatalogueRoad {
protected:
    ProductionListPage* openList()
    {
        openApp();
        go(routes::stock::productions);
        auto* list = find<ProductionListPage>(QStringLiteral("productionListPage"));
        EXPECT_TRUE(list);
        EXPECT_TRUE(waitFor([&] { return list && !list->isLoading() && list->model()->rowCount() > 0; }));
        return list;
    }

    ProductionFormPage* openNew()
    {
        press(QStringLiteral("addProduction"));
        auto* form = find<ProductionFormPage>(QStringLiteral("ProductionFormPage"));
        EXPECT_TRUE(form);
        EXPECT_TRUE(waitFor([&] { return form && !form->isLoading() && form->document(); }));
        pause();
        return form;
    }

    QAbstractButton* button(const QString& name)
    {
        for (auto* b : app->findChildren<QAbstractButton*>(name))
            if (b->isVisible())
                return b;
        return nullptr;
    }
};

TEST_F(ProductionRoad, TabsFetchEachKindAndTheSearchStaysInForce)
{
    ProductionListPage* list = openList();
    ASSERT_TRUE(list);
    EXPECT_EQ(titles(list->model()), QStringList{"PR/2026/0001"});
    EXPECT_EQ(server.requests("GET", productionsPath).back().queryValue(QStringLiteral("unkitting")),
              QStringLiteral("false"));
    list->search(QStringLiteral("PAGI")); // the note, any case
    EXPECT_EQ(titles(list->model()), QStringList{"PR/2026/0001"});
    list->search(QStringLiteral("paket kopi")); // the description
    press(QStringLiteral("unkittingTab"));
    EXPECT_TRUE(waitFor([&] { return !list->isLoading() && list->unkitting(); }));
    EXPECT_EQ(server.requests("GET", productionsPath).back().queryValue(QStringLiteral("unkitting")),
              QStringLiteral("true"));
    EXPECT_EQ(titles(list->model()), QStringList{"PR/2026/0002"});
    list->search(QStringLiteral("pagi"));
    EXPECT_EQ(list->model()->rowCount(), 0);
}

// The descriptions of a list filled in one theme stay readable in the other: the text as drawn
// keeps 4.5:1 against the row behind it, in light, in dark and back.
TEST_F(ProductionRoad, DescriptionsKeepTheirContrastAcrossThemeChanges)
{
    // The first-use tour was taken already: nothing dims the list.
    QStringList shown;
    for (Guidance step : GuidanceInfo::values())
        shown << GuidanceInfo::id(step);
    Preferences::setStrings(shown);
    ProductionListPage* list = openList();
    ASSERT_TRUE(list);
    auto* view = list->findChild<BaseListView*>(QStringLiteral("productionList"));
    ASSERT_TRUE(view);
    for (const bool dark : {false, true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        App::controller<MainBloc>().add(MainThemeChanged{dark ? 2 : 1});
        ASSERT_TRUE(waitFor([&] { return AppColors::darkMode() == dark; }));
        pause(100);
        const QModelIndex first = list->model()->index(0, 0);
        const QRect row = view->visualRect(first).translated(view->viewport()->mapTo(app.get(), QPoint(0, 0)));
        const QImage shot = app->grab().toImage();
        const QColor background = shot.pixelColor(row.left() + 2, row.center().y());
        // The description sits at the row's end; its strongest pixel is the text's own colour.
        double drawn = 1.0;
        for (int y = row.top() + 1; y < row.bottom(); ++y)
            for (int x = row.left() + row.width() * 2 / 3; x < row.right(); ++x)
                drawn = std::max(drawn, testsupport::contrast(shot.pixelColor(x, y), background));
        EXPECT_GE(drawn, 4.5) << "on " << background.name().toStdString();
        EXPECT_GE(testsupport::contrast(first.data(ListRole::TrailingColor).value<QColor>(), background), 4.5)
            << first.data(ListRole::TrailingColor).value<QColor>().name().toStdString() << " on "
            << background.name().toStdString();
    }
}

TEST_F(ProductionRoad, KittingOneItemFromTwoMaterialsIsSentOnceWithTheMaterialsNegative)
{
    openList();
    ProductionFormPage* form = openNew();
    ASSERT_TRUE(form);
    form->choose(QStringLiteral("201"));
    pause();

    // PROCESS runs only for 0 < quantity <= stock (10); a fraction goes to the server whole.
    for (const auto& [text, enabled] : {std::pair{"11", false}, std::pair{"0", false}, std::pair{"10", true}}) {
        type(QStringLiteral("quantity"), QString::fromLatin1(text));
        ASSERT_TRUE(button(QStringLiteral("process")));
        EXPECT_EQ(button(QStringLiteral("process"))->isEnabled(), enabled) << text;
    }
    type(QStringLiteral("quantity"), QStringLiteral("3,5"));
    press(QStringLiteral("process"));
    ASSERT_TRUE(waitFor([&] { return form->materialRows().size() == 2; }));
    EXPECT_EQ(server.requests("GET", productionsPath + QStringLiteral("/process"))
                  .back()
                  .queryValue(QStringLiteral("quantity")),
              QStringLiteral("3"));
    // RESET starts over; the second run asks for 3.
    pause();
    press(QStringLiteral("reset"));
    EXPECT_TRUE(form->materialRows().empty());
    form->choose(QStringLiteral("201"));
    pause();
    type(QStringLiteral("quantity"), QStringLiteral("3"));
    press(QStringLiteral("process"));
    ASSERT_TRUE(waitFor([&] { return form->materialRows().size() == 2; }));
    pause();
    // Locked after PROCESS.
    EXPECT_FALSE(button(QStringLiteral("process")));
    EXPECT_TRUE(button(QStringLiteral("reset")));

    // Without a date nothing is sent.
    press(QStringLiteral("save"));
    EXPECT_EQ(errorOf(QStringLiteral("date")), i18n::tr("this_field_is_required"));
    EXPECT_FALSE(answerConfirmation(true));
    form->pickDate(QDate(2026, 4, 2));
    type(QStringLiteral("note"), QStringLiteral("Paket siang"));
    press(QStringLiteral("save"));
    press(QStringLiteral("save"));
    ASSERT_TRUE(answerConfirmation(true));
    EXPECT_FALSE(answerConfirmation(true));
    form->save();
    ASSERT_TRUE(waitFor([&] { return closeSuccess(); }));
    pause(300);

    const auto posts = server.requests("POST", productionsPath);
    ASSERT_EQ(posts.size(), 1);
    const fakeserver::Json body = posts.front().json();
    EXPECT_EQ(body["date"], "2026-04-02");
    EXPECT_EQ(body["note"], "Paket siang");
    EXPECT_EQ(body["unkitting"], false);
    const auto& rows = body["productionRequestDetails"];
    ASSERT_EQ(rows.size(), 3u);
    const std::pair<const char*, double> expected[] = {{"201", 3}, {"101", -6}, {"102", -18}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i]["id"], expected[i].first);
        EXPECT_DOUBLE_EQ(rows[i]["quantity"].get<double>(), expected[i].second);
        EXPECT_EQ(rows[i]["serialNumbers"], fakeserver::Json::array());
    }
    EXPECT_EQ(location(), routes::stock::productions);
}

TEST_F(ProductionRoad, AStoredUnkittingDocumentShowsItsQuantitiesPositiveAndReadOnly)
{
    openList();
    router().go(routes::stock::productions + QStringLiteral("/pr-2"),
                router::Extra{{QStringLiteral("unkitting"), true}});
    pause();
    auto* form = find<ProductionFormPage>(QStringLiteral("ProductionFormPage"));
    ASSERT_TRUE(form);
    ASSERT_TRUE(waitFor([&] { return !form->isLoading() && form->document(); }));
    pause();
    ASSERT_TRUE(form->sourceRow());
    EXPECT_EQ(form->sourceRow()->id, QStringLiteral("201"));
    ASSERT_EQ(form->materialRows().size(), 2u);
    QStringList shown;
    for (auto* l : form->findChildren<QLabel*>(QStringLiteral("materialQuantity")))
        shown << l->text();
    EXPECT_EQ(shown, (QStringList{"2", "6"}));
    auto* quantity = find<BaseFormField>(QStringLiteral("quantity"));
    ASSERT_TRUE(quantity);
    EXPECT_EQ(quantity->findChild<QLineEdit*>()->text(), QStringLiteral("1"));
    EXPECT_FALSE(button(QStringLiteral("save")));
    EXPECT_FALSE(button(QStringLiteral("reset")));
    EXPECT_FALSE(button(QStringLiteral("process")));
}

TEST_F(ProductionRoad, AMaterialTakesExactlyAsManySerialNumbersAsItsQuantity)
{
    openList();
    ProductionFormPage* form = openNew();
    ASSERT_TRUE(form);
    form->choose(QStringLiteral("202")); // serialized, stock 2
    pause();
    EXPECT_FALSE(button(QStringLiteral("process"))->isEnabled()); // no serial number yet
    auto flow = form->addSourceSerialNumbers();
    ASSERT_TRUE(waitFor([&] { return find<SerialNumberFormPage>(QStringLiteral("SerialNumberFormPage")); }));
    auto* sheet = find<SerialNumberFormPage>(QStringLiteral("SerialNumberFormPage"));
    sheet->addSerialNumber(QStringLiteral("PK-1"));
    press(QStringLiteral("saveSerialNumbers"));
    pause(300);
    ASSERT_TRUE(button(QStringLiteral("process")));
    EXPECT_TRUE(button(QStringLiteral("process"))->isEnabled());
    press(QStringLiteral("process"));
    ASSERT_TRUE(waitFor([&] { return form->materialRows().size() == 1; }));
    pause();

    // Two numbers for a quantity of 1: refused, the form stays open with its entries.
    auto input = form->inputMaterialSerialNumbers(0);
    ASSERT_TRUE(waitFor([&] { return find<SerialNumberFormPage>(QStringLiteral("SerialNumberFormPage")); }));
    pause(300);
    SerialNumberFormPage* numbers = nullptr;
    for (auto* p : app->findChildren<SerialNumberFormPage*>())
        if (p->isVisible())
            numbers = p;
    ASSERT_TRUE(numbers);
    numbers->addSerialNumber(QStringLiteral("MK-1"));
    numbers->addSerialNumber(QStringLiteral("MK-2"));
    press(QStringLiteral("saveSerialNumbers"));
    QWidget* overlay = nullptr;
    ASSERT_TRUE(waitFor([&] {
        for (auto* w : app->findChildren<QWidget*>(QStringLiteral("errorOverlay")))
            if (w->isVisible())
                overlay = w;
        return overlay != nullptr;
    }));
    QTest::mouseClick(overlay->findChild<QAbstractButton*>(QStringLiteral("close")), Qt::LeftButton);
    pause(300);
    EXPECT_TRUE(numbers->isVisible());
    EXPECT_FALSE(form->materialRows().front()->serialNumbers->size());
    // One number: taken, the sheet closes.
    QTest::mouseClick(numbers->findChildren<QAbstractButton*>(QStringLiteral("removeSerialNumber")).last(),
                      Qt::LeftButton);
    pause();
    ASSERT_TRUE(answerConfirmation(true));
    press(QStringLiteral("saveSerialNumbers"));
    EXPECT_TRUE(waitFor([&] { return form->materialRows().front()->serialNumbers->size() == 1; }));
    EXPECT_EQ(*form->materialRows().front()->serialNumbers, QStringList{"MK-1"});
}

// The answer for the kitting tab arrives after the cashier moved on to unkitting: the unkitting
// tab keeps its own documents.
TEST_F(ProductionRoad, ALateAnswerForTheTabLeftBehindNeverFillsTheTabShown)
{
    ProductionListPage* list = openList();
    ASSERT_TRUE(list);
    const QByteArray body
        = R"({"productionListResponseDetails":[{"id":"pr-late","date":"2026-04-01","number":"PR/LATE","note":"",)"
          R"("description":"Terlambat"}]})";
    const QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    server.setBehavior("GET", productionsPath, fakeserver::FakeServer::Behavior::drip(answer, 3), 1);
    const qsizetype before = server.requests("GET", productionsPath).size();
    press(QStringLiteral("kittingTab"));
    ASSERT_TRUE(waitFor([&] { return server.requests("GET", productionsPath).size() == before + 1; }));
    press(QStringLiteral("unkittingTab"));
    ASSERT_TRUE(waitFor([&] { return server.requests("GET", productionsPath).size() == before + 2; }));
    ASSERT_TRUE(waitFor([&] { return titles(list->model()) == QStringList{"PR/2026/0002"}; }));
    // The dripped kitting answer takes over a second; once it is in, nothing has changed.
    ASSERT_TRUE(waitFor([&] { return bloc::controller<ProductionListBloc>().pendingEvents() == 0; }));
    pause(100);
    EXPECT_TRUE(list->unkitting());
    EXPECT_FALSE(list->isLoading());
    EXPECT_EQ(titles(list->model()), QStringList{"PR/2026/0002"});
}

// The search box waits behind the bar's icon; its close control empties it. A new document left
// without saving (replaced in the pane on a wide window, closed by its back control on a narrow
// one) still fetches the list again, of the kind it was opened for.
TEST_F(ProductionRoad, TheSearchClosesEmptyAndANewDocumentLeftUnsavedFetchesTheListAgain)
{
    openApp();
    for (const QSize size : {QSize(1280, 720), QSize(400, 800)}) {
        SCOPED_TRACE(size.width());
        app->resize(size);
        pause(200);
        go(routes::stock::productions);
        ProductionListPage* list = nullptr; // the page of this width's route table
        for (auto* p : app->findChildren<ProductionListPage*>())
            if (p->isVisible())
                list = p;
        ASSERT_TRUE(list);
        ASSERT_TRUE(waitFor([&] { return !list->isLoading() && list->model()->rowCount() > 0; }));
        BaseAppBar* bar = list->appBar();
        ASSERT_TRUE(bar);
        EXPECT_FALSE(bar->inSearchMode());
        EXPECT_FALSE(bar->searchInput()->isVisible());
        press(QStringLiteral("openSearch"));
        ASSERT_TRUE(bar->inSearchMode());
        ASSERT_TRUE(bar->searchInput()->isVisible());
        QTest::keyClicks(bar->searchInput(), QStringLiteral("zzz"));
        EXPECT_EQ(list->model()->rowCount(), 0);
        press(QStringLiteral("closeSearch"));
        EXPECT_FALSE(bar->inSearchMode());
        EXPECT_TRUE(bar->searchInput()->text().isEmpty());
        EXPECT_EQ(titles(list->model()), QStringList{"PR/2026/0001"});

        press(QStringLiteral("unkittingTab"));
        ASSERT_TRUE(waitFor([&] { return !list->isLoading() && list->model()->rowCount() == 1; }));
        const qsizetype before = server.requests("GET", productionsPath).size();
        press(QStringLiteral("addProduction"));
        ProductionFormPage* form = nullptr;
        for (auto* p : app->findChildren<ProductionFormPage*>())
            if (p->isVisible())
                form = p;
        ASSERT_TRUE(form);
        ASSERT_TRUE(waitFor([&] { return !form->isLoading(); }));
        pause(200);
        EXPECT_EQ(server.requests("GET", productionsPath).size(), before) << "not while the form is open";
        if (size.width() > 600) {
            list->open(0); // another document takes the pane's place
        } else {
            auto* back = form->findChild<QAbstractButton*>(QStringLiteral("back"));
            ASSERT_TRUE(back && back->isVisible());
            QTest::mouseClick(back, Qt::LeftButton);
        }
        ASSERT_TRUE(waitFor([&] { return server.requests("GET", productionsPath).size() == before + 1; }));
        EXPECT_EQ(server.requests("GET", productionsPath).back().queryValue(QStringLiteral("unkitting")),
                  QStringLiteral("true"));
        ASSERT_TRUE(waitFor([&] { return !list->isLoading(); }));
        EXPECT_EQ(titles(list->model()), QStringList{"PR/2026/0002"});
        go(QStringLiteral("/"));
    }
}
