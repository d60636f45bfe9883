#pragma once
// The shift-closing controller, one for the whole application. A closing whose answer never
// came (the connection dropped after the server may have recorded it) stays pending: the next
// press of "save" sends that same closing under the same key instead of a second one, so the
// server records the shift once. Only a recorded closing deletes the entries it carried and
// moves the shift start to its end; entries recorded meanwhile stay for the next shift.

#include "quorvel/module/cash/cash_recapitulation_add/cash_recapitulation_add_event.h"
#include "quorvel/module/cash/cash_recapitulation_add/cash_recapitulation_add_state.h"

#include "platform/bloc/bloc.h"

#include <optional>

class CashRecapitulationAddBloc : public bloc::Bloc<CashRecapitulationAddEvent, CashRecapitulationAddState> {
public:
    explicit CashRecapitulationAddBloc(QObject* parent = nullptr);

    // The closing sent without a known outcome, if any.
    const std::optional<CashRecapitulationAddSave>& pending() const { return m_pending; }
    bool isSending() const { return m_sending; }

protected:
    QCoro::Task<void> handle(CashRecapitulationAddEvent event) override;

private:
    std::optional<CashRecapitulationAddSave> m_pending;
    QString m_pendingKey;
    bool m_sending = false;
};
