/*
 * Builds the page for a location no route matches: a column holding an icon, a translated title,
 * the asked-for location and a home button. Equal stretches above and below keep this content
 * vertically centred. The button looks up the nearest router only when clicked and sends it to the
 * home path.
 */
#include "quorvel/module/shell/unknown_path/unknown_path_page.h"

#include "quorvel/constant/route_paths.h"

#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/base_widgets.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

UnknownPathPage::UnknownPathPage(const router::RouteState& state, QWidget* parent) : QWidget(parent)
{
    // Kept from the router's own error page: callers and tests know an unmatched location by it.
    setObjectName(QStringLiteral("routerError"));
    setProperty("kit", QStringLiteral("page"));
    // WA_StyledBackground is what lets a plain QWidget subclass paint a style-sheet background.
    setAttribute(Qt::WA_StyledBackground);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(10);
    column->addStretch(1);

    auto* icon = new NamedIconView(
        QStringLiteral("link_off"), [] { return AppColors::onSurfaceVariant(); }, 64);
    icon->setObjectName(QStringLiteral("unknownPathIcon"));
    column->addWidget(icon, 0, Qt::AlignHCenter);

    QLabel* title = BaseTheme::label(i18n::tr(QStringLiteral("page_not_found")), 20, 700);
    title->setObjectName(QStringLiteral("unknownPathTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    column->addWidget(title);

    // The location may come from outside (a link, a stored path): shown as it stands, never as markup.
    QLabel* location = BaseTheme::label(state.location, 14, 400, QStringLiteral("variant"));
    location->setObjectName(QStringLiteral("unknownPathLocation"));
    location->setTextFormat(Qt::PlainText);
    location->setAlignment(Qt::AlignCenter);
    location->setWordWrap(true);
    // The location can be selected and copied with the mouse, but it cannot be edited.
    location->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(location);

    column->addSpacing(10);
    m_home = BaseWidgets::button(QStringLiteral("filled"), i18n::tr(QStringLiteral("home")), QStringLiteral("home"),
                                 QStringLiteral("unknownPathHome"));
    m_home->setDefault(true);
    connect(m_home, &QPushButton::clicked, this, [this] {
        // The router is looked up at click time because at construction the page may have no
        // parent yet. With no router above the page, the click does nothing.
        if (router::Router* router = router::Router::of(this))
            router->go(routes::shell::home);
    });
    column->addWidget(m_home, 0, Qt::AlignHCenter);
    column->addStretch(1);
}
