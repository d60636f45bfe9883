/*
 * Builds the account and settings screen and runs its actions. The constructor registers the
 * screen's controller and connects theme and locale changes to rebuild(). buildDesktop and
 * buildMobile both wrap buildBody in a scaffold; only the desktop one adds an app bar. buildBody
 * creates tiles through entry(), which either pushes a route or leaves the click to a handler
 * connected here. The menu and sync actions run as coroutines that are started and not awaited.
 * They check a QPointer after each suspension and end with redraw(), which queues the rebuild that
 * shows the new stored values.
 */
#include "quorvel/module/account/account/account_page.h"

#include "quorvel/module/account/account/account_bloc.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/module/account/widget/account_form.h"
#include "quorvel/module/account/widget/setting_tile.h"
#include "quorvel/module/shell/theme/main_bloc.h"

#include "quorvel/api/client/connection_manager.h"
#include "quorvel/constant/enums.h"
#include "quorvel/helper/device/generals.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/helper/preference/app_settings.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas_sync.h"
#include "quorvel/service/background_service.h"

#include "base/src/constant/base_enums.h"
#include "base/src/storage/base_preferences.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_app_bar.h"
#include "base/src/widget/base_dialogs.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_popup_menus.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/css_color.h"
#include "base/src/widget/global_loader.h"
#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

// The stored theme choice, read as 0 when absent. chooseTheme offers 0 for system, 1 for light and
// 2 for dark, and buildBody reads it the same way.
int themeMode()
{
    return int(BasePreferences::getInstance().getInt(QString::fromLatin1(RawPreferenceKey::THEME_MODE)).value_or(0));
}

// The round picture of the header: a person on the primary container colour.
class Avatar : public QWidget {
public:
    // The fixed 160 px square is what the paint geometry below assumes.
    Avatar() { setFixedSize(160, 160); }

protected:
    // The circle is inset by 1.5 px so the 3 px pen stays inside the widget. The 100 px icon drawn
    // at 30,30 leaves 30 px on each side, which centres it.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF circle = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        p.setBrush(AppColors::primaryContainer());
        p.setPen(QPen(AppColors::onPrimaryContainer(), 3));
        p.drawEllipse(circle);
        p.drawPixmap(30, 30, BaseIcons::named(QStringLiteral("person"), AppColors::onPrimaryContainer(), 100));
    }
};

// Section headings are bold 16-point labels with an object name to find them by.
QLabel* headingAccount(const QString& text, const QString& name)
{
    QLabel* label = BaseTheme::label(text, 16, 700);
    label->setObjectName(name);
    return label;
}

} // namespace

// The page is built from scratch whenever the theme or the language changes, so every colour and
// translated string is read again in buildBody.
AccountPage::AccountPage(const router::RouteState&, QWidget* parent) : Page(parent)
{
    setObjectName(QStringLiteral("accountPage"));
    bloc::controller<AccountBloc>(); // the screen builds under its controller, whose state never changes
    setProperty("kit", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, [this] { rebuild(); });
    connect(&i18n::Translator::instance(), &i18n::Translator::localeChanged, this, [this] { rebuild(); });
    // The stored values may have been changed by another part of the application.
    QTimer::singleShot(0, this, [] { BasePreferences::getInstance().reload(); });
}

AccountPage::~AccountPage() = default;

// The body is produced by a builder so the scaffold creates it when it needs it. The desktop
// layout adds an app bar titled with the translated page name.
QWidget* AccountPage::buildDesktop()
{
    BaseAppBar::Options bar;
    bar.title = i18n::tr("account");
    BaseScaffold::Options options;
    options.appBar = new BaseAppBar(bar);
    options.bodyBuilder = [this] { return account_form::scrolling(buildBody(), 15); };
    return new BaseScaffold(options);
}

// Same body as desktop, without an app bar.
QWidget* AccountPage::buildMobile()
{
    BaseScaffold::Options options;
    options.bodyBuilder = [this] { return account_form::scrolling(buildBody(), 15); };
    return new BaseScaffold(options);
}

