#pragma once
// The role check of the signed-in user.

class RoleGroup {
public:
    // True when the current outlet's role group (an absent one counts as "") is exactly
    // "Supervisor", "Supervisor 2" or "Owner". Needs a current outlet (Privates::currentOutlet).
    // Splitting a bill and returning an order ask a supervisor's authorisation otherwise.
    static bool hasCancelAccess();
};
