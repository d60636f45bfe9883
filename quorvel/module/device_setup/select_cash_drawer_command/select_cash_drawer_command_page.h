#pragma once
// The known drawer-kick commands by name; a tap closes the page with the command's text, the
// back control with nothing.

#include "base/src/page/page.h"

class QStandardItemModel;

class SelectCashDrawerCommandPage : public Page {
    Q_OBJECT
public:
    explicit SelectCashDrawerCommandPage(QWidget* parent = nullptr);
    ~SelectCashDrawerCommandPage() override;

    // Closes the page with the command of the row'th entry.
    void choose(int row);

protected:
    QWidget* buildDesktop() override;

private:
    QStandardItemModel* m_model;
};
