#pragma once

#include <QFrame>

#include <functional>

class QCheckBox;
class QLabel;

// A rounded tile with a check box and a label. It never changes its value itself: taps call
// onChanged and the caller sets the new value.
class CheckTile : public QFrame {
    Q_OBJECT

public:
    CheckTile(const QString& label, std::function<void(bool)> onChanged, bool readOnly, bool value, bool expanded,
              QWidget* parent = nullptr);

    bool value() const { return m_value; }
    void setValue(bool value);
    QCheckBox* checkBox() const { return m_box; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void(bool)> m_onChanged;
    bool m_readOnly;
    bool m_value;
    QCheckBox* m_box;
    QLabel* m_label;
};
