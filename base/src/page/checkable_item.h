/*
 * An entry of the multi-selection page, built by make() behind a shared_ptr, so every holder of
 * the pointer sees the same checked flag; make() leaves data empty.
 */
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <any>
#include <memory>

// One entry of the multi-selection page.
struct CheckableItem {
    QVariant value;
    QString title; // shown and searched
    bool checked = false;
    std::any data;

    static std::shared_ptr<CheckableItem> make(QVariant value, QString title, bool checked = false)
    {
        auto item = std::make_shared<CheckableItem>();
        item->value = std::move(value);
        item->title = std::move(title);
        item->checked = checked;
        return item;
    }
};

using CheckableItemPtr = std::shared_ptr<CheckableItem>;
using CheckableItems = QList<CheckableItemPtr>;
