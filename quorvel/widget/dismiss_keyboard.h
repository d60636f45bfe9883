#pragma once
// DismissKeyboard: wraps one child; a press that no control inside claims takes the focus away
// from the text field that holds it (which closes an on-screen keyboard).

#include <QWidget>

class DismissKeyboard : public QWidget {
    Q_OBJECT
public:
    explicit DismissKeyboard(QWidget* child = nullptr, QWidget* parent = nullptr);
    ~DismissKeyboard() override;

    void setChild(QWidget* child);
    QWidget* child() const { return m_child; }

    // Whether a press on `target` is claimed by a control (it takes the focus itself or is a
    // button-like control); unclaimed presses drop the focus.
    static bool claims(const QWidget* target);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_child = nullptr;
};
