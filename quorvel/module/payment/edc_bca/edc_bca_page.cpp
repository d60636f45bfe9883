/*
 * Edits the card-terminal settings, kept as one JSON string under EDC_BCA_CONFIGURATION. The
 * constructor reads "enabled" and "address" from that string. The switch and the address field
 * drive refresh, which enables the check button only for an address that parses as a URI and the
 * save button only while valid. check opens a TCP connection for at most one second and reports
 * the outcome. save asks for confirmation, writes both values back and leaves the page.
 */
#include "quorvel/module/payment/edc_bca/edc_bca_page.h"

#include "quorvel/module/payment/common/payment_roads.h"

#include "quorvel/constant/preference_key.h"
#include "quorvel/helper/preference/preferences.h"

#include "base/src/widget/base_app_bar.h"
#include "base/src/widget/base_bottom_bar.h"
#include "base/src/widget/base_dialogs.h"
#include "base/src/widget/base_overlays.h"
#include "base/src/widget/base_scaffold.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/base_widgets.h"
#include "platform/bloc/signal_await.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include <qcorotask.h>

namespace {

std::optional<QUrl> uriOf(const QString& address)
{
    // The address is given a scheme so host and port can be read from it: "terminal:9100" gives
    // host "terminal" and port 9100.
    const QUrl url(QStringLiteral("http://") + address, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

} // namespace

EdcBcaPage::EdcBcaPage(const router::RouteState&, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("edcBcaPage"));
    QString storedAddress;
    if (const auto stored = Preferences::getString(PreferenceKey::EDC_BCA_CONFIGURATION)) {
        // Parsed without exceptions: broken text gives a discarded value, which is not an object,
        // so the defaults (disabled, empty address) stay.
        const auto json = nlohmann::ordered_json::parse(stored->toStdString(), nullptr, false);
        if (json.is_object()) {
            m_enabled = json.value("enabled", false);
            // A missing or non-string address leaves the field empty instead of throwing.
            if (json.contains("address") && json["address"].is_string())
                storedAddress = QString::fromStdString(json["address"].get<std::string>());
        }
    }

    m_switch = new QCheckBox(i18n::tr("enabled"));
    m_switch->setObjectName(QStringLiteral("edcEnabled"));
    m_switch->setChecked(m_enabled);
    // The switch changes only m_enabled; nothing is stored until save.
    connect(m_switch, &QCheckBox::toggled, this, [this](bool on) {
        m_enabled = on;
        refresh();
    });

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(15, 15, 15, 15);
    column->addWidget(BaseTheme::label(
        i18n::tr("ip_address") + QStringLiteral(" [:") + i18n::tr("port") + QStringLiteral("]"), 13, 600));
    auto* row = new QHBoxLayout;
    m_address = new QLineEdit(storedAddress);
    m_address->setObjectName(QStringLiteral("edcAddress"));
    row->addWidget(payment_roads::fieldBox(m_address), 1);
    m_check = new QPushButton(i18n::tr("check").toUpper());
    m_check->setObjectName(QStringLiteral("edcCheck"));
    m_check->setFlat(true);
    row->addWidget(m_check);
    column->addLayout(row);
    column->addStretch(1);
    connect(m_address, &QLineEdit::textChanged, this, &EdcBcaPage::refresh);
    connect(m_check, &QPushButton::clicked, this, [this] {
        auto task = check();
        Q_UNUSED(task);
    });

    m_save = BaseWidgets::button(QStringLiteral("filled"), i18n::tr("save"), QStringLiteral("save"),
                                 QStringLiteral("edcSave"));
    m_save->setMinimumHeight(44);
    connect(m_save, &QPushButton::clicked, this, [this] {
        auto task = save();
        Q_UNUSED(task);
    });
    auto* bottom = new BaseBottomBar({m_save}, false);

    BaseScaffold::Options options;
    options.appBar = new BaseAppBar({.title = QStringLiteral("EDC BCA"), .trailings = {m_switch}});
    options.bodyBuilder = [content] { return content; };
    options.bottomNavigationBar = bottom;
    auto* scaffold = new BaseScaffold(std::move(options), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);
    refresh();
}

EdcBcaPage::~EdcBcaPage() = default;

void EdcBcaPage::setTerminalEnabled(bool on)
{
    m_switch->setChecked(on);
}

QString EdcBcaPage::address() const
{
    return m_address->text();
}

bool EdcBcaPage::readsAsUri(const QString& address)
{
    return uriOf(address).has_value();
}

bool EdcBcaPage::valid() const
{
    // A disabled terminal is always valid. An enabled one needs some address, not necessarily one
    // that reads as a URI.
    return !m_enabled || !address().isEmpty();
}

void EdcBcaPage::refresh()
{
    // check needs a readable host and port, while save needs only valid(), so an unreadable
    // address can still be saved.
    m_check->setEnabled(readsAsUri(address()));
    m_save->setEnabled(valid());
}

QCoro::Task<> EdcBcaPage::check()
{
    const std::optional<QUrl> uri = uriOf(address());
    if (!uri)
        co_return;
    const QString host = uri->host();
    // Without an explicit port, 80 is used: "terminal" connects to port 80, "terminal:9100" to
    // port 9100.
    const int port = uri->port(80);
    QPointer<EdcBcaPage> self(this);
    // The socket lives in the coroutine frame, so it stays alive across the wait even if the page
    // closes meanwhile.
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(host, quint16(port));
    // One second for the connection; nothing is sent on it.
    const bool connected
        = (co_await bloc::nextSignal(socket.get(), &QTcpSocket::connected, std::chrono::milliseconds(1000)))
              .has_value();
    if (connected) {
        QCoro::Task<> shown = BaseOverlays::success(QStringLiteral("Connected"));
        co_await std::move(shown);
        socket->close();
        co_return;
    }
    QString reason = socket->errorString();
    // A socket still connecting after the second, or an explicit timeout error, is reported as a
    // timeout naming host and port. Any other failure keeps the socket's own error text.
    if (socket->state() != QAbstractSocket::UnconnectedState || socket->error() == QAbstractSocket::SocketTimeoutError)
        reason = QStringLiteral("connection to %1:%2 timed out").arg(host).arg(port);
    // Drops the pending attempt so no late connection remains open.
    socket->abort();
    QCoro::Task<> shown = BaseOverlays::error(QStringLiteral("Error: ") + reason);
    co_await std::move(shown);
}

QCoro::Task<> EdcBcaPage::save()
{
    // Guard for direct callers; the button is already disabled while invalid.
    if (!valid())
        co_return;
    QPointer<EdcBcaPage> self(this);
    QCoro::Task<bool> asked = BaseDialogs::ask(i18n::tr("are_you_sure_want_to_save_this_data"));
    const bool yes = co_await std::move(asked);
    // Nothing is written if the cashier declines or the page closed while the dialog was open.
    if (!yes || !self)
        co_return;
    nlohmann::ordered_json json;
    json["enabled"] = m_enabled;
    json["address"] = address().toStdString();
    Preferences::setString(PreferenceKey::EDC_BCA_CONFIGURATION, QString::fromStdString(json.dump()));
    QCoro::Task<> shown = BaseOverlays::success(i18n::tr("data_has_been_successfully_saved"));
    co_await std::move(shown);
    // Leaves the page only after the success overlay has finished, and only if the page still
    // exists.
    if (self)
        router::Router::popFrom(self);
}
