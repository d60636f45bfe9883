#pragma once
// The fixed vocabularies of the application. Each constant travels as its name (enumName) unless
// noted: BusinessType travels lower-case, Gender as its label, VersionKey as its three-letter code.

#include "base/src/constant/enum_info.h"

#include <QString>

enum class OrderStatus { OPEN, CLOSED, CANCEL };
QUORVEL_ENUM_INFO(OrderStatus, "OPEN", "CLOSED", "CANCEL")

enum class SyncQueueType { ORDER, CUSTOMER, FACILITY };
QUORVEL_ENUM_INFO(SyncQueueType, "ORDER", "CUSTOMER", "FACILITY")

enum class TaxType { PB1, PPN };
QUORVEL_ENUM_INFO(TaxType, "PB1", "PPN")

enum class TaxCalculationType { BEFORE_DISCOUNT, AFTER_DISCOUNT };
QUORVEL_ENUM_INFO(TaxCalculationType, "BEFORE_DISCOUNT", "AFTER_DISCOUNT")

enum class PromotionType { BUY_GET, DISC_MIN_QTY, DISC_MIN_PRICE, DISC_TRX_QTY };
QUORVEL_ENUM_INFO(PromotionType, "BUY_GET", "DISC_MIN_QTY", "DISC_MIN_PRICE", "DISC_TRX_QTY")

// Filter of the deposit-movement report: the name is both the shown text and the value sent.
enum class DepositMutationType { TOPUP_DEPOSITO, SALES, DEDUCTION_DEPOSITO, ADDITION_DEPOSITO };
QUORVEL_ENUM_INFO(DepositMutationType, "TOPUP_DEPOSITO", "SALES", "DEDUCTION_DEPOSITO", "ADDITION_DEPOSITO")

enum class BusinessType {
    RESTAURANT_OR_CAFE,
    COFFEE_SHOP,
    CAKE_AND_BAKERY_SHOP,
    BEVERAGE_AND_ICE_CREAM_SHOP,
    CATERING,
    SUPERMARKET,
    MINIMARKET,
    DRUG_AND_SUPPLEMENT_SHOP,
    ELECTRONICS_AND_SOFTWARE_SHOP,
    HOBBY_NEEDS,
    MAKEUP,
    SPA_AND_SAUNA,
    BEAUTY_SALON,
    BARBERSHOP,
    CLOTHING_STORE,
    SHOE_STORE,
    JEWELRY_ACCESSORIES,
    VEHICLE_PARTS,
    CAR_OR_MOTORCYCLE_ACCESSORIES,
    CAR_OR_MOTORCYCLE_WORKSHOP,
    CAR_OR_MOTORCYCLE_WASH,
    LAUNDRY,
    CLEANING_SERVICE,
    PHOTOCOPYING_AND_PRINTING,
    COURSE_OR_TUTORING,
    OTHER
};
QUORVEL_ENUM_INFO(BusinessType, "RESTAURANT_OR_CAFE", "COFFEE_SHOP", "CAKE_AND_BAKERY_SHOP",
                  "BEVERAGE_AND_ICE_CREAM_SHOP", "CATERING", "SUPERMARKET", "MINIMARKET", "DRUG_AND_SUPPLEMENT_SHOP",
                  "ELECTRONICS_AND_SOFTWARE_SHOP", "HOBBY_NEEDS", "MAKEUP", "SPA_AND_SAUNA", "BEAUTY_SALON",
                  "BARBERSHOP", "CLOTHING_STORE", "SHOE_STORE", "JEWELRY_ACCESSORIES", "VEHICLE_PARTS",
                  "CAR_OR_MOTORCYCLE_ACCESSORIES", "CAR_OR_MOTORCYCLE_WORKSHOP", "CAR_OR_MOTORCYCLE_WASH", "LAUNDRY",
                  "CLEANING_SERVICE", "PHOTOCOPYING_AND_PRINTING", "COURSE_OR_TUTORING", "OTHER")
