#pragma once
// What an empty serial-number list shows wherever numbers are collected (a payment's serialized
// items, the serial-number form, a stock-opname line, the item to be produced): an information
// icon and "no serial number added" in bold, in the error colour, centred in the space given.

#include <QFrame>

class NoSerialNumberNotice : public QFrame {
    Q_OBJECT
public:
    // dashed: the notice draws its own dashed, rounded frame in the error colour; otherwise it
    // stands bare inside a box of its opener's.
    explicit NoSerialNumberNotice(bool dashed, QWidget* parent = nullptr);

private:
    void restyle();

    bool m_dashed;
};
