/*
 * Joins the group's modifier names, in list order, into one line separated by ", "; a group with
 * no modifiers gives an empty string.
 */
#include "quorvel/module/device_setup/order_status_board/modifier_group.h"

#include <QStringList>

QString ModifierGroup::names() const
{
    QStringList out;
    out.reserve(modifiers.size());
    for (const Modifier& m : modifiers)
        out.append(m.name);
    return out.join(QStringLiteral(", "));
}
