#pragma once

#include "base/src/widget/base_scaffold.h"
#include "base/src/widget/spinner_item.h"
#include "base/src/widget/text_controller.h"

#include <QMargins>

#include <functional>
#include <optional>

class QVBoxLayout;

// The pick-one page ("/spinner"): the entries under a search box; a tap on a plain row closes
// the page with that entry.
class BaseSpinnerPage : public QWidget {
    Q_OBJECT

public:
    using ItemBuilder = std::function<QWidget*(const SpinnerItemPtr&)>;
    using SeparatorBuilder = std::function<QWidget*()>;

    BaseSpinnerPage(const QString& title, const SpinnerItems& items, ItemBuilder customItemWidget = {},
                    SeparatorBuilder separatorWidget = {}, std::optional<QMargins> padding = std::nullopt,
                    QWidget* parent = nullptr);

    // The entries whose title contains the search text, ignoring case, in their order.
    SpinnerItems filteredItems() const;
    static SpinnerItems filter(const SpinnerItems& items, const QString& search);
    TextController* searchController() const { return m_search; }
    // Shows the list for the current search text.
    void refresh();

private:
    SpinnerItems m_items;
    ItemBuilder m_customItemWidget;
    SeparatorBuilder m_separatorWidget;
    TextController* m_search;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
};
