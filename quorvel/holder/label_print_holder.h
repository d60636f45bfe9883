#pragma once
// Item labels: one sticker per unit of every order line in a label printer's categories, as
// TSPL or CPCL command text. The lines it took are recorded only once a printer has taken the
// job (`recordPrinted`), so a refused print leaves them for the next print of new lines.

#include "base/src/constant/enum_info.h"
#include "quorvel/realm/schemas_device.h"
#include "quorvel/realm/schemas_order.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcorotask.h>

#include <memory>
#include <optional>

// The optional contents of a label, switched on per printer by `Printer.labelColumns`.
enum class LabelColumn { CUSTOMER_NAME, ITEM_NAME, MODIFIER, NOTE, ORDER_NUMBER, QUEUE_NUMBER };
QUORVEL_ENUM_INFO(LabelColumn, "CUSTOMER_NAME", "ITEM_NAME", "MODIFIER", "NOTE", "ORDER_NUMBER", "QUEUE_NUMBER")

namespace LabelColumns {
// The translated display name of a column.
QString spell(LabelColumn column);
} // namespace LabelColumns

struct LabelItem {
    std::optional<QString> itemName;
    std::optional<QString> note;
    QStringList modifiers; // one text per modifier group
};

class LabelPrintHolder {
public:
    std::optional<QString> customerName;
    std::optional<QString> orderNumber;
    std::optional<QString> queueText;
    QList<LabelItem> items;
    QList<qint64> printedIds;

    // The labels of the order's lines: every line when `all`, else the lines no label has taken
    // yet; only lines of `categories` when given; only the contents of `columns` (LabelColumn
    // names) when given. Records nothing.
    static LabelPrintHolder build(bool all, const std::optional<QList<qint64>>& categories,
                                  const std::optional<QStringList>& columns, const Order& order);
    // Records `printedIds` as on a label of the order; called once the printer took the job.
    void recordPrinted(const Order& order) const;

    // The fixed sample of the printer test; records nothing.
    static LabelPrintHolder dummy();

    // The command text of all labels for the printer: CPCL for mode "LABEL_CPCL", TSPL otherwise.
    // One byte per character in code page 1252 (a TSPL job with letters beyond ASCII selects
    // it first); a character the code page lacks is sent as "?".
    QCoro::Task<QByteArray> ticket(Printer printer) const;
    QString commandText(const Printer& printer) const;

    // The labels as cards for the order detail screen.
    std::unique_ptr<QWidget> ticketWidget() const;
};

namespace OrderDetailExtension {
// Whether a label of the order has already taken the line.
bool labelPrinted(const OrderDetail& line, const Order& order);
} // namespace OrderDetailExtension
