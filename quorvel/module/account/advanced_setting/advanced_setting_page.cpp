/*
 * Builds the advanced-settings screen inside an account_form frame and carries out its entries. On
 * first show, a zero-delay timer checks for the old database file, stores the result in
 * m_oldDatabase and asks the scaffold to rebuild; buildBody reads that flag to decide on the
 * send-old-database tile. Resynchronising counts the SyncQueue entries, confirms with a message
 * naming that count, then clears Realms and routes to synchronisation. The customer-display switch
 * writes a preference and hides external displays when switched on.
 */
#include "quorvel/module/account/advanced_setting/advanced_setting_page.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/module/account/widget/account_form.h"
#include "quorvel/module/account/widget/setting_tile.h"

#include "quorvel/helper/device/file_sharer.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/peripheral/external_displays.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas_sync.h"

#include "base/src/widget/base_dialogs.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

AdvancedSettingPage::AdvancedSettingPage(const router::RouteState&, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("advancedSettingPage"));
    // The body is passed as a callback rather than a widget, and showEvent later calls
    // m_scaffold->rebuild() after updating m_oldDatabase, which buildBody reads.
    m_scaffold
        = account_form::frame(this, {.title = i18n::tr("advanced_setting"), .body = [this] { return buildBody(); }});
}

AdvancedSettingPage::~AdvancedSettingPage() = default;

// A fixed file name in the app-data directory, separate from Realms::path(); it serves both the
// existence check and the sending.
QString AdvancedSettingPage::oldDatabasePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/quorv_database.realm");
}

void AdvancedSettingPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // m_checked is never reset, so only the first show of this page object checks the disk; later
    // shows skip it.
    if (m_checked)
        return;
    m_checked = true;
    // Looked for once per opening, after the first frame.
    QTimer::singleShot(0, this, [this] {
        m_oldDatabase = QFileInfo::exists(oldDatabasePath());
        m_scaffold->rebuild();
    });
}

QWidget* AdvancedSettingPage::buildBody()
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* resync = new SettingTile(QStringLiteral("sync"), i18n::tr("resynchronize_data"));
    resync->setObjectName(QStringLiteral("resynchronizeData"));
    connect(resync, &QAbstractButton::clicked, this, &AdvancedSettingPage::resynchronize);
    column->addWidget(resync);

    auto* display = new SettingTile(QStringLiteral("screen_share"), i18n::tr("disable_customer_display"));
    display->setObjectName(QStringLiteral("disableCustomerDisplay"));
    auto* toggle = new SettingSwitch;
    toggle->setObjectName(QStringLiteral("disableCustomerDisplaySwitch"));
    // A missing preference reads as false, both through the default argument and through value_or.
    toggle->setChecked(Preferences::getBool(PreferenceKey::DISABLE_CUSTOMER_DISPLAY, false).value_or(false));
    // The coroutine starts running when called, so the preference is written at once; its task is
    // not awaited here.
    connect(toggle, &QAbstractButton::toggled, this, [this](bool on) {
        auto task = setCustomerDisplayDisabled(on);
        Q_UNUSED(task);
    });
    display->setTrailing(toggle);
    // A tap anywhere on the tile flips the switch, which emits toggled, so both paths reach the
    // same handler.
    connect(display, &QAbstractButton::clicked, toggle, &QAbstractButton::toggle);
    column->addWidget(display);

    auto* send = new SettingTile(QStringLiteral("send"), i18n::tr("send_database"));
    send->setObjectName(QStringLiteral("sendDatabase"));
    connect(send, &QAbstractButton::clicked, this, &AdvancedSettingPage::sendDatabase);
    column->addWidget(send);

    // The first build always lacks this tile; it appears only after the deferred check in
    // showEvent has found the file and rebuilt the body.
    if (m_oldDatabase) {
        auto* old = new SettingTile(QStringLiteral("send"), i18n::tr("send_old_database"));
        old->setObjectName(QStringLiteral("sendOldDatabase"));
        connect(old, &QAbstractButton::clicked, this, &AdvancedSettingPage::sendOldDatabase);
        column->addWidget(old);
    }

    // Offered only when an outlet is selected and its role group equals "Owner" exactly
    // (case-sensitive).
    if (Privates::hasCurrentOutlet() && Privates::currentOutlet().roleGroup == QStringLiteral("Owner")) {
        auto* remove
            = new SettingTile(QStringLiteral("delete"), i18n::tr("delete_my_merchant_data"), SettingTile::Tone::error);
        remove->setObjectName(QStringLiteral("deleteMerchant"));
        connect(remove, &QAbstractButton::clicked, this, [this] {
            if (auto* router = router::Router::of(this))
                router->pushRoute(routes::account::deleteMerchant);
        });
        column->addWidget(remove);
    }
    return body;
}

void AdvancedSettingPage::resynchronize()
{
    // The dialog outlives this call; the guarded pointer makes the confirm callback do nothing if
    // the page has been closed meanwhile.
    QPointer<AdvancedSettingPage> self(this);
    const auto clear = [self] {
        if (self)
            self->clearAndSynchronize();
    };
    // Clearing takes the sync queue with it: uploads that have not reached the server yet would
    // be lost. The user is told how many before anything is deleted.
    const qint64 pending = Realms::get().count<SyncQueue>();
    // Example: with 3 queued uploads, the message carries "3" and the resynchronize_anyway button;
    // with 0 the plain message is shown.
    if (pending > 0) {
        auto task
            = BaseDialogs::confirmation(clear, i18n::tr("resynchronize_data_title"),
                                        i18n::tr("resynchronize_pending_data_message", {QString::number(pending)}),
                                        i18n::tr("resynchronize_anyway"));
        Q_UNUSED(task);
        return;
    }
    auto task = BaseDialogs::confirmation(clear, i18n::tr("resynchronize_data_title"),
                                          i18n::tr("resynchronize_data_message"));
    Q_UNUSED(task);
}

void AdvancedSettingPage::clearAndSynchronize()
{
    // Data is cleared before navigating so synchronisation starts from empty local data.
    Realms::clear();
    if (auto* router = router::Router::of(this))
        router->go(routes::account::synchronization);
}

QCoro::Task<void> AdvancedSettingPage::setCustomerDisplayDisabled(bool disabled)
{
    // The switch itself shows the new value: nothing else on the page depends on it.
    Preferences::setBool(PreferenceKey::DISABLE_CUSTOMER_DISPLAY, disabled);
    // Switching the display back on only stores the preference; nothing is shown again here.
    if (disabled) {
        QCoro::Task<void> hide = ExternalDisplays::hide();
        co_await std::move(hide);
    }
}

void AdvancedSettingPage::sendDatabase()
{
    auto task = FileSharer::instance().share(Realms::path(), i18n::tr("send_database"));
    Q_UNUSED(task);
}

void AdvancedSettingPage::sendOldDatabase()
{
    auto task = FileSharer::instance().share(oldDatabasePath(), i18n::tr("send_old_database"));
    Q_UNUSED(task);
}
