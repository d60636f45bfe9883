#pragma once
// The shift closing: a paper-style preview of the open shift (the server's sales, deposit
// top-ups and payments, and this device's cash in/out entries of the shift) and the "save" that
// sends the closing. The preview follows the stored entries while the screen is shown.

#include "quorvel/api/endpoint/cash_recapitulation/cash_recapitulation_payloads.h"
#include "quorvel/realm/schemas_cash.h"

#include "base/src/page/page.h"

#include <qcoro/qcorotask.h>

#include <vector>

class CashRecapitulationAddBloc;
class LiveListModel;
class QPushButton;
class RequestView;
class SaveFlow;

namespace router {
class Extra;
}

class CashRecapitulationAddPage : public Page {
    Q_OBJECT
public:
    explicit CashRecapitulationAddPage(api::CashRecapitulationDetailResponse response, QWidget* parent = nullptr);
    ~CashRecapitulationAddPage() override;

    static inline const QString kExtraKey = QStringLiteral("cashRecapitulationDetailResponse");
    // The open-shift figures handed over in a route's extras (empty lists when absent).
    static api::CashRecapitulationDetailResponse responseOf(const router::Extra& extra);

    // The cash in/out details the next "save" sends, as the preview shows them: those of a
    // closing that may already have reached the server, which goes again as it was; otherwise
    // every stored entry, in stored order.
    std::vector<api::AddCashRecapitulationDetail> closingDetails() const;
    // Whether there is anything to close: a sale, a top-up, a cash in/out detail, or an earlier
    // closing to send again.
    bool canSave() const;

    // What "save" does: asks for confirmation, then sends the closing.
    void save();

protected:
    QWidget* buildDesktop() override;

private:
    QWidget* buildPreview();
    void onState();

    api::CashRecapitulationDetailResponse m_response;
    CashRecapitulationAddBloc& m_bloc;
    RequestView* m_request;
    SaveFlow* m_save;
    LiveListModel* m_entries;
};
