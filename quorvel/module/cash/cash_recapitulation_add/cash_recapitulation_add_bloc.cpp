#include "quorvel/module/cash/cash_recapitulation_add/cash_recapitulation_add_bloc.h"

#include "quorvel/api/api_manager.h"
#include "quorvel/constant/preference_key.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/realm/cash_in_out_dao.h"
#include "quorvel/realm/realms.h"

#include "base/src/widget/base_overlays.h"
#include "platform/i18n/translator.h"

#include <QUuid>

CashRecapitulationAddBloc::CashRecapitulationAddBloc(QObject* parent) : Bloc(CashRecapitulationAddInitial{}, parent) {}

QCoro::Task<void> CashRecapitulationAddBloc::handle(CashRecapitulationAddEvent event)
{
    // A second press while the first closing is on its way sends nothing more.
    if (m_sending)
        co_return;
    m_sending = true;
    if (!m_pending) {
        m_pending = std::get<CashRecapitulationAddSave>(std::move(event));
        m_pendingKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    emitState(CashRecapitulationAddSaveLoading{});
    bool recorded = false;
    bool failed = false;
    try {
        QCoro::Task<api::ApiResponse> call = api::ApiManager::addCashRecapitulation(m_pending->request, m_pendingKey);
        const api::ApiResponse response = co_await std::move(call);
        recorded = response.statusCode == 200;
        // A refusal recorded nothing: the next press builds the closing afresh.
        if (!recorded)
            m_pending.reset();
    } catch (const std::exception&) {
        failed = true;
    }
    if (recorded) {
        try {
            Realms::get().write([&] {
                for (const objectdb::ObjectId& id : m_pending->entryIds)
                    Realms::get().removeWhere<CashInOut>(QStringLiteral("id == $0"), {objectdb::Value(id)});
            });
            const QDateTime end = m_pending->request.end.value_or(QDateTime::currentDateTime());
            Preferences::setInt(PreferenceKey::CASH_RECAPITULATION_START, end.toMSecsSinceEpoch());
        } catch (const std::exception&) {
            failed = true;
        }
        m_pending.reset();
    }
    if (failed)
        BaseOverlays::show(BaseOverlays::Kind::error, i18n::tr("there_is_something_wrong_please_try_again_later"));
    m_sending = false;
    if (recorded)
        emitState(CashRecapitulationAddSaveSuccess{});
    emitState(CashRecapitulationAddSaveFinished{});
}
