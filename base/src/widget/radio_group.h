#pragma once

#include <QFrame>
#include <QList>

#include <functional>
#include <optional>

class QRadioButton;

// A labelled group of chips, one per choice, wrapped over as many lines as needed. The chip
// whose choice is the group's value is filled. Taps call onChanged with the chip's index.
class RadioGroup : public QWidget {
    Q_OBJECT

public:
    RadioGroup(const std::optional<QString>& label, const QStringList& labels, std::optional<int> selected,
               bool readOnly, std::function<void(int)> onChanged, QWidget* parent = nullptr);

    std::optional<int> selected() const { return m_selected; }
    void setSelected(std::optional<int> index);
    QList<QFrame*> chips() const { return m_chips; }
    QList<QRadioButton*> radios() const { return m_radios; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QFrame*> m_chips;
    QList<QRadioButton*> m_radios;
    std::optional<int> m_selected;
    bool m_readOnly;
    std::function<void(int)> m_onChanged;
};
