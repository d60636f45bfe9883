// The hand-written helpers of the record classes: records the system builds in memory and
// never stores.
#include "quorvel/realm/schemas.h"

Item Item::depositTopUp()
{
    // Version 0 lets it through the sale screen's channel filter; empty (not absent)
    // description, code and image, as for a catalogue item that has them blank.
    return Item(1, objectdb::Decimal128::zero(), 0, false, true, false, false, false,
                {.categoryId = 1,
                 .name = QStringLiteral("DEPOSIT"),
                 .categoryName = QStringLiteral("CUSTOM"),
                 .description = QString(""),
                 .code = QString(""),
                 .uom = QStringLiteral("Pcs"),
                 .image = QByteArray("")});
}

QList<PaymentType> PaymentType::officialTypes(bool cardTerminalEnabled)
{
    static const char* const wallets[] = {"GOPAY-OFFICIAL", "DANA-OFFICIAL", "SHOPEE PAY-OFFICIAL", "LINKAJA-OFFICIAL"};
    QList<PaymentType> types;
    qint64 id = 1;
    for (const char* name : wallets)
        types.append(
            PaymentType(id++, objectdb::Decimal128::zero(), false, false, 0, {.name = QString::fromLatin1(name)}));
    if (cardTerminalEnabled)
        types.append(PaymentType(5, objectdb::Decimal128::zero(), false, false, 0,
                                 {.name = QStringLiteral("ECR-BCA-OFFICIAL")}));
    return types;
}
