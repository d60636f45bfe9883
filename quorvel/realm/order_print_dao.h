#pragma once
// Which lines of an order were printed already on checklist papers and on labels, by order
// number, so that a "new lines only" print leaves them out.

#include "quorvel/realm/schemas_fulfillment.h"

#include <QList>
#include <QString>

#include <optional>

class OrderPrintDao {
public:
    // The print record of the order number; none for an absent number or without a record.
    static std::optional<OrderPrint> find(const std::optional<QString>& number);
    // Appends the line ids (repeats kept) to the checklist or label list of the number's record,
    // creating it when missing, in a write transaction of its own.
    static void checklistPaper(const QString& number, const QList<qint64>& ids);
    static void label(const QString& number, const QList<qint64>& ids);
};
