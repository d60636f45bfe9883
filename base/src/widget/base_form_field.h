#pragma once
// The look and rules every kit form field shares: a caption line, a rounded box and an error
// line under it. Subclasses fill the box, read the value and give the check.

#include <QFrame>
#include <QString>

#include <optional>

class QLabel;
class QHBoxLayout;

class BaseFormField : public QWidget {
    Q_OBJECT

public:
    // The caption above a field: label followed by "*" when mandatory; null when label is
    // absent or empty. The radio group uses it without the "*".
    static QLabel* labelWidget(const std::optional<QString>& label, bool mandatory);

    // Runs the check, shows its message (or clears it) and tells whether the value passed.
    bool validate();
    // Hands the value to onSaved (text and numeric fields).
    virtual void save() {}

    std::optional<QString> errorText() const { return m_error; }
    void setErrorText(const std::optional<QString>& message);

    bool isMandatory() const { return m_mandatory; }
    bool isReadOnly() const { return m_readOnly; }

    QFrame* box() const { return m_box; }

protected:
    BaseFormField(const std::optional<QString>& label, bool mandatory, bool readOnly, int boxHeight,
                  QWidget* parent = nullptr);

    // The message for the current value, or nothing when it is accepted.
    virtual std::optional<QString> check() const = 0;

    QHBoxLayout* boxLayout() const { return m_boxLayout; }

private:
    void updateBorder();

    bool m_mandatory;
    bool m_readOnly;
    std::optional<QString> m_error;
    QFrame* m_box;
    QHBoxLayout* m_boxLayout;
    QWidget* m_errorLine;
    QLabel* m_errorLabel;
};
