/*
 * Shows the stored staff as a table on wide screens and as tiles on narrow ones, both fed by one
 * live model over every stored Staff record. staffRoles maps each record to the tile roles and to
 * column roles counted from kFirstColumnRole. The constructor has a request view follow the shared
 * staff controller between its loading and finished states. The page is rebuilt only when the
 * model turns empty or non-empty, or when the theme changes. Pulling either view down calls
 * refresh, which posts a StaffLoad event.
 */
#include "quorvel/module/catalogue/staff/staff_page.h"

#include "quorvel/module/catalogue/common/catalogue_table.h"
#include "quorvel/module/catalogue/staff/staff_bloc.h"

#include "quorvel/helper/format/formats.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas_master.h"

#include "base/src/list/base_list_view.h"
#include "base/src/list/live_list_model.h"
#include "base/src/page/request_view.h"
#include "base/src/widget/base_app_bar.h"
#include "base/src/widget/base_scaffold.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/base_widgets.h"
#include "base/src/widget/pull_to_refresh.h"
#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"

#include <QHeaderView>
#include <QTableView>

namespace {

// A missing value and an empty text both count as absent.
bool presentStaff(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

LiveListModel::Roles staffRoles(const Staff& s)
{
    // The name feeds the title, the first column and the initials placeholder alike.
    const QString name = Formats::spell(s.name());
    // The tile's second line: the e-mail, then " • " and the phone when there is one.
    QString contact = Formats::spell(s.email());
    if (presentStaff(s.phone()))
        contact += QStringLiteral(" • ") + *s.phone();
    // A record without an id gets an empty key rather than no key role.
    LiveListModel::Roles roles{{int(ListRole::Title), name},
                               {int(ListRole::Subtitle), contact},
                               {int(ListRole::Placeholder), Formats::initials(name)},
                               {int(ListRole::Key), s.id().value_or(QString())},
                               {int(StaffPage::kFirstColumnRole), name},
                               {int(StaffPage::kFirstColumnRole + 1), Formats::spell(s.email())},
                               {int(StaffPage::kFirstColumnRole + 2), Formats::spell(s.phone())},
                               {int(StaffPage::kFirstColumnRole + 3), Formats::spell(s.address())}};
    // The tile leaves out an address of "-"; the table shows it as written.
    if (presentStaff(s.address()) && *s.address() != QLatin1String("-"))
        roles.insert(ListRole::Caption, *s.address());
    return roles;
}

} // namespace

StaffPage::StaffPage(QWidget* parent)
    : Page(parent), m_bloc(bloc::controller<StaffBloc>()),
      m_model(LiveListModel::over(Realms::get().all<Staff>(), staffRoles, this))
{
    setObjectName(QStringLiteral("staffPage"));
    RequestView::watch(this, m_bloc, RequestReactions<StaffState>::between<StaffLoadLoading, StaffLoadFinished>());
    // Emptiness is taken from the model before any signal is connected, so the first row change is
    // compared against the real starting state.
    m_empty = m_model->rowCount() == 0;
    // The body changes between the table (or tiles) and the no-data view only when emptiness does.
    const auto emptiness = [this] {
        // Rebuilding only on a flip keeps row changes that leave the list non-empty, such as a
        // third row joining two, from tearing down the view.
        if ((m_model->rowCount() == 0) != m_empty) {
            m_empty = !m_empty;
            rebuild();
        }
    };
    // Insertion, removal and reset can each change emptiness, so all three are watched.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, emptiness);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, emptiness);
    connect(m_model, &QAbstractItemModel::modelReset, this, emptiness);
    // Every body is built with the current theme's colours, so a theme change needs a rebuild.
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, [this] { rebuild(); });
}

StaffPage::~StaffPage() = default;

void StaffPage::refresh()
{
    // Progress is shown by the request view the constructor attached to this controller.
    m_bloc.add(StaffLoad{});
}

QWidget* StaffPage::buildDesktop()
{
    // The wide layout is framed; the narrow one fills the page as built.
    return catalogue::framed(build(false), QStringLiteral("staffFrame"));
}

QWidget* StaffPage::buildMobile()
{
    return build(true);
}

QWidget* StaffPage::build(bool mobile)
{
    BaseAppBar::Options bar;
    bar.title = i18n::tr("staff");
    BaseScaffold::Options options;
    options.appBar = new BaseAppBar(std::move(bar));
    options.bodyBuilder = [this, mobile]() -> QWidget* {
        // The body builder reads m_empty each time it runs, so a rebuild after an emptiness flip
        // swaps between the no-data view and the list or table.
        if (m_empty)
            return BaseWidgets::noData();
        QAbstractScrollArea* view = nullptr;
        if (mobile) {
            auto* list = new BaseListView;
            list->setObjectName(QStringLiteral("staffList"));
            list->setRowHeight(80);
            list->tileDelegate()->setInitialsBox(50, 10);
            list->setModel(m_model);
            view = list;
        } else {
            QTableView* table
                = catalogue::table(m_model,
                                   catalogue::columnsOf({QStringLiteral("name"), QStringLiteral("email"),
                                                         QStringLiteral("phone"), QStringLiteral("address")},
                                                        kFirstColumnRole));
            table->setObjectName(QStringLiteral("staffTable"));
            // Four short columns share the page's width instead of crowding its left edge.
            table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
            view = table;
        }
        // The refresh callback posts the event and returns at once; it does not wait for the
        // download to end.
        new PullToRefresh(view, [this]() -> QCoro::Task<> {
            refresh();
            co_return;
        });
        return view;
    };
    return new BaseScaffold(std::move(options));
}
