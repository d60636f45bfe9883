#pragma once

#include "base/src/widget/base_form_field.h"
#include "base/src/widget/spinner_item.h"

#include <QVariant>
#include <qcoro/qcorotask.h>

#include <functional>

class QLabel;

// The current choice of a list; a tap opens the pick-one page unless read-only.
class BaseSpinnerField : public BaseFormField {
    Q_OBJECT

public:
    struct Options {
        bool mandatory = false;
        std::function<void(const SpinnerItemPtr&)> onChanged = {}; // required
        bool readOnly = false;
        SpinnerItems items = {}; // owned by the caller
        QVariant value = {};     // the current choice (null: none)
        std::optional<QString> label = {};
        std::optional<QString> defaultDescription = {}; // shown while nothing is chosen
    };

    explicit BaseSpinnerField(Options options, QWidget* parent = nullptr);

    // The first entry whose value equals the field's value, or null.
    SpinnerItemPtr current() const;
    QString text() const;
    QVariant value() const { return m_options.value; }
    // For the caller that keeps the value (and the list): shows them from now on.
    void setValue(const QVariant& value);
    void setItems(const SpinnerItems& items);

    // What a tap does: marks the current entry, opens the pick-one page and hands the chosen
    // entry to onChanged. Nothing happens when read-only or when the page is left without a choice.
    QCoro::Task<> open();

protected:
    std::optional<QString> check() const override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void refresh();

    Options m_options;
    QLabel* m_text;
};
