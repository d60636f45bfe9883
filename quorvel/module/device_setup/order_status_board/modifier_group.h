#pragma once
// The modifiers of one kitchen-ticket line gathered by their group, as the board shows them: one
// row per group, "Group : a, b".

#include <QList>
#include <QString>

struct Modifier {
    QString name;
};

struct ModifierGroup {
    qint64 groupId = 0;
    QString groupName;
    QList<Modifier> modifiers;

    // The names of the group's modifiers in their order, joined by ", ".
    QString names() const;
};
