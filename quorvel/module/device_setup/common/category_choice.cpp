/*
 * Three functions work out the next list of chosen ids from the current one, and the tile builders
 * wrap them in check tiles whose callbacks pass that list to `changed`. Each callback copies the
 * lists as they were when its tile was built. A tile therefore gives the right result only until
 * the form redraws with the new choice.
 */
#include "quorvel/module/device_setup/common/category_choice.h"

#include "base/src/widget/base_widgets.h"
#include "base/src/widget/check_tile.h"
#include "platform/i18n/translator.h"

#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>

bool CategoryChoice::allChosen(const QList<Category>& listed, const QList<qint64>& chosen)
{
    for (const Category& c : listed) {
        if (!chosen.contains(c.id))
            return false;
    }
    return true;
}

QList<qint64> CategoryChoice::selectAll(bool on, const QList<Category>& listed, QList<qint64> chosen)
{
    if (!on)
        return {};
    // The membership check keeps ids unique and keeps the order of ids already chosen. For
    // example, chosen [3] with listed ids 1, 3, 5 gives [3, 1, 5].
    for (const Category& c : listed) {
        if (!chosen.contains(c.id))
            chosen.append(c.id);
    }
    return chosen;
}

QList<qint64> CategoryChoice::toggled(qint64 id, QList<qint64> chosen)
{
    // removeAll drops every copy of the id, so toggling 2 in [2, 2] gives [].
    if (chosen.contains(id))
        chosen.removeAll(id);
    else
        chosen.append(id);
    return chosen;
}

CheckTile* CategoryChoice::selectAllTile(const QList<Category>& listed, const QList<qint64>& chosen, bool enabled,
                                         Changed changed)
{
    // The lambda holds copies of listed and chosen, so a tap works from the choice shown when the
    // tile was built, not from any later one.
    CheckTile* all = BaseWidgets::check(
        i18n::tr("select_all"), [listed, chosen, changed](bool on) { changed(selectAll(on, listed, chosen)); },
        !enabled, allChosen(listed, chosen));
    all->setObjectName(QStringLiteral("select_all"));
    all->setEnabled(enabled);
    return all;
}

QWidget* CategoryChoice::list(const QList<Category>& listed, const QList<qint64>& chosen, bool enabled, Changed changed)
{
    // With no categories, the empty view stands in for the whole list, at least 160 pixels high.
    if (listed.isEmpty()) {
        QWidget* none = BaseWidgets::noData();
        none->setObjectName(QStringLiteral("categoriesNoData"));
        none->setMinimumHeight(160);
        return none;
    }
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("categoryChooser"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    // Each row is a framed tile of its own: spaced apart, with no rule drawn through them.
    column->setSpacing(8);
    for (int i = 0; i < listed.size(); ++i) {
        const Category& c = listed[i];
        const qint64 id = c.id;
        // Each row's callback ignores the tile's bool and toggles by membership in the captured
        // choice.
        CheckTile* row = BaseWidgets::check(
            c.name, [id, chosen, changed](bool) { changed(toggled(id, chosen)); }, !enabled, chosen.contains(id));
        row->setObjectName(QStringLiteral("category_%1").arg(id));
        row->setEnabled(enabled);
        column->addWidget(row);
    }
    // When disabled, the rows are dimmed to half opacity as a group. The effect is parented to box
    // and is deleted with it.
    if (!enabled) {
        auto* dim = new QGraphicsOpacityEffect(box);
        dim->setOpacity(0.5);
        box->setGraphicsEffect(dim);
    }
    return box;
}
