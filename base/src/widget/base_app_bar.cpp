#include "base/src/widget/base_app_bar.h"

#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_theme.h"

#include "base/src/theme/app_colors.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

BaseAppBar::BaseAppBar(Options options, QWidget* parent)
    : RoundedBox(options.backgroundColor ? options.backgroundColor
                                         : ColorRole([] { return AppColors::surfaceContainerLowest(); }),
                 options.borderColor ? options.borderColor : ColorRole([] { return AppColors::outline(); }), 0,
                 RoundedBox::bottom, parent),
      m_options(std::move(options))
{
    setObjectName(QStringLiteral("appBar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* toolbar = new QWidget(this);
    toolbar->setFixedHeight(toolbarHeight);
    auto* row = new QHBoxLayout(toolbar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_back = new QPushButton(toolbar);
    m_back->setObjectName(QStringLiteral("back"));
    m_back->setProperty("kit", QStringLiteral("icon"));
    m_back->setIconSize(QSize(24, 24));
    m_back->setFixedSize(56, 56);
    m_back->setCursor(Qt::PointingHandCursor);
    connect(m_back, &QPushButton::clicked, this, [this] {
        if (!router::Router::popFrom(this) && m_options.close)
            m_options.close();
    });
    row->addWidget(m_back);
    if (m_options.leading) {
        m_options.leading->setParent(toolbar);
        row->addWidget(m_options.leading);
    }
    m_spacer = new QWidget(toolbar);
    m_spacer->setFixedWidth(15);
    row->addWidget(m_spacer);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addStretch(1);
    QLabel* title = BaseTheme::label(m_options.title, 16, 700);
    title->setFont(BaseTheme::font(16, 700, QStringLiteral("Manrope")));
    title->setObjectName(QStringLiteral("title"));
    m_title = title;
    titles->addWidget(title);
    if (m_options.description && !m_options.description->isEmpty()) {
        QLabel* description = BaseTheme::label(*m_options.description, 12, 500);
        description->setObjectName(QStringLiteral("description"));
        titles->addWidget(description);
    }
    titles->addStretch(1);
    row->addLayout(titles, 1);
    const bool behindIcon = m_options.searchOption && m_options.searchBehindIcon;
    if (behindIcon) {
        auto* open = new QPushButton(toolbar);
        open->setObjectName(QStringLiteral("openSearch"));
        open->setProperty("kit", QStringLiteral("icon"));
        open->setIconSize(QSize(24, 24));
        open->setFixedSize(40, 40);
        open->setCursor(Qt::PointingHandCursor);
        open->setToolTip(i18n::tr("search"));
        connect(open, &QPushButton::clicked, this, [this] { setSearchMode(true); });
        const auto paint = [this, open] {
            const QColor ink = m_options.foregroundColor ? m_options.foregroundColor() : AppColors::onSurface();
            open->setIcon(BaseIcons::icon(BaseIcon::search, ink, 24));
        };
        paint();
        connect(&BaseTheme::instance(), &BaseTheme::changed, open, paint);
        row->addWidget(open, 0, Qt::AlignVCenter);
    }
    for (QWidget* trailing : m_options.trailings)
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    if (!m_options.trailings.isEmpty() || behindIcon)
        row->addSpacing(15);

    if (behindIcon) {
        m_modes = new QStackedWidget(this);
        m_modes->setObjectName(QStringLiteral("searchModes"));
        m_modes->setFixedHeight(toolbarHeight);
        m_modes->addWidget(toolbar);
        auto* searchRow = new QWidget;
        auto* searchLayout = new QVBoxLayout(searchRow);
        searchLayout->setContentsMargins(15, 6, 15, 6);
        searchLayout->addWidget(buildSearchBox(searchRow, toolbarHeight - 12));
        m_modes->addWidget(searchRow);
        column->addWidget(m_modes);
    } else {
        column->addWidget(toolbar);
    }

    if (m_options.bottom) {
        column->addWidget(m_options.bottom);
    } else if (m_options.searchOption && !behindIcon) {
        auto* holder = new QWidget(this);
        auto* holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(15, 0, 15, 10);
        holderLayout->addWidget(buildSearchBox(holder, 50));
        column->addWidget(holder);
    }
    setFixedHeight(preferredHeight());
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, &BaseAppBar::updateLeading);
    updateLeading();
}

QWidget* BaseAppBar::buildSearchBox(QWidget* parent, int height)
{
    auto* box
        = new RoundedBox(m_options.backgroundColor ? m_options.backgroundColor
                                                   : ColorRole([] { return AppColors::surfaceContainerLowest(); }),
                         m_options.borderColor ? m_options.borderColor : ColorRole([] { return AppColors::outline(); }),
                         15, RoundedBox::all, parent);
    box->setObjectName(QStringLiteral("searchBox"));
    box->setFixedHeight(height);
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(15, 0, m_modes ? 5 : 15, 0);
    boxRow->setSpacing(10);
    boxRow->addWidget(new IconView(
        BaseIcon::search, [] { return AppColors::onSurfaceVariant(); }, 20));
    m_search = new QLineEdit(box);
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setFrame(false);
    m_search->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    m_search->setPlaceholderText(i18n::tr("search") + QStringLiteral("..."));
    SearchOption option = *m_options.searchOption;
    if (option.controller)
        m_search->setText(option.controller->text());
    connect(m_search, &QLineEdit::textEdited, this, [option](const QString& text) {
        if (option.controller)
            option.controller->setText(text);
        if (option.onChanged)
            option.onChanged(text);
    });
    boxRow->addWidget(m_search, 1);
    if (m_modes) {
        auto* close = new QPushButton(box);
        close->setObjectName(QStringLiteral("closeSearch"));
        close->setProperty("kit", QStringLiteral("icon"));
        close->setFixedSize(36, 36);
        close->setIconSize(QSize(20, 20));
        close->setCursor(Qt::PointingHandCursor);
        const auto paint = [close] {
            close->setIcon(BaseIcons::namedIcon(QStringLiteral("close"), AppColors::onSurfaceVariant(), 20));
        };
        paint();
        connect(&BaseTheme::instance(), &BaseTheme::changed, close, paint);
        connect(close, &QPushButton::clicked, this, [this] { setSearchMode(false); });
        boxRow->addWidget(close);
    }
    return box;
}

bool BaseAppBar::inSearchMode() const
{
    return m_modes && m_modes->currentIndex() == 1;
}

void BaseAppBar::setSearchMode(bool on)
{
    if (!m_modes || inSearchMode() == on)
        return;
    if (on) {
        m_modes->setCurrentIndex(1);
        m_search->setFocus();
        return;
    }
    if (!m_search->text().isEmpty()) {
        m_search->clear();
        const SearchOption& option = *m_options.searchOption;
        if (option.controller)
            option.controller->setText(QString());
        if (option.onChanged)
            option.onChanged(QString());
    }
    m_modes->setCurrentIndex(0);
}

int BaseAppBar::preferredHeight() const
{
    if (m_options.bottom)
        return toolbarHeight + m_options.bottom->sizeHint().height();
    if (m_options.searchOption && !m_options.searchBehindIcon)
        return toolbarHeight + 60;
    return toolbarHeight;
}

bool BaseAppBar::showsBackButton() const
{
    return !m_back->isHidden();
}

void BaseAppBar::showEvent(QShowEvent* event)
{
    // The page may have been built before it was pushed: look again once it is on screen, and
    // whenever its navigator changes.
    if (router::Navigator* nav = router::Navigator::of(this); nav && m_watched != nav) {
        m_watched = nav;
        connect(nav, &router::Navigator::stackChanged, this, &BaseAppBar::updateLeading);
    }
    updateLeading();
    RoundedBox::showEvent(event);
}

void BaseAppBar::updateLeading()
{
    const bool back = router::Router::canPopFrom(this) || m_options.close;
    m_back->setIcon(BaseIcons::icon(
        BaseIcon::back, m_options.foregroundColor ? m_options.foregroundColor() : AppColors::onSurface(), 24));
    m_back->setVisible(back);
    if (m_options.foregroundColor)
        m_title->setStyleSheet(QStringLiteral("color: %1;").arg(m_options.foregroundColor().name(QColor::HexArgb)));
    if (m_options.leading)
        m_options.leading->setVisible(!back);
    m_spacer->setVisible(!back && !m_options.leading);
}