// The rebuild is queued with the page as context, so it runs after the current handler returns and
// is dropped if the page is destroyed first.
void AccountPage::redraw()
{
    QTimer::singleShot(0, this, [this] { rebuild(); });
}

// With a route, a click pushes it on the nearest router, and nothing happens when no router is
// found. With an empty route the caller connects its own click handler.
SettingTile* AccountPage::entry(const QString& icon, const QString& title, const QString& objectName,
                                const QString& route)
{
    auto* tile = new SettingTile(icon, title);
    tile->setObjectName(objectName);
    if (!route.isEmpty())
        connect(tile, &QAbstractButton::clicked, this, [this, route] {
            if (auto* router = router::Router::of(this))
                router->pushRoute(route);
        });
    return tile;
}

// The body is a column of three parts: the header with avatar, name and email, the "setting"
// section and the "help" section. Every value is read at build time, so a change only shows after
// a rebuild.
QWidget* AccountPage::buildBody()
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 5, 0, 5);
    column->setSpacing(10);

    column->addWidget(new Avatar, 0, Qt::AlignHCenter);
    QLabel* name = BaseTheme::label(Formats::spell(Preferences::getString(PreferenceKey::USERNAME)), 20, 700);
    name->setObjectName(QStringLiteral("userName"));
    name->setAlignment(Qt::AlignCenter);
    column->addWidget(name);
    QLabel* email = BaseTheme::label(Formats::spell(Preferences::getString(PreferenceKey::EMAIL)), 16);
    email->setObjectName(QStringLiteral("email"));
    email->setAlignment(Qt::AlignCenter);
    column->addWidget(email);
    column->addSpacing(10);

    column->addWidget(headingAccount(i18n::tr("setting"), QStringLiteral("settingHeading")));
    column->addWidget(entry(QStringLiteral("password"), i18n::tr("change_password"), QStringLiteral("changePassword"),
                            routes::account::changePassword));
    SettingTile* language
        = entry(QStringLiteral("language"), i18n::tr("change_language"), QStringLiteral("language"), {});
    // The subtitle is English when the translated "locale" string maps to ENGLISH, and Bahasa
    // otherwise.
    language->setSubtitle(Languages::valueOf(i18n::tr("locale")) == Language::ENGLISH ? QStringLiteral("English")
                                                                                      : QStringLiteral("Bahasa"));
    // The returned task is kept only long enough to start the coroutine; chooseLanguage guards
    // itself against the page going away.
    connect(language, &QAbstractButton::clicked, this, [this, language] {
        auto task = chooseLanguage(language);
        Q_UNUSED(task);
    });
    column->addWidget(language);
    const int mode = themeMode();
    // The icon is the theme on screen, which under "system" is the desktop's; the page is built
    // again when that changes.
    SettingTile* theme = entry(AppColors::darkMode() ? QStringLiteral("dark_mode") : QStringLiteral("light_mode"),
                               i18n::tr("theme_mode"), QStringLiteral("theme"), {});
    // 1 shows "light", 2 shows "dark", and anything else, including the default 0, shows "system".
    theme->setSubtitle(i18n::tr(mode == 1 ? "light" : mode == 2 ? "dark" : "system"));
    connect(theme, &QAbstractButton::clicked, this, [this, theme] {
        auto task = chooseTheme(theme);
        Q_UNUSED(task);
    });
    column->addWidget(theme);
    column->addWidget(entry(QStringLiteral("print"), i18n::tr("printer"), QStringLiteral("printers"),
                            routes::device_setup::printers));
    column->addWidget(entry(QStringLiteral("monitor"), i18n::tr("order_fulfillment_display"),
                            QStringLiteral("orderFulfillmentDisplays"), routes::device_setup::fulfillmentDisplays));
    column->addWidget(entry(QStringLiteral("credit_card"), QStringLiteral("EDC BCA"), QStringLiteral("cardTerminal"),
                            routes::payment::cardTerminal));
    // The web-order code entry appears only when an outlet is current and its code is present and
    // non-empty.
    if (Privates::hasCurrentOutlet() && !Privates::currentOutlet().code.value_or(QString()).isEmpty())
        column->addWidget(entry(QStringLiteral("qr_code"), i18n::tr("print_web_order_code"),
                                QStringLiteral("printWebOrderCode"), routes::sale::printSelfServiceQrCode));
    column->addWidget(entry(QStringLiteral("settings"), i18n::tr("advanced_setting"), QStringLiteral("advancedSetting"),
                            routes::account::advancedSettings));
    column->addSpacing(10);

    column->addWidget(headingAccount(i18n::tr("help"), QStringLiteral("helpHeading")));
    SettingTile* sync
        = entry(QStringLiteral("cloud"), i18n::tr("last_synchronization"), QStringLiteral("synchronization"), {});
    // Empty when no synchronization time has been stored.
    sync->setSubtitle(Preferences::getString(PreferenceKey::LAST_SYNC).value_or(QString()));
    auto* syncNow = new QPushButton(QStringLiteral("sync now"));
    syncNow->setObjectName(QStringLiteral("syncNow"));
    syncNow->setCursor(Qt::PointingHandCursor);
    syncNow->setFlat(true);
    syncNow->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: 700; font-size: 12px; border: none; "
                                          "background: transparent; padding: 0; }")
                               .arg(cssColor(AppColors::warning())));
    // The button sits beside the subtitle, whose value syncNow refreshes by asking for a redraw
    // when it finishes.
    connect(syncNow, &QPushButton::clicked, this, [this] {
        auto task = this->syncNow();
        Q_UNUSED(task);
    });
    sync->addBesideSubtitle(syncNow);
    auto* history = new QPushButton;
    history->setObjectName(QStringLiteral("history"));
    history->setProperty("kit", QStringLiteral("icon"));
    history->setCursor(Qt::PointingHandCursor);
    history->setFixedSize(40, 40);
    history->setIcon(BaseIcons::namedIcon(QStringLiteral("history"), AppColors::onSurface(), 24));
    // The trailing history button opens the synchronization history.
    connect(history, &QPushButton::clicked, this, [this] {
        if (auto* router = router::Router::of(this))
            router->pushRoute(routes::account::synchronizationHistories);
    });
    sync->setTrailing(history);
    column->addWidget(sync);

    SettingTile* backOffice
        = entry(QStringLiteral("open_in_browser"), i18n::tr("back_office"), QStringLiteral("backOffice"), {});
    // Unlike the routed tiles, the back office opens in the browser through openBackOffice.
    connect(backOffice, &QAbstractButton::clicked, this, &AccountPage::openBackOffice);
    column->addWidget(backOffice);
    SettingTile* about = entry(QStringLiteral("info"), i18n::tr("about_us"), QStringLiteral("aboutUs"), {});
    connect(about, &QAbstractButton::clicked, this, [] {
        auto task = Generals::launchUrl(AppSettings::aboutUsLink());
        Q_UNUSED(task);
    });
    column->addWidget(about);
    // The version number is shown as a trailing label in the primary colour instead of a subtitle.
    SettingTile* version = entry(QStringLiteral("verified"), i18n::tr("version"), QStringLiteral("version"), {});
    QLabel* versionText = BaseTheme::label(Generals::appVersion(), 14, 700);
    versionText->setObjectName(QStringLiteral("versionName"));
    versionText->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(cssColor(AppColors::primary())));
    version->setTrailing(versionText);
    column->addWidget(version);
    // Sign-out uses the error tone and has its own handler, which asks for confirmation first.
    auto* signOut = new SettingTile(QStringLiteral("logout"), i18n::tr("sign_out"), SettingTile::Tone::error);
    signOut->setObjectName(QStringLiteral("signOut"));
    connect(signOut, &QAbstractButton::clicked, this, &AccountPage::signOut);
    column->addWidget(signOut);
    return body;
}

