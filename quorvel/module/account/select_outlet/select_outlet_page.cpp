#include "quorvel/module/account/select_outlet/select_outlet_page.h"

#include "quorvel/constant/route_paths.h"

#include "quorvel/module/account/select_outlet/choice_row.h"
#include "quorvel/module/account/select_outlet/select_outlet_bloc.h"
#include "quorvel/module/account/sign_in/sign_in_route.h"

#include "quorvel/helper/format/formats.h"
#include "quorvel/helper/session/privates.h"

#include "base/src/page/request_view.h"
#include "base/src/widget/base_app_bar.h"
#include "base/src/widget/base_scaffold.h"
#include "base/src/widget/base_theme.h"
#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The application's one outlet-choice controller.
SelectOutletBloc& selectOutletBloc()
{
    return bloc::controller<SelectOutletBloc>();
}

// A phone number or address worth a line: neither empty nor the server's "-".
bool shown(const std::optional<QString>& value)
{
    return value && !value->isEmpty() && *value != QLatin1String("-");
}

} // namespace

SelectOutletPage::SelectOutletPage(const router::RouteState& state, QWidget* parent)
    : QWidget(parent), m_bloc(selectOutletBloc()), m_response(SignInRoute::responseOf(state.extra))
{
    setObjectName(QStringLiteral("selectOutletPage"));
    m_scaffold = ChoiceRow::frame(
        this, i18n::tr("select_outlet"),
        [this] {
            if (m_loading)
                return BaseBodyStatus::loading;
            return m_outlets ? BaseBodyStatus::loaded : BaseBodyStatus::fail;
        },
        [this] { return buildList(); });
    // Sending the choice holds the whole screen under the loader; the list's own loading shows
    // in the body instead.
    RequestView::watch(
        this, m_bloc,
        RequestReactions<SelectOutletState>::between<SelectOutletSaveLoading, SelectOutletSaveFinished>());
    connect(&m_bloc, &bloc::BlocBase::stateChanged, this, &SelectOutletPage::onState);

    // Without the account's e-mail there is nothing to ask the server for: the page stays on
    // its load-failure view and the user goes back to sign in again.
    if (m_response->email && !m_response->email->isEmpty()) {
        m_bloc.add(SelectOutletLoad{*m_response->email});
    } else {
        m_loading = false;
        m_scaffold->rebuild(true);
    }
}

SelectOutletPage::~SelectOutletPage() = default;

QWidget* SelectOutletPage::buildList()
{
    QList<ChoiceRow*> rows;
    for (const api::OutletItem& outlet : m_outlets.value_or(std::vector<api::OutletItem>{})) {
        const QString name = Formats::spell(outlet.name);
        QStringList lines{name};
        if (shown(outlet.phoneNumber))
            lines << *outlet.phoneNumber;
        if (shown(outlet.address))
            lines << *outlet.address;
        auto* row = new ChoiceRow(name, outlet.image, lines);
        const qint64 id = outlet.id.value_or(0);
        connect(row, &QPushButton::clicked, this, [this, id] { choose(id); });
        rows.append(row);
    }
    return ChoiceRow::list(rows);
}

void SelectOutletPage::choose(qint64 outletId)
{
    m_bloc.add(SelectOutletSave{outletId, *m_response});
}

void SelectOutletPage::onState()
{
    const SelectOutletState& state = m_bloc.state();
    if (std::holds_alternative<SelectOutletLoadLoading>(state)) {
        m_loading = true;
        m_outlets.reset();
        m_scaffold->rebuild(true);
    } else if (const auto* success = std::get_if<SelectOutletLoadSuccess>(&state)) {
        m_outlets = success->outlets;
        m_scaffold->rebuild(true);
    } else if (std::holds_alternative<SelectOutletLoadFinished>(state)) {
        m_loading = false;
        m_scaffold->rebuild(true);
    } else if (const auto* saved = std::get_if<SelectOutletSaveSuccess>(&state)) {
        const qint64 outletId = saved->outletId;
        QTimer::singleShot(0, this, [this, outletId] {
            auto* router = router::Router::of(this);
            if (!router)
                return;
            if (Privates::hasReadableSession()) {
                router->go(routes::account::synchronization);
                return;
            }
            // The device choice gets the same answer object, now naming the chosen outlet.
            m_response->outletId = outletId;
            router->pushRoute(routes::account::selectDevice, SignInRoute::extraOf(m_response));
        });
    }
}
