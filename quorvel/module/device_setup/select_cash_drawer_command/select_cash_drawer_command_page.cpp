#include "quorvel/module/device_setup/select_cash_drawer_command/select_cash_drawer_command_page.h"

#include "quorvel/helper/format/formats.h"
#include "quorvel/peripheral/printers.h"

#include "base/src/list/base_list_view.h"
#include "base/src/list/list_roles.h"
#include "base/src/list/tile_delegate.h"
#include "base/src/widget/base_app_bar.h"
#include "base/src/widget/base_scaffold.h"
#include "base/src/widget/base_theme.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QStandardItemModel>

namespace {
constexpr int kRowHeight = 64;
}

SelectCashDrawerCommandPage::SelectCashDrawerCommandPage(QWidget* parent)
    : Page(parent), m_model(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("SelectCashDrawerCommandPage"));
    setProperty("kit", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    for (const auto& [name, command] : Printers::CASH_DRAWER_COMMANDS()) {
        auto* item = new QStandardItem;
        item->setData(name, ListRole::Title);
        item->setData(command, ListRole::Subtitle);
        item->setData(command, ListRole::Key);
        item->setData(Formats::initials(name), ListRole::Placeholder);
        m_model->appendRow(item);
    }
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, [this] { rebuild(); });
}

SelectCashDrawerCommandPage::~SelectCashDrawerCommandPage() = default;

void SelectCashDrawerCommandPage::choose(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    router::Router::popFrom(this, m_model->index(row, 0).data(ListRole::Key).toString());
}

QWidget* SelectCashDrawerCommandPage::buildDesktop()
{
    auto* appBar = new BaseAppBar(BaseAppBar::Options{.title = i18n::tr("select_cash_drawer_command")});
    appBar->setObjectName(QStringLiteral("selectCashDrawerCommandBar"));
    BaseScaffold::Options options;
    options.appBar = appBar;
    options.bodyBuilder = [this] {
        auto* list = new BaseListView;
        list->setObjectName(QStringLiteral("cashDrawerCommandList"));
        auto* delegate = new TileDelegate(TileDelegate::Shape::Row, list);
        delegate->setRowHeight(kRowHeight);
        delegate->setInitialsBox(40, 8);
        list->setItemDelegate(delegate);
        list->setRowHeight(kRowHeight);
        list->setModel(m_model);
        connect(list, &BaseListView::rowActivated, this, &SelectCashDrawerCommandPage::choose);
        return list;
    };
    return new BaseScaffold(std::move(options));
}
