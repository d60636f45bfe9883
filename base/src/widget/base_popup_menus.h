#pragma once
// A popup menu anchored at the bottom-right corner of a component.

#include <QList>
#include <QString>
#include <QVariant>
#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

struct PopupMenuEntry {
    QVariant value;
    QString label;
    QString icon = {}; // a named icon before the label; none when empty
    int height = 0;    // the entry's height; 0: as high as its text needs
};

class BasePopupMenus {
public:
    // Opens the menu over the navigator of context at the bottom-right corner of anchor, the
    // entry whose value equals value marked as current. Completes with the chosen entry's value,
    // or nothing when the menu is dismissed.
    static QCoro::Task<std::optional<QVariant>> show(QWidget* context, const QList<PopupMenuEntry>& entries,
                                                     QWidget* anchor, const QVariant& value = {});
};