// The menu preselects the current language. A dismissed menu, or a page destroyed while the menu
// was open, ends here without any change.
QCoro::Task<void> AccountPage::chooseLanguage(QWidget* anchor)
{
    QPointer<AccountPage> self(this);
    const Language current = Languages::valueOf(i18n::tr("locale"));
    QCoro::Task<std::optional<QVariant>> menu
        = BasePopupMenus::show(this,
                               {{QVariant(code(Language::BAHASA)), QStringLiteral("Bahasa")},
                                {QVariant(code(Language::ENGLISH)), QStringLiteral("English")}},
                               anchor, QVariant(code(current)));
    const std::optional<QVariant> chosen = co_await std::move(menu);
    if (!chosen || !self)
        co_return;
    QCoro::Task<void> change = Generals::changeLanguage(chosen->toString());
    co_await std::move(change);
}

// The menu values are the same 0/1/2 codes that themeMode reads. After the main controller
// receives the choice, redraw refreshes this page's theme subtitle and icon.
QCoro::Task<void> AccountPage::chooseTheme(QWidget* anchor)
{
    QPointer<AccountPage> self(this);
    QCoro::Task<std::optional<QVariant>> menu = BasePopupMenus::show(
        this, {{QVariant(0), i18n::tr("system")}, {QVariant(1), i18n::tr("light")}, {QVariant(2), i18n::tr("dark")}},
        anchor, QVariant(themeMode()));
    const std::optional<QVariant> chosen = co_await std::move(menu);
    if (!chosen || !self)
        co_return;
    bloc::controller<MainBloc>().add(MainThemeChanged{chosen->toInt()});
    self->redraw();
}

