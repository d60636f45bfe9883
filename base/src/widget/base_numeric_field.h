#pragma once

#include "base/src/widget/base_form_field.h"
#include "base/src/widget/text_controller.h"

#include <QPointer>

#include <functional>

class QLineEdit;

// A number in the Indonesian form: "." between thousands (regrouped while typing, the caret
// kept after the same digit) and one "," before the decimals.
class BaseNumericField : public BaseFormField {
    Q_OBJECT

public:
    using Validator = std::function<std::optional<QString>(std::optional<double>)>;

    struct Options {
        TextController* controller = nullptr; // required; holds the digits as shown
        bool mandatory = false;
        bool readOnly = false;
        std::optional<QString> label = {};
        std::optional<QString> suffix = {}; // text right after the number, e.g. "%"
        QWidget* suffixIcon = nullptr;
        Qt::Alignment textAlign = Qt::AlignRight;
        std::function<void(const QString&)> onChanged = {}; // the text as shown
        std::function<void(double)> onSaved = {};
        Validator validator = {};         // replaces the built-in check
        std::optional<bool> isDense = {}; // accepted, no effect
    };

    // The result of regrouping an edit: the text to show and where the caret goes.
    struct Formatted {
        QString text;
        int cursor = 0;
    };

    explicit BaseNumericField(Options options, QWidget* parent = nullptr);

    // Keeps the digits and the first "," of text, regroups the whole part with "." and puts the
    // caret after the same digit (or comma) it followed in text.
    static Formatted format(const QString& text, int cursor);
    // The number shown: Indonesian form first ("." skipped wherever it stands, "," the decimal
    // mark), else a plain number ("." the decimal point), else 0.
    static double tryParse(const QString& text);

    double value() const { return m_value; }
    QLineEdit* input() const { return m_line; }

    void save() override;

protected:
    std::optional<QString> check() const override;

private:
    void userEdited(const QString& text);

    Options m_options;
    QPointer<TextController> m_controller;
    double m_value = 0;
    QLineEdit* m_line;
    bool m_syncing = false;
};
