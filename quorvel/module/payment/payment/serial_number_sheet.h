#pragma once
// The serial numbers of one order line of the payment's working copy, entered in a right side
// sheet: each number is checked with the server before it is listed, and only a complete set
// (as many numbers as the line's quantity) can be saved.

#include <QStringList>
#include <QWidget>

#include <qcorotask.h>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

class SerialNumberSheet : public QWidget {
    Q_OBJECT
public:
    // onSave gets the numbers in order when the cashier saves.
    SerialNumberSheet(QStringList numbers, qint64 itemId, double quantity,
                      std::function<void(const QStringList&)> onSave, QWidget* parent = nullptr);

    const QStringList& numbers() const { return m_numbers; }
    bool canSave() const { return m_numbers.size() == m_quantity; }
    // A typed number: checked with the server, listed when accepted.
    QCoro::Task<> add(QString number);
    // A scanned code: the code when it was accepted and listed, none otherwise.
    QCoro::Task<std::optional<QString>> scanned(QString code);

    // Shows the sheet and completes when it closes.
    static QCoro::Task<> open(QStringList numbers, qint64 itemId, double quantity,
                              std::function<void(const QStringList&)> onSave);

private:
    void redraw();
    QCoro::Task<bool> accept(const QString& number);

    QStringList m_numbers;
    qint64 m_itemId;
    double m_quantity;
    std::function<void(const QStringList&)> m_onSave;
    QLineEdit* m_field = nullptr;
    QVBoxLayout* m_list = nullptr;
    QWidget* m_listBox = nullptr;
    QPushButton* m_save = nullptr;
};