// The global loader is shown for the life of the Hold, which ends with the coroutine. The version
// check runs before the upload of pending data, and the redraw refreshes the last-sync subtitle
// only if the page still exists.
QCoro::Task<void> AccountPage::syncNow()
{
    QPointer<AccountPage> self(this);
    GlobalLoader::Hold loader;
    loader.show();
    api::BackgroundService& service = api::BackgroundService::getInstance();
    QCoro::Task<void> check = service.checkVersion();
    co_await std::move(check);
    QCoro::Task<void> upload = service.sendPendingData();
    co_await std::move(upload);
    if (self)
        self->redraw();
}

QUrl AccountPage::backOfficeLink(const QString& email, qint64 uniqueId, bool backup)
{
    const QString t = QString::number(uniqueId);
    const QString cd = Generals::sha256(AppSettings::backOfficeSharedText() + email + t);
    QUrl link(AppSettings::backOfficeWebEndpoint(backup) + QStringLiteral("/ctl.ctl"));
    const auto encoded = [](const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
    link.setQuery(QStringLiteral("EVENT=") + encoded(QStringLiteral("AUTO_SIGN_IN")) + QStringLiteral("&CD=")
                      + encoded(cd) + QStringLiteral("&T=") + encoded(t) + QStringLiteral("&EMAIL=") + encoded(email),
                  QUrl::StrictMode);
    return link;
}

// The email is empty when none is stored. The backup flag of the connection manager picks the
// matching back-office endpoint, and the link is handed over fully encoded.
void AccountPage::openBackOffice()
{
    const QString email = Preferences::getString(PreferenceKey::EMAIL).value_or(QString());
    const QUrl link
        = backOfficeLink(email, Privates::uniqueId(), api::ConnectionManager::getInstance().isUsingBackup());
    auto task = Generals::launchUrl(link.toString(QUrl::FullyEncoded));
    Q_UNUSED(task);
}

// Both dialogs run the same sign-out when confirmed; only the wording differs.
void AccountPage::signOut()
{
    const auto proceed = [] {
        auto task = Privates::signOut();
        Q_UNUSED(task);
    };
    // Entries still waiting for their upload stay on the device; the user is warned first.
    if (Realms::get().count<SyncQueue>() == 0) {
        // With no queued uploads, a plain are-you-sure confirmation is shown.
        auto task = BaseDialogs::confirmation(proceed, i18n::tr("sign_out"), i18n::tr("are_you_sure_want_to_sign_out"));
        Q_UNUSED(task);
    } else {
        // With queued uploads, the pending-data title and message are shown, with a "sign out
        // anyway" confirm label.
        auto task = BaseDialogs::confirmation(proceed, i18n::tr("sign_out_pending_data_title"),
                                              i18n::tr("sign_out_pending_data_message"), i18n::tr("sign_out_anyway"));
        Q_UNUSED(task);
    }
}
