/*
 * Keeps, for each order number, a print record of line ids. Both kinds of list are extended
 * through one helper, which is given a pick function that returns the list to extend.
 */
#include "quorvel/realm/order_print_dao.h"

#include "quorvel/realm/realms.h"

namespace {

template <class Pick> void append(const QString& number, const QList<qint64>& ids, Pick pick)
{
    objectdb::Database& db = Realms::get();
    db.write([&] {
        // A missing record starts as OrderPrint(number, 0) and is created by the add below.
        OrderPrint record = db.find<OrderPrint>(number).value_or(OrderPrint(number, 0));
        // QList += appends every id, including any that is already in the list.
        pick(record) += ids;
        db.add(record, objectdb::Update::Modified);
    });
}

} // namespace

std::optional<OrderPrint> OrderPrintDao::find(const std::optional<QString>& number)
{
    if (!number)
        return std::nullopt;
    return Realms::get().find<OrderPrint>(*number);
}

void OrderPrintDao::checklistPaper(const QString& number, const QList<qint64>& ids)
{
    append(number, ids, [](OrderPrint& r) -> QList<qint64>& { return r.checklistPaperPrintedIds(); });
}

void OrderPrintDao::label(const QString& number, const QList<qint64>& ids)
{
    append(number, ids, [](OrderPrint& r) -> QList<qint64>& { return r.labelPrintedIds(); });
}
