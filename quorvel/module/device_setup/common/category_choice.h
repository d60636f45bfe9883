#pragma once
// The category panel of the device forms (printers, kitchen displays): a "select all" tile and
// one tile per category of the catalogue, or the kit's empty view when it has none. The tiles
// never change the choice themselves: a tap hands the new list of chosen ids to `changed`, and
// the form writes it into its copy and redraws.

#include "quorvel/realm/item_dao.h"

#include <QList>

#include <functional>

class CheckTile;
class QWidget;

struct CategoryChoice {
    using Changed = std::function<void(QList<qint64>)>;

    // Ticked while every listed category is chosen, so also while none is listed.
    static bool allChosen(const QList<Category>& listed, const QList<qint64>& chosen);
    // Ticking appends the listed categories not chosen yet, in list order. Unticking clears the
    // whole choice, ids of categories no longer in the catalogue included.
    static QList<qint64> selectAll(bool on, const QList<Category>& listed, QList<qint64> chosen);
    // Removes the id when chosen, appends it otherwise.
    static QList<qint64> toggled(qint64 id, QList<qint64> chosen);

    // The "select_all" tile.
    static CheckTile* selectAllTile(const QList<Category>& listed, const QList<qint64>& chosen, bool enabled,
                                    Changed changed);
    // The tiles ("category_<id>") under one another, dimmed when not enabled.
    static QWidget* list(const QList<Category>& listed, const QList<qint64>& chosen, bool enabled, Changed changed);
};