// The lower-case name: the value sent to the server and the translation key of the label.
QString code(BusinessType value);

enum class CashRecapitulationType { MASUK, KELUAR };
QUORVEL_ENUM_INFO(CashRecapitulationType, "MASUK", "KELUAR")
// Translation key of the label: "cash_in" / "cash_out".
QString label(CashRecapitulationType value);

enum class Gender { MALE, FEMALE };
QUORVEL_ENUM_INFO(Gender, "MALE", "FEMALE")
// The stored and sent form: "Laki-laki" / "Perempuan". New customers start as MALE.
QString label(Gender value);
// The constant whose label equals the text exactly, or nothing.
std::optional<Gender> genderFromLabel(QStringView label);

// Payment types every outlet has, recognised by their payment-type name.
enum class OfficialPaymentType {
    TUNAI,
    PENGEMBALIAN,
    GOPAY_OFFICIAL,
    DANA_OFFICIAL,
    SHOPEE_PAY_OFFICIAL,
    LINKAJA_OFFICIAL,
    ECR_BCA_OFFICIAL,
    KEMBALIAN
};
QUORVEL_ENUM_INFO(OfficialPaymentType, "TUNAI", "PENGEMBALIAN", "GOPAY_OFFICIAL", "DANA_OFFICIAL",
                  "SHOPEE_PAY_OFFICIAL", "LINKAJA_OFFICIAL", "ECR_BCA_OFFICIAL", "KEMBALIAN")
// 0 for cash, refund and change; 1..5 for the built-in e-wallets and the card terminal.
int number(OfficialPaymentType value);
// "Tunai", "Pengembalian", "GOPAY-OFFICIAL", … "KEMBALIAN-OFFICIAL".
QString paymentTypeName(OfficialPaymentType value);
// The method text of the QRIS payment path: "GOPAY", "DANA", "SHOPEEPAY", "LINKAJA"; "" otherwise.
QString qrisMethod(OfficialPaymentType value);
// The constant whose payment-type name equals the text (exactly, or ignoring case), or nothing.
std::optional<OfficialPaymentType> officialPaymentTypeFromName(QStringView paymentTypeName,
                                                               Qt::CaseSensitivity cs = Qt::CaseSensitive);

// Weekdays as stored in lists: 1 = Sunday … 7 = Saturday.
enum class DayOfWeek { sunday, monday, tuesday, wednesday, thursday, friday, saturday };
QUORVEL_ENUM_INFO(DayOfWeek, "sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday")
int number(DayOfWeek value);
std::optional<DayOfWeek> dayOfWeekFromNumber(int number);
// The translation of the constant name ("sunday" … "saturday" are translation keys).
QString spell(DayOfWeek value);
// The first character of spell().
QString initial(DayOfWeek value);

// One constant per data set synchronised by version; the code is the Version row's key and the
// data set's key in the version check (matched ignoring case with the server's keys).
enum class VersionKey {
    CASH_RECAPITULATION,
    CUSTOMER,
    ITEM,
    TABLE,
    USER,
    OUTLET,
    TUTORIAL_VIDEO,
    RUNNING_TEXT,
    NEWS,
    PAYMENT_TYPE,
    LOYALTY_PROGRAM,
    PRICE_GROUP,
    PROMOTION,
    ORDER
};
QUORVEL_ENUM_INFO(VersionKey, "CASH_RECAPITULATION", "CUSTOMER", "ITEM", "TABLE", "USER", "OUTLET", "TUTORIAL_VIDEO",
                  "RUNNING_TEXT", "NEWS", "PAYMENT_TYPE", "LOYALTY_PROGRAM", "PRICE_GROUP", "PROMOTION", "ORDER")
// "CRP", "CST", "ITM", "OTT", "USR", "OTL", "TVO", "RNT", "NWS", "PTY", "LYT", "PRG", "PRM", "ORD".
QString code(VersionKey value);
// The constant whose code equals the text ignoring case ("itm" → ITEM), or nothing.
std::optional<VersionKey> versionKeyFromCode(QStringView code);
