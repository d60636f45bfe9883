#include "quorvel/module/account/account_routes.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/module/account/select_device/select_device_page.h"
#include "quorvel/module/account/select_outlet/select_outlet_page.h"
#include "quorvel/module/account/sign_in/sign_in_page.h"
#include "quorvel/module/account/synchronization/synchronization_page.h"

using namespace route_pages;
using router::Route;

void addAccountRoutes(RouteTable& table)
{
    namespace path = routes::account;
    for (const QString& p : {path::registration, path::selectVerificationMethod, path::whatsappVerification,
                             path::onboarding, path::verifyOtp, path::forgetPassword, path::resetPassword})
        table.signedOutSheet.push_back(Route::page(p, blank));
    table.signedOutSheet.push_back(Route::page(path::selectOutlet, pageOf<SelectOutletPage>));
    table.signedOutSheet.push_back(Route::page(path::selectDevice, pageOf<SelectDevicePage>));

    table.pages.push_back(Route::page(path::signIn, pageOf<SignInPage>));
    table.pages.push_back(guarded(path::synchronization, pageOf<SynchronizationPage>));

    for (const QString& p :
         {path::changePassword, path::advancedSettings, path::deleteMerchant, path::synchronizationHistories})
        table.signedInSheet.push_back(Route::page(p, blank));
    // The account is a sheet beside the wide shell and a branch of the narrow one.
    if (table.desktop)
        table.signedInSheet.push_back(Route::page(path::account, blank));
    else
        table.branches.push_back(branch({Route::page(path::account, blank)}, path::account));
}
