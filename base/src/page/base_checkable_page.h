#pragma once

#include "base/src/page/checkable_item.h"
#include "base/src/widget/text_controller.h"

#include <QWidget>

class QVBoxLayout;
class CheckTile;

// The multi-selection page ("/checkable"): ticked entries go back with "apply".
class BaseCheckablePage : public QWidget {
    Q_OBJECT

public:
    BaseCheckablePage(const QString& title, const CheckableItems& items, QWidget* parent = nullptr);

    CheckableItems filteredItems() const;
    CheckableItems checkedItems() const;
    bool selectAll() const { return m_selectAll; }
    // A tap on the select-all tile: flips the flag and ticks (or clears) every entry.
    void toggleSelectAll();
    // The apply button: closes the page with the ticked entries.
    void apply();
    void refresh();

private:
    CheckableItems m_items;
    TextController* m_search;
    bool m_selectAll = true;
    CheckTile* m_selectAllTile = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
};
