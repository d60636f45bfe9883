#pragma once
// A form: the container of kit form fields. Fields check themselves only when the form
// validates, each showing its own message under itself.

#include <QWidget>

class BaseFormField;

class BaseForm : public QWidget {
    Q_OBJECT

public:
    explicit BaseForm(QWidget* parent = nullptr);

    // Runs every field's check and shows the messages; true when no field has one.
    bool validate();
    // Hands every text and numeric field's value to its onSaved.
    void save();
    // Clears the messages (the values stay).
    void reset();

    // The form fields inside this form, in widget order.
    QList<BaseFormField*> fields() const;
};
