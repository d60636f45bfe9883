/*
 * Builds a multi-select page: an app bar with a search field and a select-all tile, a scrolling
 * column of check boxes, and an apply button that closes the page with the ticked entries. Entries
 * are held through pointers, so a tick writes into the same entry object the caller passed in.
 * Refresh rebuilds every row from the search text and each entry's checked flag, and runs after a
 * search change or a select-all tap.
 */
#include "base/src/page/base_checkable_page.h"

#include "base/src/widget/base_app_bar.h"
#include "base/src/widget/base_bottom_bar.h"
#include "base/src/widget/base_scaffold.h"
#include "base/src/widget/check_tile.h"

#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QCheckBox>
#include <QFrame>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

BaseCheckablePage::BaseCheckablePage(const QString& title, const CheckableItems& items, QWidget* parent)
    : QWidget(parent), m_items(items), m_search(new TextController(this))
{
    setObjectName(QStringLiteral("checkablePage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    // The tile starts at m_selectAll (true by default); its callback ignores the value it gets and
    // flips the page's own flag.
    m_selectAllTile = new CheckTile(
        i18n::tr("select_all"), [this](bool) { toggleSelectAll(); }, false, m_selectAll, false);
    m_selectAllTile->setObjectName(QStringLiteral("selectAll"));
    BaseAppBar::Options bar;
    bar.title = title;
    bar.trailings = {m_selectAllTile};
    // Each change of the search text rebuilds the rows.
    bar.searchOption = SearchOption{m_search, [this](const QString&) { refresh(); }};

    auto* applyButton = new QPushButton(i18n::tr("apply"));
    applyButton->setObjectName(QStringLiteral("apply"));
    applyButton->setProperty("kit", QStringLiteral("filled"));
    connect(applyButton, &QPushButton::clicked, this, &BaseCheckablePage::apply);

    BaseScaffold::Options options;
    options.appBar = new BaseAppBar(bar);
    options.bottomNavigationBar = new BaseBottomBar({applyButton}, false);
    // refresh does nothing until this builder has set m_listLayout.
    options.bodyBuilder = [this] {
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("list"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* list = new QWidget;
        list->setProperty("kit", QStringLiteral("scrollBody"));
        m_listLayout = new QVBoxLayout(list);
        m_listLayout->setContentsMargins(0, 0, 0, 0);
        m_listLayout->setSpacing(0);
        scroll->setWidget(list);
        return scroll;
    };
    column->addWidget(new BaseScaffold(options));
    refresh();
}

CheckableItems BaseCheckablePage::filteredItems() const
{
    // A case-insensitive substring match: an empty search keeps every non-null entry, since every
    // string contains the empty one.
    const QString needle = m_search->text().toLower();
    CheckableItems shown;
    for (const CheckableItemPtr& item : m_items) {
        if (item && item->title.toLower().contains(needle))
            shown.append(item);
    }
    return shown;
}

CheckableItems BaseCheckablePage::checkedItems() const
{
    CheckableItems checked;
    // Goes over all entries, not only the shown ones, so ticks hidden by the current search still
    // count.
    for (const CheckableItemPtr& item : m_items) {
        if (item && item->checked)
            checked.append(item);
    }
    return checked;
}

void BaseCheckablePage::toggleSelectAll()
{
    // From the default true, the first tap sets false and clears every entry, the next sets true
    // and ticks them all; the rows are rebuilt so their boxes show it.
    m_selectAll = !m_selectAll;
    for (const CheckableItemPtr& item : m_items) {
        if (item)
            item->checked = m_selectAll;
    }
    m_selectAllTile->setValue(m_selectAll);
    refresh();
}

void BaseCheckablePage::apply()
{
    // The result is the checked entries, in the order they were given.
    router::Router::popFrom(this, checkedItems());
}

void BaseCheckablePage::refresh()
{
    if (!m_listLayout)
        return;
    // Takes every item, the old trailing stretch included; old rows are hidden at once and deleted
    // later, while the layout item is deleted now.
    while (QLayoutItem* item = m_listLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const CheckableItems shown = filteredItems();
    for (int i = 0; i < shown.size(); ++i) {
        // Dividers go only between rows: three rows get two dividers.
        if (i > 0) {
            auto* line = new QFrame;
            line->setProperty("kit", QStringLiteral("divider"));
            line->setFixedHeight(1);
            m_listLayout->addWidget(line);
        }
        const CheckableItemPtr item = shown[i];
        auto* row = new QCheckBox(item->title);
        row->setObjectName(QStringLiteral("row"));
        row->setChecked(item->checked);
        row->setStyleSheet(QStringLiteral("padding: 14px 16px;"));
        // The tick goes straight into the entry; the select-all flag and tile are left as they
        // are.
        connect(row, &QCheckBox::toggled, this, [item](bool on) { item->checked = on; });
        m_listLayout->addWidget(row);
    }
    // Keeps the rows at the top when they are shorter than the view.
    m_listLayout->addStretch(1);
}
