#pragma once
// Collects serial numbers typed (or read by a scanner, which types and presses Enter) one after
// another and hands the whole list to the opener's onSave. The opener decides whether the list
// is acceptable: onSave answering true closes the page, false keeps it open with its entries.

#include <QStringList>
#include <QWidget>

#include <functional>

class QListWidget;
class TextController;

class SerialNumberFormPage : public QWidget {
    Q_OBJECT
public:
    using OnSave = std::function<bool(const QStringList&)>;
    explicit SerialNumberFormPage(OnSave onSave, QWidget* parent = nullptr);

    const QStringList& serialNumbers() const { return m_numbers; }
    // Takes the typed number into the list (nothing for an empty entry) and clears the field.
    void enter();
    void save();

private:
    void showNumbers();

    OnSave m_onSave;
    QStringList m_numbers;
    TextController* m_input;
    QListWidget* m_list;
};
