#include "base/src/constant/base_enums.h"
#include "quorvel/constant/enums.h"
#include "quorvel/constant/preference_key.h"

#include "platform/i18n/translator.h"
#include "tests/support/qstring_printer.h"

#include <gtest/gtest.h>

#include <ostream>

TEST(Enums, NamesTravelExactlyAndDiagnosticTextNamesTheType)
{
    EXPECT_EQ(enumName(OrderStatus::CANCEL), "CANCEL");
    EXPECT_EQ(enumText(VersionKey::ITEM), "VersionKey.ITEM");
    EXPECT_EQ(enumFromName<SyncQueueType>(u"FACILITY"), SyncQueueType::FACILITY);
    EXPECT_EQ(enumFromName<SyncQueueType>(u"facility"), std::nullopt);
    EXPECT_EQ(enumName(PreferenceKey::EDC_BCA_CONFIGURATION), "EDC_BCA_CONFIGURATION");
    EXPECT_EQ(enumValues<PreferenceKey>().size(), 31);
    EXPECT_EQ(enumValues<BusinessType>().size(), 26);
    EXPECT_EQ(code(BusinessType::CAR_OR_MOTORCYCLE_WASH), "car_or_motorcycle_wash");
}

TEST(Enums, VersionKeysWalkInDeclarationOrderWithTheirCodes)
{
    QStringList codes;
    for (VersionKey k : enumValues<VersionKey>())
        codes << code(k);
    EXPECT_EQ(codes.join(u','), "CRP,CST,ITM,OTT,USR,OTL,TVO,RNT,NWS,PTY,LYT,PRG,PRM,ORD");
    EXPECT_EQ(versionKeyFromCode(u"ott"), VersionKey::TABLE);
    EXPECT_EQ(versionKeyFromCode(u"XYZ"), std::nullopt);
}

TEST(Enums, OfficialPaymentTypesCarryNumberNameAndQrisMethod)
{
    struct Case {
        OfficialPaymentType type;
        int number;
        const char* name;
        const char* qris;
    };
    const Case cases[] = {
        {OfficialPaymentType::TUNAI, 0, "Tunai", ""},
        {OfficialPaymentType::PENGEMBALIAN, 0, "Pengembalian", ""},
        {OfficialPaymentType::GOPAY_OFFICIAL, 1, "GOPAY-OFFICIAL", "GOPAY"},
        {OfficialPaymentType::DANA_OFFICIAL, 2, "DANA-OFFICIAL", "DANA"},
        {OfficialPaymentType::SHOPEE_PAY_OFFICIAL, 3, "SHOPEE PAY-OFFICIAL", "SHOPEEPAY"},
        {OfficialPaymentType::LINKAJA_OFFICIAL, 4, "LINKAJA-OFFICIAL", "LINKAJA"},
        {OfficialPaymentType::ECR_BCA_OFFICIAL, 5, "ECR-BCA-OFFICIAL", ""},
        {OfficialPaymentType::KEMBALIAN, 0, "KEMBALIAN-OFFICIAL", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(number(c.type), c.number);
        EXPECT_EQ(paymentTypeName(c.type), c.name);
        EXPECT_EQ(qrisMethod(c.type), c.qris);
    }
    EXPECT_EQ(officialPaymentTypeFromName(u"tunai"), std::nullopt);
    EXPECT_EQ(officialPaymentTypeFromName(u"tunai", Qt::CaseInsensitive), OfficialPaymentType::TUNAI);
}

TEST(Enums, GenderTravelsAsLabelAndDaysNumberFromSunday)
{
    EXPECT_EQ(label(Gender::FEMALE), "Perempuan");
    EXPECT_EQ(genderFromLabel(u"Laki-laki"), Gender::MALE);
    EXPECT_EQ(number(DayOfWeek::sunday), 1);
    EXPECT_EQ(number(DayOfWeek::saturday), 7);
    EXPECT_EQ(dayOfWeekFromNumber(0), std::nullopt);
    EXPECT_EQ(label(CashRecapitulationType::KELUAR), "cash_out");
}

TEST(Enums, LanguageValueOfMatchesCodesExactly)
{
    EXPECT_EQ(Languages::valueOf("en"), Language::ENGLISH);
    EXPECT_EQ(Languages::valueOf("EN"), Language::BAHASA);
    EXPECT_EQ(Languages::valueOf("fr"), Language::BAHASA);
    EXPECT_EQ(Languages::valueOf("id"), Language::BAHASA);
    EXPECT_EQ(BaseSettings::navigatorType, BaseNavigatorType::router);
}

TEST(Enums, DayNamesAreTranslatedAndInitialsTakeTheirFirstLetter)
{
    i18n::Translator::instance().setLocale(QStringLiteral("id"));
    QString initials;
    for (DayOfWeek d : enumValues<DayOfWeek>())
        initials += initial(d);
    EXPECT_EQ(initials, "MSSRKJS");
    EXPECT_EQ(spell(DayOfWeek::wednesday), "Rabu");
    i18n::Translator::instance().setLocale(QStringLiteral("en"));
    EXPECT_EQ(spell(DayOfWeek::sunday), "Sunday");
    EXPECT_EQ(Languages::current(), Language::ENGLISH);
}
