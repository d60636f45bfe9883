/*
 * Registers the account screens in the route table. Screens for registration, verification,
 * onboarding, OTP, password recovery, and outlet and device choice go into signedOutSheet. Sign-in
 * and synchronisation are pages, the latter added through guarded. Password change, advanced
 * settings, merchant deletion and synchronisation history go into signedInSheet. Where the account
 * hub goes depends on the table's desktop flag.
 */
#include "quorvel/module/account/account_routes.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/module/account/account/account_page.h"
#include "quorvel/module/account/advanced_setting/advanced_setting_page.h"
#include "quorvel/module/account/change_password/change_password_page.h"
#include "quorvel/module/account/delete_merchant/delete_merchant_page.h"
#include "quorvel/module/account/forget_password/forget_password_page.h"
#include "quorvel/module/account/onboarding/onboarding_page.h"
#include "quorvel/module/account/register/register_page.h"
#include "quorvel/module/account/reset_password/reset_password_page.h"
#include "quorvel/module/account/select_device/select_device_page.h"
#include "quorvel/module/account/select_outlet/select_outlet_page.h"
#include "quorvel/module/account/select_verification_method/select_verification_method_page.h"
#include "quorvel/module/account/sign_in/sign_in_page.h"
#include "quorvel/module/account/synchronization/synchronization_page.h"
#include "quorvel/module/account/synchronization_history/synchronization_history_page.h"
#include "quorvel/module/account/verify_otp/verify_otp_page.h"
#include "quorvel/module/account/whatsapp_verification/whatsapp_verification_page.h"

using namespace route_pages;
using router::Route;

// Only appends to the table's lists, with no check for existing entries, so calling it twice
// registers every account route twice.
void addAccountRoutes(RouteTable& table)
{
    namespace path = routes::account;
    table.signedOutSheet.push_back(Route::page(path::registration, pageOf<RegisterPage>));
    table.signedOutSheet.push_back(Route::page(path::selectVerificationMethod, pageOf<SelectVerificationMethodPage>));
    table.signedOutSheet.push_back(Route::page(path::whatsappVerification, pageOf<WhatsAppVerificationPage>));
    table.signedOutSheet.push_back(Route::page(path::onboarding, pageOf<OnboardingPage>));
    table.signedOutSheet.push_back(Route::page(path::verifyOtp, pageOf<VerifyOtpPage>));
    table.signedOutSheet.push_back(Route::page(path::forgetPassword, pageOf<ForgetPasswordPage>));
    table.signedOutSheet.push_back(Route::page(path::resetPassword, pageOf<ResetPasswordPage>));
    table.signedOutSheet.push_back(Route::page(path::selectOutlet, pageOf<SelectOutletPage>));
    table.signedOutSheet.push_back(Route::page(path::selectDevice, pageOf<SelectDevicePage>));

    table.pages.push_back(Route::page(path::signIn, pageOf<SignInPage>));
    table.pages.push_back(guarded(path::synchronization, pageOf<SynchronizationPage>));

    // Four screens are fixed in this list. The account hub joins it only on desktop; otherwise it
    // becomes a branch under the same path, so it is registered in exactly one list.
    table.signedInSheet.push_back(Route::page(path::changePassword, pageOf<ChangePasswordPage>));
    table.signedInSheet.push_back(Route::page(path::advancedSettings, pageOf<AdvancedSettingPage>));
    table.signedInSheet.push_back(Route::page(path::deleteMerchant, pageOf<DeleteMerchantPage>));
    table.signedInSheet.push_back(Route::page(path::synchronizationHistories, pageOf<SynchronizationHistoryPage>));
    // The account is a sheet beside the wide shell and a branch of the narrow one.
    if (table.desktop)
        table.signedInSheet.push_back(Route::page(path::account, pageOf<AccountPage>));
    else
        table.branches.push_back(branch({Route::page(path::account, pageOf<AccountPage>)}, path::account));
}
