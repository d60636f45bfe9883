#pragma once
// One entry of a pick-one list. Screens build the lists; the pick-one field, the list sheet and
// the pick-one page show them and hand back the chosen entry itself (not a copy).

#include <QList>
#include <QString>
#include <QVariant>

#include <any>
#include <memory>
#include <optional>

struct SpinnerItem {
    QVariant value;                     // the entry's identity, compared by equality
    QString title;                      // shown in the list and searched
    std::optional<QString> description; // shorter text the pick-one field shows once chosen
    std::any data;                      // whatever the caller attaches and reads back
    bool selected = false;              // drawn highlighted

    static std::shared_ptr<SpinnerItem> make(QVariant value, QString title,
                                             std::optional<QString> description = std::nullopt, std::any data = {})
    {
        auto item = std::make_shared<SpinnerItem>();
        item->value = std::move(value);
        item->title = std::move(title);
        item->description = std::move(description);
        item->data = std::move(data);
        return item;
    }
};

using SpinnerItemPtr = std::shared_ptr<SpinnerItem>;
using SpinnerItems = QList<SpinnerItemPtr>;
