#pragma once

#include "base/src/widget/base_form_field.h"

#include <QDateTime>

#include <functional>

class QLabel;

// A date shown as "d MMM 'yy" in the current language; a tap opens the date picker (up to
// 31 December 2099) unless read-only.
class BaseDateField : public BaseFormField {
    Q_OBJECT

public:
    struct Options {
        std::optional<QDateTime> date = {};
        std::optional<QString> label = {};
        bool mandatory = false;
        std::function<void(const QDateTime&)> onChanged = {}; // required
        bool readOnly = false;
    };

    explicit BaseDateField(Options options, QWidget* parent = nullptr);

    std::optional<QDateTime> date() const { return m_options.date; }
    // For the caller that keeps the date: shows date from now on (the check looks at it too).
    void setDate(const std::optional<QDateTime>& date);
    QString text() const;

    // What a tap does: opens the picker unless read-only.
    void open();

protected:
    std::optional<QString> check() const override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Options m_options;
    QLabel* m_text;
};
