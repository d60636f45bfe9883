#pragma once
// What the back-office tables of the catalogue (staff, promotions) share: a table over a list
// model whose columns are roles of its rows, with upper-cased headings on a band a little darker
// than the page, scrolling both ways and filling at least the space it is given; and the frame
// with rounded corners that a wide page is drawn in.

#include "base/src/list/role_columns_model.h"

#include <QList>
#include <QStringList>

class QAbstractItemModel;
class QTableView;
class QWidget;

namespace catalogue {

// Columns headed by the translations of keys in upper case, showing the roles firstRole,
// firstRole + 1, ... of each row.
QList<RoleColumnsModel::Column> columnsOf(const QStringList& keys, int firstRole);
QTableView* table(QAbstractItemModel* rows, const QList<RoleColumnsModel::Column>& columns);
// content in a frame with rounded corners (radius 15) and an outline, clear of the window's edges.
QWidget* framed(QWidget* content, const QString& name);

} // namespace catalogue
