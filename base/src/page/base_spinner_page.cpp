/*
 * Builds the pick-one page. The constructor sets up an app bar whose search field calls refresh()
 * on every change, and a scaffold whose body builder creates the scroll area and the list layout
 * that refresh() fills. refresh() rebuilds the whole list from filteredItems() each time. It uses
 * the caller's widgets when given, or else default buttons that close the page with their entry.
 */
#include "base/src/page/base_spinner_page.h"

#include "base/src/widget/base_app_bar.h"

#include "platform/router/router.h"

#include <QFrame>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The default separator, used when no builder is given: a one-pixel frame tagged kit=divider.
QWidget* divider()
{
    auto* line = new QFrame;
    line->setProperty("kit", QStringLiteral("divider"));
    line->setFixedHeight(1);
    return line;
}

} // namespace

BaseSpinnerPage::BaseSpinnerPage(const QString& title, const SpinnerItems& items, ItemBuilder customItemWidget,
                                 SeparatorBuilder separatorWidget, std::optional<QMargins> padding, QWidget* parent)
    : QWidget(parent), m_items(items), m_customItemWidget(std::move(customItemWidget)),
      m_separatorWidget(std::move(separatorWidget)), m_search(new TextController(this))
{
    setObjectName(QStringLiteral("spinnerPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    BaseAppBar::Options bar;
    bar.title = title;
    bar.searchOption = SearchOption{m_search, [this](const QString&) { refresh(); }};

    BaseScaffold::Options options;
    options.appBar = new BaseAppBar(bar);
    // This builder sets m_list and m_listLayout, so refresh() has somewhere to draw only once the
    // scaffold has run it.
    options.bodyBuilder = [this, padding] {
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("list"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        m_list = new QWidget;
        m_list->setProperty("kit", QStringLiteral("scrollBody"));
        m_listLayout = new QVBoxLayout(m_list);
        m_listLayout->setContentsMargins(padding.value_or(QMargins()));
        m_listLayout->setSpacing(0);
        scroll->setWidget(m_list);
        return scroll;
    };
    column->addWidget(new BaseScaffold(options));
    // Draws the first list; if the body builder has not run yet, refresh() returns at once.
    refresh();
}

SpinnerItems BaseSpinnerPage::filter(const SpinnerItems& items, const QString& search)
{
    // Both sides are lowered, so matching ignores case. An empty search matches every non-null
    // entry; "ab" keeps "Cab" and "ABC" and drops null pointers.
    const QString needle = search.toLower();
    SpinnerItems shown;
    for (const SpinnerItemPtr& item : items) {
        if (item && item->title.toLower().contains(needle))
            shown.append(item);
    }
    return shown;
}

SpinnerItems BaseSpinnerPage::filteredItems() const
{
    return filter(m_items, m_search->text());
}

void BaseSpinnerPage::refresh()
{
    if (!m_listLayout)
        return;
    // Takes every item, the stretch included. Widgets are hidden at once because deleteLater frees
    // them only when control returns to the event loop.
    while (QLayoutItem* item = m_listLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const SpinnerItems shown = filteredItems();
    for (int i = 0; i < shown.size(); ++i) {
        // Separators go only between entries: three shown give row, separator, row, separator,
        // row.
        if (i > 0)
            m_listLayout->addWidget(m_separatorWidget ? m_separatorWidget() : divider());
        const SpinnerItemPtr& item = shown[i];
        // A custom widget replaces the default row whole and no click handler is attached, so
        // closing the page is up to that widget.
        if (m_customItemWidget) {
            m_listLayout->addWidget(m_customItemWidget(item));
            continue;
        }
        auto* row = new QPushButton(item->title);
        row->setObjectName(QStringLiteral("row"));
        row->setProperty("kit", QStringLiteral("row"));
        row->setProperty("selected", item->selected);
        row->setCursor(Qt::PointingHandCursor);
        // The closure holds the shared pointer, so the page closes with the entry itself as its
        // result.
        connect(row, &QPushButton::clicked, this, [this, item] { router::Router::popFrom(this, item); });
        m_listLayout->addWidget(row);
    }
    // Keeps the rows at the top when they are shorter than the view.
    m_listLayout->addStretch(1);
}
