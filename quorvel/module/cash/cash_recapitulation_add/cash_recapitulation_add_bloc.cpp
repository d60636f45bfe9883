#include "quorvel/module/cash/cash_recapitulation_add/cash_recapitulation_add_bloc.h"

#include "quorvel/api/api_manager.h"
#include "quorvel/api/endpoint/versioning/versioning_cash_recapitulation.h"
#include "quorvel/constant/preference_key.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/realm/cash_in_out_dao.h"
#include "quorvel/realm/cash_recapitulation_dao.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/version_dao.h"
#include "quorvel/service/versioned_pages.h"

#include "base/src/widget/base_overlays.h"
#include "platform/i18n/translator.h"
#include "platform/prefs/store.h"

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
        {"since", kept.sinceVersion}, {"request", kept.closing.request.toJson()}, {"entryIds", std::move(ids)}};
    if (!prefs::Store::instance().setString(inDoubtKey(), QString::fromStdString(record.dump())))
        throw PreferenceWriteError();
}

void forgetInDoubt()
{
    prefs::Store::instance().remove(inDoubtKey());
}

// Whether the server lists this closing among those it recorded after `sinceVersion`: the same
// shift, start and end to the second (a server may keep no finer), with as many cash entries. The
// closings read are stored as the list's own pull stores them.
QCoro::Task<bool> serverHoldsClosing(api::AddCashRecapitulationRequest closing, qint64 sinceVersion)
{
    QCoro::Task<api::ApiResponse> call = api::ApiManager::versioningCashRecapitulation(sinceVersion);
    api::ApiResponse response = co_await std::move(call);
    const auto listed = api::VersioningCashRecapitulation::readList(api::takePageBytes(response));
    CashRecapitulationDao::insertOrUpdate(VersionKey::CASH_RECAPITULATION, listed);
    const auto sameSecond = [](const std::optional<QDateTime>& a, const std::optional<QDateTime>& b) {
        return a && b && a->toSecsSinceEpoch() == b->toSecsSinceEpoch();
    };
    for (const api::VersioningCashRecapitulation& c : listed)
        if (sameSecond(c.start, closing.start) && sameSecond(c.end, closing.end)
            && c.manuals.size() == closing.details.size())
            co_return true;
    co_return false;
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
        // A closing kept by an earlier version has no version: the whole list is looked through.
        kept.sinceVersion = record.value("since", qint64(0));
        kept.closing.request.parse(record.at("request"));
        for (const api::Json& id : record.at("entryIds")) {
            const auto parsed = objectdb::ObjectId::fromHex(QString::fromStdString(id.get<std::string>()));
            if (!parsed)
                return std::nullopt;
            kept.closing.entryIds << *parsed;
        }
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
    // An earlier closing that may be on the server is looked for there first, and goes again as
    // it was only when the server does not list it; otherwise this one, built from the entries
    // stored when "yes" was pressed.
    const std::optional<CashRecapitulationInDoubt> kept = inDoubt();
    CashRecapitulationInDoubt sending
        = kept.value_or(CashRecapitulationInDoubt{0, std::get<CashRecapitulationAddSave>(std::move(event))});
    bool recorded = false;
    bool failed = false;
    if (kept) {
        try {
            QCoro::Task<bool> asked = serverHoldsClosing(sending.closing.request, sending.sinceVersion);
            recorded = co_await std::move(asked);
        } catch (const std::exception&) {
            // Without the server's list nothing is known: the closing stays kept, unsent.
            failed = true;
        }
    }
    if (!recorded && !failed) {
        try {
            // Stored before the request leaves, so that a crash while it is out still looks.
            sending.sinceVersion = VersionDao::last(VersionKey::CASH_RECAPITULATION);
            keepInDoubt(sending);
            QCoro::Task<api::ApiResponse> call = api::ApiManager::addCashRecapitulation(sending.closing.request);
            const api::ApiResponse response = co_await std::move(call);
            recorded = response.statusCode == 200;
            // A refusal recorded nothing: the next press builds the closing afresh. A server
            // error may have recorded it, so it is kept.
            if (!recorded && response.statusCode < 500)
                forgetInDoubt();
        } catch (const api::ApiError& e) {
            failed = true;
            if (!e.mayHaveReachedServer())
                forgetInDoubt();
        } catch (const std::exception&) {
            failed = true;
        }
    }
    if (recorded) {
        try {
            // The entries go before the kept closing: should the program stop between the two,
            // the closing is found on the server at the next press, and nothing is sent twice.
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
