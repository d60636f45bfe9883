#include "quorvel/module/cash/cash_recapitulation_add/cash_recapitulation_add_bloc.h"

#include "quorvel/api/api_manager.h"
#include "quorvel/constant/preference_key.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/realm/cash_in_out_dao.h"
#include "quorvel/realm/realms.h"

#include "base/src/widget/base_overlays.h"
#include "platform/i18n/translator.h"
#include "platform/prefs/store.h"

#include <QUuid>

namespace {

QString inDoubtKey()
{
    return QString::fromLatin1(RawPreferenceKey::CASH_RECAPITULATION_IN_DOUBT);
}

// Kept before the closing goes out, so that a crash while it is on its way still leaves it.
void keepInDoubt(const CashRecapitulationInDoubt& kept)
{
    api::Json ids = api::Json::array();
    for (const objectdb::ObjectId& id : kept.closing.entryIds)
        ids.push_back(id.toHex().toStdString());
    const api::Json record{
        {"key", kept.key.toStdString()}, {"request", kept.closing.request.toJson()}, {"entryIds", std::move(ids)}};
    if (!prefs::Store::instance().setString(inDoubtKey(), QString::fromStdString(record.dump())))
        throw PreferenceWriteError();
}

void forgetInDoubt()
{
    prefs::Store::instance().remove(inDoubtKey());
}

} // namespace

CashRecapitulationAddBloc::CashRecapitulationAddBloc(QObject* parent) : Bloc(CashRecapitulationAddInitial{}, parent) {}

std::optional<CashRecapitulationInDoubt> CashRecapitulationAddBloc::inDoubt()
{
    const std::optional<QString> text = prefs::Store::instance().getString(inDoubtKey());
    if (!text)
        return std::nullopt;
    try {
        const api::Json record = api::Json::parse(text->toStdString());
        CashRecapitulationInDoubt kept;
        kept.key = QString::fromStdString(record.at("key").get<std::string>());
        kept.closing.request.parse(record.at("request"));
        for (const api::Json& id : record.at("entryIds")) {
            const auto parsed = objectdb::ObjectId::fromHex(QString::fromStdString(id.get<std::string>()));
            if (!parsed)
                return std::nullopt;
            kept.closing.entryIds << *parsed;
        }
        if (kept.key.isEmpty())
            return std::nullopt;
        return kept;
    } catch (const std::exception&) {
        // Unreadable: nothing can be sent again from it.
        return std::nullopt;
    }
}

QCoro::Task<void> CashRecapitulationAddBloc::handle(CashRecapitulationAddEvent event)
{
    // A second press while the first closing is on its way sends nothing more.
    if (m_sending)
        co_return;
    m_sending = true;
    emitState(CashRecapitulationAddSaveLoading{});
    // An earlier closing that may be on the server goes again as it was; otherwise this one,
    // built from the entries stored when "yes" was pressed, under a key of its own.
    CashRecapitulationInDoubt sending = inDoubt().value_or(CashRecapitulationInDoubt{
        QUuid::createUuid().toString(QUuid::WithoutBraces), std::get<CashRecapitulationAddSave>(std::move(event))});
    bool recorded = false;
    bool failed = false;
    try {
        keepInDoubt(sending);
        QCoro::Task<api::ApiResponse> call
            = api::ApiManager::addCashRecapitulation(sending.closing.request, sending.key);
        const api::ApiResponse response = co_await std::move(call);
        recorded = response.statusCode == 200;
        // A refusal recorded nothing: the next press builds the closing afresh. A server error
        // may have recorded it, so it is kept.
        if (!recorded && response.statusCode < 500)
            forgetInDoubt();
    } catch (const api::ApiError& e) {
        failed = true;
        if (!e.mayHaveReachedServer())
            forgetInDoubt();
    } catch (const std::exception&) {
        failed = true;
    }
    if (recorded) {
        try {
            // The entries go before the kept closing: should the program stop between the two,
            // the closing is sent again under its key and recorded once, and nothing is sent twice.
            Realms::get().write([&] {
                for (const objectdb::ObjectId& id : sending.closing.entryIds)
                    Realms::get().removeWhere<CashInOut>(QStringLiteral("id == $0"), {objectdb::Value(id)});
            });
            const QDateTime end = sending.closing.request.end.value_or(QDateTime::currentDateTime());
            const std::vector<prefs::Store::Change> nextShift{
                {QString(enumName(PreferenceKey::CASH_RECAPITULATION_START)), prefs::Value(end.toMSecsSinceEpoch())},
                {inDoubtKey(), std::nullopt}};
            if (!prefs::Store::instance().apply(nextShift))
                throw PreferenceWriteError();
        } catch (const std::exception&) {
            failed = true;
        }
    }
    if (failed)
        BaseOverlays::show(BaseOverlays::Kind::error, i18n::tr("there_is_something_wrong_please_try_again_later"));
    m_sending = false;
    if (recorded)
        emitState(CashRecapitulationAddSaveSuccess{});
    emitState(CashRecapitulationAddSaveFinished{});
}
