#pragma once
// Collects serial numbers, typed one after another (Enter takes each) or read with the scanner,
// and hands the whole list to the opener's onSave. The page checks nothing: duplicates and empty
// entries are kept; the opener decides, answering true to close the page or false to keep it
// open with its entries. Leaving by the back control discards the list without calling onSave.

#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QVBoxLayout;
class TextController;

class SerialNumberFormPage : public QWidget {
    Q_OBJECT
public:
    using OnSave = std::function<QCoro::Task<bool>(const QStringList&)>;
    explicit SerialNumberFormPage(OnSave onSave, QWidget* parent = nullptr);

    const QStringList& serialNumbers() const { return m_numbers; }
    // What submitting the field does: appends its text as it stands, clears it and focuses it.
    void addSerialNumber(const QString& text);
    // What a row's delete icon does: asks, then removes the entry at that position.
    QCoro::Task<> remove(int row);
    // What the scanner button does: each code read is appended.
    void scan();
    QCoro::Task<> save();

private:
    QWidget* buildList();
    void showNumbers();

    OnSave m_onSave;
    QStringList m_numbers;
    TextController* m_input;
    QWidget* m_field = nullptr;
    QVBoxLayout* m_listSlot = nullptr;
    QWidget* m_list = nullptr;
    bool m_saving = false;
};
