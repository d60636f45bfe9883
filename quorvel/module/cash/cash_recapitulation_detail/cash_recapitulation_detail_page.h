#pragma once
// One closed shift as its shift report on paper, and "print" that sends the report to every
// printer with shift-report printing switched on. The preview is built once, on opening.

#include "quorvel/realm/schemas_cash.h"

#include "base/src/page/page.h"

#include <qcoro/qcorotask.h>

class CashRecapitulationDetailPage : public Page {
    Q_OBJECT
public:
    explicit CashRecapitulationDetailPage(qint64 id, QWidget* parent = nullptr);
    ~CashRecapitulationDetailPage() override;

    // What "print" does; a press while the reports are being built does nothing.
    void print();

protected:
    QWidget* buildDesktop() override;

private:
    QWidget* buildPreview();
    QCoro::Task<> printAll();

    qint64 m_id;
    std::optional<CashRecapitulation> m_record;
    bool m_printing = false;
};
