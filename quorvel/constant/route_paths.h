/*
 * Holds every route path as one string constant, grouped in namespaces by area. The namespaces
 * only organise the names and never appear in the path text, so all paths share one flat space; no
 * two constants here hold the same text. Each constant is a C++17 inline variable, so every
 * translation unit that includes the header reads the same QString object. Paths ending in ":id"
 * are patterns with a parameter segment, while their "create" and "current" siblings are fixed
 * texts at the same depth.
 */
#pragma once
// Every route path of the application, by area. The route tables and every caller that navigates
// name a path through these constants, never as a literal, so a path is spelled in one place.

#include <QString>

namespace routes {

namespace shell {
// The root path, the only bare slash.
inline const QString home = QStringLiteral("/");
} // namespace shell

namespace account {
inline const QString signIn = QStringLiteral("/sign-in");
// The name and the path text differ ("/register"); callers use the name, so the text can change
// here alone.
inline const QString registration = QStringLiteral("/register");
inline const QString selectVerificationMethod = QStringLiteral("/select-verification-method");
inline const QString whatsappVerification = QStringLiteral("/whatsapp-verification");
inline const QString onboarding = QStringLiteral("/onboarding");
inline const QString verifyOtp = QStringLiteral("/verify-otp");
inline const QString forgetPassword = QStringLiteral("/forget-password");
inline const QString resetPassword = QStringLiteral("/reset-password");
// Both selection steps are top-level paths, not children of the sign-in path.
inline const QString selectOutlet = QStringLiteral("/select-outlet");
inline const QString selectDevice = QStringLiteral("/select-device");
inline const QString synchronization = QStringLiteral("/synchronization");
inline const QString account = QStringLiteral("/account");
inline const QString changePassword = QStringLiteral("/change-password");
inline const QString advancedSettings = QStringLiteral("/advanced-settings");
inline const QString deleteMerchant = QStringLiteral("/delete-merchant");
inline const QString synchronizationHistories = QStringLiteral("/synchronization-histories");
} // namespace account

namespace sale {
// The sale screen and the item screen are separate top-level paths.
inline const QString sale = QStringLiteral("/sale");
inline const QString item = QStringLiteral("/item");
inline const QString scanner = QStringLiteral("/scanner");
inline const QString splitBill = QStringLiteral("/split-bill");
inline const QString printSelfServiceQrCode = QStringLiteral("/print-self-service-qr-code");
// The open order on a narrow window (a child of the order list there).
inline const QString currentOrder = QStringLiteral("/orders/current");
} // namespace sale

namespace payment {
// Each payment step has its own top-level path rather than one nested under "/payment".
inline const QString selectPayment = QStringLiteral("/select-payment");
inline const QString payment = QStringLiteral("/payment");
inline const QString addPayment = QStringLiteral("/add-payment");
inline const QString qris = QStringLiteral("/qris");
// The name says card terminal while the path text is "/edc-bca".
inline const QString cardTerminal = QStringLiteral("/edc-bca");
inline const QString success = QStringLiteral("/success");
} // namespace payment

namespace orders {
// The list path; "/orders/current" and "/orders/:id" below it are its two children.
inline const QString orders = QStringLiteral("/orders");
// The ":id" segment is a placeholder for the order's id, not a literal text.
inline const QString order = QStringLiteral("/orders/:id");
inline const QString receipt = QStringLiteral("/receipt");
inline const QString sendReceiptByEmail = QStringLiteral("/send-receipt-by-email");
// Named orderReturn, while the path text is just "/return".
inline const QString orderReturn = QStringLiteral("/return");
} // namespace orders

namespace catalogue {
inline const QString customers = QStringLiteral("/customers");
// A fixed text at the same depth as the ":id" pattern after it.
inline const QString customerCreate = QStringLiteral("/customers/create");
inline const QString customer = QStringLiteral("/customers/:id");
inline const QString staffs = QStringLiteral("/staffs");
// Promotions has only a list path: no create or ":id" path.
inline const QString promotions = QStringLiteral("/promotions");
} // namespace catalogue

namespace stock {
inline const QString stockOpnames = QStringLiteral("/stock-opnames");
// Stock opnames, productions, cash in-outs, printers and fulfilment displays follow the same list,
// "/create", "/:id" pattern.
inline const QString stockOpnameCreate = QStringLiteral("/stock-opnames/create");
inline const QString stockOpname = QStringLiteral("/stock-opnames/:id");
inline const QString productions = QStringLiteral("/productions");
inline const QString productionCreate = QStringLiteral("/productions/create");
inline const QString production = QStringLiteral("/productions/:id");
} // namespace stock

namespace cash {
inline const QString cashInOuts = QStringLiteral("/cash-in-outs");
inline const QString cashInOutCreate = QStringLiteral("/cash-in-outs/create");
inline const QString cashInOut = QStringLiteral("/cash-in-outs/:id");
// Only a list path; cash recapitulations have no create or ":id" path.
inline const QString cashRecapitulations = QStringLiteral("/cash-recapitulations");
} // namespace cash

namespace facility {
inline const QString facilities = QStringLiteral("/facilities");
// A top-level path, apart from the facilities list.
inline const QString facilitySelector = QStringLiteral("/facility-selector");
} // namespace facility

namespace report {
inline const QString facilityReports = QStringLiteral("/facility-reports");
inline const QString commissionReports = QStringLiteral("/commission-reports");
// The report this names filters by DepositMutationType names.
inline const QString depositMutationReports = QStringLiteral("/deposit-mutation-reports");
} // namespace report

namespace device_setup {
inline const QString printers = QStringLiteral("/printers");
inline const QString printerCreate = QStringLiteral("/printers/create");
inline const QString printer = QStringLiteral("/printers/:id");
// The two printer-selection paths are siblings of "/printers", not children of it.
inline const QString selectBluetoothPrinter = QStringLiteral("/select-bluetooth-printer");
inline const QString selectUsbPrinter = QStringLiteral("/select-usb-printer");
inline const QString networkScanner = QStringLiteral("/network-scanner");
inline const QString selectCashDrawerCommand = QStringLiteral("/select-cash-drawer-command");
// The name drops the "order" that starts the path text.
inline const QString fulfillmentDisplays = QStringLiteral("/order-fulfillment-displays");
inline const QString fulfillmentDisplayCreate = QStringLiteral("/order-fulfillment-displays/create");
inline const QString fulfillmentDisplay = QStringLiteral("/order-fulfillment-displays/:id");
// Not under "/order-fulfillment-displays", although it sits in the same area.
inline const QString orderStatusBoard = QStringLiteral("/order-status-board");
} // namespace device_setup

namespace customer_display {
// The only path of the customer_display area.
inline const QString externalDisplay = QStringLiteral("/external-display");
} // namespace customer_display

} // namespace routes
