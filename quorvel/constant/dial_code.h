#pragma once
// Telephone dial codes by country (ISO 3166-1 alpha-2 names). Declaration order matters: parsing
// takes the first constant whose dial code occurs in the phone text.

#include "base/src/constant/enum_info.h"

#include <QString>

#include <optional>

enum class DialCode {
    AF, AL, DZ, AS, AD, AO, AI, AQ, AG, AR, AM, AW, AU, AT, AZ, BS, BH, BD, BB, BY, BE, BZ, BJ, BM,
    BT, BO, BQ, BA, BW, BV, BR, IO, VG, BN, BG, BF, BI, CV, KH, CM, CA, KY, CF, TD, CL, CN, CX, CC,
    CO, KM, CG, CK, CR, CI, HR, CU, CY, CZ, KP, CD, DK, DJ, DM, DO, EC, EG, SV, GQ, ER, EE, SZ, ET,
    FK, FO, FJ, FI, FR, GF, PF, TF, GA, GM, GE, DE, GH, GI, GR, GL, GD, GP, GU, GT, GG, GN, GW, GY,
    HT, HM, VA, HN, HK, HU, IS, IN, ID, IR, IQ, IE, IM, IL, IT, JM, JP, JE, JO, KZ, KE, KI, KW, KG,
    LA, LV, LB, LS, LR, LY, LI, LT, LU, MO, MG, MW, MY, MV, ML, MT, MH, MQ, MR, MU, YT, MX, FM, MC,
    MN, ME, MS, MA, MZ, MM, NA, NR, NP, NL, NC, NZ, NI, NE, NG, NU, NF, MP, NO, OM, PK, PW, PA, PG,
    PY, PE, PH, PN, PL, PT, PR, QA, KR, MD, RO, RU, RW, SH, KN, LC, MF, PM, VC, WS, SM, ST, SA, SN,
    RS, SC, SL, SG, SX, SK, SI, SB, SO, ZA, GS, SS, ES, LK, PS, SD, SR, SJ, SE, CH, SY, TW, TJ, TH,
    MK, TL, TG, TK, TO, TT, TN, TR, TM, TC, TV, UG, UA, AE, TZ, US, VI, UY, UZ, VU, VE, VN, WF, EH,
    YE, ZM, ZW,
};
QUORVEL_ENUM_INFO(DialCode,
                  "AF", "AL", "DZ", "AS", "AD", "AO", "AI", "AQ", "AG", "AR", "AM", "AW", "AU",
                  "AT", "AZ", "BS", "BH", "BD", "BB", "BY", "BE", "BZ", "BJ", "BM", "BT", "BO",
                  "BQ", "BA", "BW", "BV", "BR", "IO", "VG", "BN", "BG", "BF", "BI", "CV", "KH",
                  "CM", "CA", "KY", "CF", "TD", "CL", "CN", "CX", "CC", "CO", "KM", "CG", "CK",
                  "CR", "CI", "HR", "CU", "CY", "CZ", "KP", "CD", "DK", "DJ", "DM", "DO", "EC",
                  "EG", "SV", "GQ", "ER", "EE", "SZ", "ET", "FK", "FO", "FJ", "FI", "FR", "GF",
                  "PF", "TF", "GA", "GM", "GE", "DE", "GH", "GI", "GR", "GL", "GD", "GP", "GU",
                  "GT", "GG", "GN", "GW", "GY", "HT", "HM", "VA", "HN", "HK", "HU", "IS", "IN",
                  "ID", "IR", "IQ", "IE", "IM", "IL", "IT", "JM", "JP", "JE", "JO", "KZ", "KE",
                  "KI", "KW", "KG", "LA", "LV", "LB", "LS", "LR", "LY", "LI", "LT", "LU", "MO",
                  "MG", "MW", "MY", "MV", "ML", "MT", "MH", "MQ", "MR", "MU", "YT", "MX", "FM",
                  "MC", "MN", "ME", "MS", "MA", "MZ", "MM", "NA", "NR", "NP", "NL", "NC", "NZ",
                  "NI", "NE", "NG", "NU", "NF", "MP", "NO", "OM", "PK", "PW", "PA", "PG", "PY",
                  "PE", "PH", "PN", "PL", "PT", "PR", "QA", "KR", "MD", "RO", "RU", "RW", "SH",
                  "KN", "LC", "MF", "PM", "VC", "WS", "SM", "ST", "SA", "SN", "RS", "SC", "SL",
                  "SG", "SX", "SK", "SI", "SB", "SO", "ZA", "GS", "SS", "ES", "LK", "PS", "SD",
                  "SR", "SJ", "SE", "CH", "SY", "TW", "TJ", "TH", "MK", "TL", "TG", "TK", "TO",
                  "TT", "TN", "TR", "TM", "TC", "TV", "UG", "UA", "AE", "TZ", "US", "VI", "UY",
                  "UZ", "VU", "VE", "VN", "WF", "EH", "YE", "ZM", "ZW")

// The country name ("Indonesia").
QString countryName(DialCode value);
// "+" and the country calling code without spaces ("+62").
QString dialCode(DialCode value);
// How a dial-code choice is shown: "Indonesia (+62)".
QString label(DialCode value);

struct DialCodes {
    // The first constant in declaration order whose dial code occurs anywhere in the phone text;
    // ID when none does or the text is absent.
    static DialCode parse(const std::optional<QString>& phone);
    // The phone text without the dial code that parse() finds, when the text starts with it;
    // otherwise the text unchanged. "" for an absent text.
    static QString truncate(const std::optional<QString>& phone);
};
