/*
 * Converts the enums to and from the texts and numbers they are stored, sent and shown as. Each
 * reverse look-up walks enumValues in declaration order and returns the first constant whose
 * forward text matches, so each forward function also defines what its reverse accepts. A text
 * that no constant produces gives nullopt.
 */
#include "quorvel/constant/enums.h"

#include "platform/i18n/translator.h"

QString code(BusinessType value)
{
    // COFFEE_SHOP gives "coffee_shop".
    return enumName(value).toLower();
}

QString label(CashRecapitulationType value)
{
    // Any value other than MASUK maps to cash_out.
    return value == CashRecapitulationType::MASUK ? QStringLiteral("cash_in") : QStringLiteral("cash_out");
}

QString label(Gender value)
{
    return value == Gender::MALE ? QStringLiteral("Laki-laki") : QStringLiteral("Perempuan");
}

std::optional<Gender> genderFromLabel(QStringView text)
{
    // Case-sensitive match: "laki-laki" gives nullopt.
    for (Gender g : enumValues<Gender>())
        if (text == label(g))
            return g;
    return std::nullopt;
}

int number(OfficialPaymentType value)
{
    switch (value) {
    case OfficialPaymentType::GOPAY_OFFICIAL:
        return 1;
    case OfficialPaymentType::DANA_OFFICIAL:
        return 2;
    case OfficialPaymentType::SHOPEE_PAY_OFFICIAL:
        return 3;
    case OfficialPaymentType::LINKAJA_OFFICIAL:
        return 4;
    case OfficialPaymentType::ECR_BCA_OFFICIAL:
        return 5;
    case OfficialPaymentType::TUNAI:
    case OfficialPaymentType::PENGEMBALIAN:
    case OfficialPaymentType::KEMBALIAN:
        return 0;
    }
    // Reached only for a value outside the declared constants.
    return 0;
}

QString paymentTypeName(OfficialPaymentType value)
{
    switch (value) {
    case OfficialPaymentType::TUNAI:
        return QStringLiteral("Tunai");
    case OfficialPaymentType::PENGEMBALIAN:
        return QStringLiteral("Pengembalian");
    case OfficialPaymentType::GOPAY_OFFICIAL:
        return QStringLiteral("GOPAY-OFFICIAL");
    case OfficialPaymentType::DANA_OFFICIAL:
        return QStringLiteral("DANA-OFFICIAL");
    case OfficialPaymentType::SHOPEE_PAY_OFFICIAL:
        // The only name with a space, so a look-up by name must be given that space.
        return QStringLiteral("SHOPEE PAY-OFFICIAL");
    case OfficialPaymentType::LINKAJA_OFFICIAL:
        return QStringLiteral("LINKAJA-OFFICIAL");
    case OfficialPaymentType::ECR_BCA_OFFICIAL:
        return QStringLiteral("ECR-BCA-OFFICIAL");
    case OfficialPaymentType::KEMBALIAN:
        return QStringLiteral("KEMBALIAN-OFFICIAL");
    }
    return {};
}

QString qrisMethod(OfficialPaymentType value)
{
    switch (value) {
    case OfficialPaymentType::GOPAY_OFFICIAL:
        return QStringLiteral("GOPAY");
    case OfficialPaymentType::DANA_OFFICIAL:
        return QStringLiteral("DANA");
    case OfficialPaymentType::SHOPEE_PAY_OFFICIAL:
        return QStringLiteral("SHOPEEPAY");
    case OfficialPaymentType::LINKAJA_OFFICIAL:
        return QStringLiteral("LINKAJA");
    // ECR_BCA_OFFICIAL, cash, refund and change have no QRIS method.
    default:
        return {};
    }
}

std::optional<OfficialPaymentType> officialPaymentTypeFromName(QStringView name, Qt::CaseSensitivity cs)
{
    for (OfficialPaymentType t : enumValues<OfficialPaymentType>())
        if (name.compare(paymentTypeName(t), cs) == 0)
            return t;
    return std::nullopt;
}

int number(DayOfWeek value)
{
    // sunday is 0 in the enum, so sunday gives 1 and saturday gives 7.
    return static_cast<int>(value) + 1;
}

std::optional<DayOfWeek> dayOfWeekFromNumber(int n)
{
    // 0 or 8 give nullopt; 3 gives tuesday.
    if (n < 1 || n > 7)
        return std::nullopt;
    return static_cast<DayOfWeek>(n - 1);
}

QString spell(DayOfWeek value)
{
    // The day names are translation keys of their own ("sunday" … "saturday").
    return i18n::tr(enumName(value));
}

QString initial(DayOfWeek value)
{
    // Depends on the current language, because it takes the translated name.
    return spell(value).left(1);
}

QString code(VersionKey value)
{
    static const char* const codes[]
        = {"CRP", "CST", "ITM", "OTT", "USR", "OTL", "TVO", "RNT", "NWS", "PTY", "LYT", "PRG", "PRM", "ORD"};
    // Indexed by the enum's underlying value, so the array follows VersionKey's declaration order:
    // 14 codes for 14 constants.
    return QString::fromLatin1(codes[static_cast<size_t>(value)]);
}

std::optional<VersionKey> versionKeyFromCode(QStringView text)
{
    // Case-insensitive, unlike the Gender and payment-type look-ups by default.
    for (VersionKey k : enumValues<VersionKey>())
        if (text.compare(code(k), Qt::CaseInsensitive) == 0)
            return k;
    return std::nullopt;
}
