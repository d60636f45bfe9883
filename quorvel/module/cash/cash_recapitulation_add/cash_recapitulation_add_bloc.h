#pragma once
// The shift-closing controller, one for the whole application. Each closing is built afresh from
// the stored entries, except while an earlier one may have reached the server (its connection
// broke after sending, or the server failed): that closing is kept on the device, across
// restarts, and the next "save" first looks for it among the closings the server lists; only when
// it is not there is it sent again, exactly as it was, so that the server records the shift once.
// Only a recorded closing deletes the entries it carried and moves the shift start to its end;
// entries recorded meanwhile stay for the next shift.

#include "quorvel/module/cash/cash_recapitulation_add/cash_recapitulation_add_event.h"
#include "quorvel/module/cash/cash_recapitulation_add/cash_recapitulation_add_state.h"

#include "platform/bloc/bloc.h"

#include <optional>

// A closing that may have reached the server, with the version of the closings stored on the
// device when it went: the server lists it, if it recorded it, among the closings after that one.
struct CashRecapitulationInDoubt {
    qint64 sinceVersion = 0;
    CashRecapitulationAddSave closing;
};

class CashRecapitulationAddBloc : public bloc::Bloc<CashRecapitulationAddEvent, CashRecapitulationAddState> {
public:
    explicit CashRecapitulationAddBloc(QObject* parent = nullptr);

    // The closing kept because it may have reached the server, if any (read from the settings,
    // so it outlives the program).
    static std::optional<CashRecapitulationInDoubt> inDoubt();
    bool isSending() const { return m_sending; }

protected:
    QCoro::Task<void> handle(CashRecapitulationAddEvent event) override;

private:
    bool m_sending = false;
};
