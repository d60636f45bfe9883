#pragma once
// The modifiers of one kitchen-ticket line gathered by their group, as the board shows them: one
// row per group, "Group : a, b".

#include <QList>
#include <QString>

struct ModifierGroup {
    // One modifier of the group, by its name (its quantity is not shown). Kept inside the group:
    // "Modifier" alone names too many things in an ordering system.
    struct Modifier {
        QString name;
    };

    qint64 groupId = 0;
    QString groupName;
    QList<Modifier> modifiers;

    // The names of the group's modifiers in their order, joined by ", ".
    QString names() const;
};
