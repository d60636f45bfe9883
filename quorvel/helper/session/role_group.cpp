/*
 * Grants cancel access by an exact match of the current outlet's role group against three role
 * names.
 */
#include "quorvel/helper/session/role_group.h"

#include "quorvel/helper/session/privates.h"

bool RoleGroup::hasCancelAccess()
{
    const QString role = Privates::currentOutlet().roleGroup.value_or(QString());
    return role == QLatin1String("Supervisor") || role == QLatin1String("Supervisor 2")
        || role == QLatin1String("Owner");
}
