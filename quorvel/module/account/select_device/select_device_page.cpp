/*
 * Lists the devices of the chosen outlet and binds this installation to the one tapped. The
 * constructor frames the page, watches the controller and asks for the devices of the sign-in
 * answer's outlet. onState copies the load states into m_loading and m_devices and rebuilds the
 * body. On SaveSuccess it defers moveOn to the next event-loop turn. choose fetches the push token
 * and sends a SelectDeviceSave built by requestFor.
 */
#include "quorvel/module/account/select_device/select_device_page.h"

#include "quorvel/constant/route_paths.h"

#include "quorvel/module/account/select_device/select_device_bloc.h"
#include "quorvel/module/account/select_outlet/choice_row.h"
#include "quorvel/module/account/sign_in/sign_in_route.h"

#include "quorvel/helper/device/generals.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/service/firebase_cloud_messagings.h"

#include "base/src/page/request_view.h"
#include "base/src/widget/base_app_bar.h"
#include "base/src/widget/base_overlays.h"
#include "base/src/widget/base_scaffold.h"
#include "base/src/widget/base_theme.h"
#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The application's one device-choice controller.
SelectDeviceBloc& selectDeviceBloc()
{
    return bloc::controller<SelectDeviceBloc>();
}

} // namespace

SelectDevicePage::SelectDevicePage(const router::RouteState& state, QWidget* parent)
    : QWidget(parent), m_bloc(selectDeviceBloc()), m_response(SignInRoute::responseOf(state.extra))
{
    setObjectName(QStringLiteral("selectDevicePage"));
    m_scaffold = ChoiceRow::frame(
        this, i18n::tr("select_device"),
        [this] {
            if (m_loading)
                return BaseBodyStatus::loading;
            // Once loading is over, a held list means loaded, even when it is empty. A failed load
            // leaves m_devices as the Loading state reset it, so the body shows failure.
            return m_devices ? BaseBodyStatus::loaded : BaseBodyStatus::fail;
        },
        [this] { return buildList(); });
    // Sending the choice holds the whole screen under the loader; the list's own loading shows
    // in the body instead.
    RequestView::watch(
        this, m_bloc,
        RequestReactions<SelectDeviceState>::between<SelectDeviceSaveLoading, SelectDeviceSaveFinished>());
    connect(&m_bloc, &bloc::BlocBase::stateChanged, this, &SelectDevicePage::onState);

    // Without an outlet there are no devices to list: the page stays on its load-failure view.
    if (m_response->outletId) {
        m_bloc.add(SelectDeviceLoad{*m_response->outletId});
    } else {
        m_loading = false;
        // No Load is sent, so no state change would ever come to rebuild the body; it is rebuilt
        // here to leave the loading view.
        m_scaffold->rebuild(true);
    }
}

SelectDevicePage::~SelectDevicePage() = default;

QWidget* SelectDevicePage::buildList()
{
    QList<ChoiceRow*> rows;
    // With no list, value_or yields an empty one and the body is an empty scroll column.
    for (const api::DeviceItem& device : m_devices.value_or(std::vector<api::DeviceItem>{})) {
        const QString name = device.name.value_or(QString());
        // The picture is absent, so the avatar always shows the initials of the name; an absent
        // name gives empty text.
        auto* row = new ChoiceRow(name, std::nullopt, {name, Formats::spell(device.terminalId)});
        // The id is copied because device refers into the temporary vector from value_or, which is
        // gone after the loop.
        const qint64 id = device.id;
        connect(row, &QPushButton::clicked, this, [this, id] {
            auto task = choose(id);
            Q_UNUSED(task);
        });
        rows.append(row);
    }
    return ChoiceRow::list(rows);
}

api::SelectDeviceRequest SelectDevicePage::requestFor(qint64 deviceId, const api::SignInResponse& response,
                                                      const QString& installationId,
                                                      const std::optional<QString>& pushToken)
{
    api::SelectDeviceRequest request;
    request.id = deviceId;
    request.userId = response.email.value_or(QString());
    request.fingerprintId = installationId;
    request.tokenId = pushToken;
    // Missing answer fields fall back to an empty e-mail and outlet 0 instead of failing.
    request.outletId = response.outletId.value_or(0);
    return request;
}

QCoro::Task<void> SelectDevicePage::choose(qint64 deviceId)
{
    QPointer<SelectDevicePage> self(this);
    std::optional<QString> pushToken;
    // A failed token lookup is not fatal: the binding goes out with no push token.
    try {
        pushToken = co_await FirebaseCloudMessagings::getToken();
    } catch (...) {
        pushToken.reset();
    }
    // The token wait can outlast the page; after it, m_response and m_bloc may only be touched if
    // the page still exists.
    if (!self)
        co_return;
    const api::SelectDeviceRequest request = requestFor(deviceId, *m_response, Generals::deviceId(), pushToken);
    m_bloc.add(SelectDeviceSave{request, *m_response});
}

void SelectDevicePage::onState()
{
    const SelectDeviceState& state = m_bloc.state();
    if (std::holds_alternative<SelectDeviceLoadLoading>(state)) {
        m_loading = true;
        m_devices.reset();
        m_scaffold->rebuild(true);
    } else if (const auto* success = std::get_if<SelectDeviceLoadSuccess>(&state)) {
        m_devices = success->devices;
        m_scaffold->rebuild(true);
    } else if (std::holds_alternative<SelectDeviceLoadFinished>(state)) {
        m_loading = false;
        m_scaffold->rebuild(true);
    } else if (std::holds_alternative<SelectDeviceSaveSuccess>(state)) {
        // Deferred so navigation does not run inside the state-change handler. The timer is tied
        // to this page, so it never fires once the page is destroyed.
        QTimer::singleShot(0, this, &SelectDevicePage::moveOn);
    }
}

void SelectDevicePage::moveOn()
{
    auto* router = router::Router::of(this);
    if (!router)
        return;
    // A session stored by the save (when the answer held a token) leads straight on to
    // synchronization.
    if (Privates::hasReadableSession()) {
        router->go(routes::account::synchronization);
        return;
    }
    // The server took the binding but opened no session: without one the cashier cannot go on,
    // so the road starts over at sign-in, and the user is told why rather than finding the
    // sign-in screen again without a word.
    router->go(routes::account::signIn);
    BaseOverlays::show(BaseOverlays::Kind::info, i18n::tr("device_is_chosen_please_sign_in_again"));
}
