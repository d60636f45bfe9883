#include "quorvel/service/background_service.h"
#include "quorvel/service/versioned_pages.h"

#include "platform/bloc/clock.h"
#include "platform/bloc/signal_await.h"
#include "platform/bloc/task_runner.h"
#include "platform/i18n/translator.h"
#include "quorvel/api/api_manager.h"
#include "quorvel/api/client/api_host.h"
#include "quorvel/api/client/http_client.h"
#include "quorvel/api/client/work_aside.h"
#include "quorvel/api/endpoint/json_stream.h"
#include "quorvel/api/endpoint/save_customer/save_customer_request.h"
#include "quorvel/api/endpoint/versioning/versioning_cash_recapitulation.h"
#include "quorvel/api/endpoint/versioning/versioning_item.h"
#include "quorvel/api/endpoint/versioning/versioning_master.h"
#include "quorvel/api/endpoint/versioning/versioning_promotion.h"
#include "quorvel/constant/enums.h"
#include "quorvel/constant/preference_key.h"
#include "quorvel/helper/preference/preferences.h"
#include "quorvel/order/order_json.h"
#include "quorvel/realm/cash_recapitulation_dao.h"
#include "quorvel/realm/customer_dao.h"
#include "quorvel/realm/facility_dao.h"
#include "quorvel/realm/item_dao.h"
#include "quorvel/realm/loyalty_program_dao.h"
#include "quorvel/realm/news_dao.h"
#include "quorvel/realm/order_dao.h"
#include "quorvel/realm/payment_type_dao.h"
#include "quorvel/realm/price_group_dao.h"
#include "quorvel/realm/promotion_dao.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/running_text_dao.h"
#include "quorvel/realm/staff_dao.h"
#include "quorvel/realm/sync_queue_dao.h"
#include "quorvel/realm/tutorial_video_dao.h"
#include "quorvel/realm/version_dao.h"

#include <QCoroFuture>
#include <QLocale>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcBackground, "quorvel.background")

namespace api {
namespace {

std::shared_ptr<BackgroundService>& backgroundServiceSlot()
{
    static std::shared_ptr<BackgroundService> instance;
    return instance;
}

std::function<QCoro::Task<std::optional<QString>>()>& pushTokenProvider()
{
    static std::function<QCoro::Task<std::optional<QString>>()> provider;
    return provider;
}

std::function<void(const OutletItem&)>& outletHandler()
{
    static std::function<void(const OutletItem&)> handler;
    return handler;
}

bool sessionStored()
{
    return ApiHost::instance().containsKey(QStringLiteral("SESSION_ID"));
}

QString describe(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

// An answer that did not take the entry, kept with it: its status, and its error text (the
// body's "error", the body text, or nothing).
void keepFailedAnswer(const SyncQueue& entry, const ApiResponse& response)
{
    SyncQueueDao::recordFailedAnswer(entry, response.statusCode, spellErrorFromResponse(response));
}

// An answer that settles an upload as refused: a client error other than a lost session (401),
// a time-out (408) or a busy server (429).
bool refusedForGood(int status)
{
    return status >= 400 && status < 500 && status != 401 && status != 408 && status != 429;
}

// The facility as the server holds it now, read from its full table page; nothing when the
// server no longer lists it (the next version download removes it).
QCoro::Task<void> takeServerFacility(qint64 facilityId)
{
    ApiResponse r = co_await ApiManager::versioningTable(0);
    const QByteArray bytes = takePageBytes(r);
    VersioningTableResponse page;
    page.read(bytes);
    for (const VersioningTable& row : page.details)
        if (row.id == facilityId)
            FacilityDao::takeServerState(row);
}

// A customer upload answers the customer's server id as a bare number (surrounding white space
// allowed); its integer part is kept.
std::optional<qint64> serverIdFromBody(const ApiResponse& response)
{
    QString text;
    if (response.bodyKind == ApiResponse::BodyKind::Json) {
        if (response.json.is_number_integer())
            return response.json.get<qint64>();
        if (response.json.is_number_float())
            return qint64(response.json.get<double>());
        if (!response.json.is_string())
            return std::nullopt;
        text = QString::fromStdString(response.json.get<std::string>());
    } else {
        text = response.text;
    }
    text = text.trimmed();
    bool ok = false;
    const qint64 i = text.toLongLong(&ok);
    if (ok)
        return i;
    const double d = text.toDouble(&ok);
    if (ok && std::isfinite(d) && std::fabs(d) < 9.2e18)
        return qint64(d);
    return std::nullopt;
}

SaveCustomerRequest customerRequest(const Customer& c)
{
    SaveCustomerRequest r;
    r.name = c.name();
    r.gender = c.gender();
    if (c.birthDate())
        r.birthDate = c.birthDate()->toLocal().date();
    r.phoneNumber = c.phone();
    r.email = c.email();
    r.address = c.address();
    r.city = c.city();
    r.zip = c.zip();
    r.note = c.note();
    r.npwp = c.npwp();
    r.nik = c.nik();
    return r;
}

// Whether an order of this customer should still wait for the customer's upload: a CUSTOMER
// entry for it waits that the server has neither refused nor failed too often.
bool customerUploadAwaited(const Customer& customer)
{
    const QString hex = customer.id().toHex();
    for (const SyncQueue& e : SyncQueueDao::all())
        if (e.type() == QLatin1String("CUSTOMER") && e.referenceId() == hex && !SyncQueueDao::refused(e)
            && e.failedAnswers().value_or(0) < BackgroundService::kCustomerAnswersBeforeOrdersGo)
            return true;
    return false;
}

// The local customer behind an order's customer copy (matched by its temporary number).
std::optional<Customer> localCustomerOf(const Order& order)
{
    if (!order.customer() || !order.customer()->temporaryId())
        return std::nullopt;
    return CustomerDao::findByTemporaryOrServerId(order.customer()->temporaryId(), std::nullopt);
}

// Whether the server lists this very state of the order among the orders uploaded since
// `sinceVersion`. The number alone is not enough: a return or a split keeps the number of the
// sale the server already holds, and taking that copy for the return would drop the return.
// The copy must also hold as many lines and payments and the same total.
QCoro::Task<bool> serverHoldsOrder(Json wanted, qint64 sinceVersion)
{
    if (!wanted.is_object() || !wanted.value("number", Json()).is_string()
        || wanted["number"].get<std::string>().empty())
        co_return false;
    const ApiResponse r = co_await ApiManager::versioningOrder(sinceVersion);
    if (r.statusCode != 200 || r.bodyKind != ApiResponse::BodyKind::JsonBytes)
        throw std::runtime_error("could not ask the server whether it holds the order");
    bool held = false;
    auto size = [](const Json& o, const char* key) { return o.contains(key) && o[key].is_array() ? o[key].size() : 0; };
    auto total
        = [](const Json& o) { return o.contains("total") && o["total"].is_number() ? o["total"].get<double>() : 0.0; };
    json::streamArray(
        r.jsonBytes, "could not ask the server whether it holds the order", [&] { held = false; },
        [&](const Json& o) {
            if (o.is_object() && o.value("number", Json()) == wanted["number"]
                && size(o, "details") == size(wanted, "details") && size(o, "payments") == size(wanted, "payments")
                && total(o) == total(wanted))
                held = true;
        });
    co_return held;
}

} // namespace

void logBackgroundError(const QString& error, const QString& where)
{
    qCWarning(lcBackground).noquote() << QStringLiteral("error: ") + error + QStringLiteral(", stacktrace: ") + where;
}

BackgroundService& BackgroundService::getInstance()
{
    if (!backgroundServiceSlot())
        backgroundServiceSlot().reset(new BackgroundService());
    return *backgroundServiceSlot();
}

void BackgroundService::resetInstance()
{
    if (backgroundServiceSlot())
        backgroundServiceSlot()->m_stopped = true;
    backgroundServiceSlot().reset();
}

void BackgroundService::setPushTokenProvider(std::function<QCoro::Task<std::optional<QString>>()> provider)
{
    pushTokenProvider() = std::move(provider);
}

void BackgroundService::setCurrentOutletHandler(std::function<void(const OutletItem&)> handler)
{
    outletHandler() = std::move(handler);
}

QCoro::Task<void> BackgroundService::initialize()
{
    auto self = backgroundServiceSlot();
    bloc::Clock::instance().singleShot(0, [self] {
        bloc::TaskRunner::global().run(self->uploadLoop(), QStringLiteral("BackgroundService upload loop"));
        bloc::TaskRunner::global().run(self->versionLoop(), QStringLiteral("BackgroundService version loop"));
    });
    co_return;
}

QCoro::Task<void> BackgroundService::uploadLoop()
{
    auto self = backgroundServiceSlot(); // the loop keeps its service alive
    while (!m_stopped) {
        try {
            if (sessionStored())
                co_await sendPendingData();
        } catch (const std::exception& e) {
            logBackgroundError(describe(e), QStringLiteral("BackgroundService.uploadLoop"));
        }
        if (m_stopped)
            break;
        co_await bloc::Clock::instance().delay(kUploadIntervalMs);
    }
}

QCoro::Task<void> BackgroundService::versionLoop()
{
    auto self = backgroundServiceSlot();
    std::optional<QString> token;
    try {
        if (pushTokenProvider())
            token = co_await pushTokenProvider()();
    } catch (...) {
        token.reset();
    }
    const qint64 interval = (token && !token->isEmpty()) ? kVersionIntervalWithTokenMs : kVersionIntervalMs;
    while (!m_stopped) {
        try {
            if (sessionStored())
                co_await checkVersion();
        } catch (const std::exception& e) {
            logBackgroundError(describe(e), QStringLiteral("BackgroundService.versionLoop"));
        }
        if (m_stopped)
            break;
        co_await bloc::Clock::instance().delay(interval);
    }
}

// --- upload -------------------------------------------------------------------------------

QCoro::Task<void> BackgroundService::sendPendingData()
{
    const auto keep = shared_from_this(); // the pass outlives a reset of the instance
    if (m_uploading) {
        // One pass at a time: the running pass goes over the queue once more for this caller.
        m_uploadAgain = true;
        co_await bloc::nextSignal(this, &BackgroundService::uploadPassFinished);
        co_return;
    }
    m_uploading = true;
    do {
        m_uploadAgain = false;
        try {
            co_await runUploadPass();
        } catch (const std::exception& e) {
            logBackgroundError(describe(e), QStringLiteral("BackgroundService.sendPendingData"));
        }
    } while (m_uploadAgain && !m_stopped);
    m_uploading = false;
    emit uploadPassFinished();
}

QCoro::Task<void> BackgroundService::runUploadPass()
{
    // An entry whose order, customer or table is gone can never be sent: drop it instead of
    // retrying it for ever, and say so in the log.
    try {
        for (const SyncQueue& orphan : SyncQueueDao::removeOrphans())
            qCWarning(lcBackground).noquote()
                << "dropped a pending" << orphan.type() << "entry whose record no longer exists";
    } catch (const std::exception& e) {
        qCWarning(lcBackground).noquote() << "could not tidy the sync queue:" << e.what();
    }

    // A snapshot: entries added during the pass wait for the next one.
    std::vector<SyncQueue> entries;
    for (const SyncQueue& e : SyncQueueDao::all())
        entries.push_back(e);

    // A session refused during the pass ends it: without the session every later request would
    // be refused in turn.
    const bool signedIn = sessionStored();
    for (const SyncQueue& entry : entries) {
        if (m_stopped)
            break;
        if (signedIn && !sessionStored()) {
            qCInfo(lcBackground) << "upload pass stopped: the session ended";
            break;
        }
        try {
            const auto type = enumFromName<SyncQueueType>(entry.type());
            if (!type)
                throw std::runtime_error("unknown sync queue type " + entry.type().toStdString());
            if (!Realms::get().find<SyncQueue>(entry.id()))
                throw std::runtime_error("the sync queue entry was removed");

            switch (*type) {
            case SyncQueueType::CUSTOMER: {
                const auto id = objectdb::ObjectId::fromHex(entry.referenceId());
                if (!id)
                    throw std::runtime_error("unreadable customer reference");
                const auto customer = CustomerDao::unmanaged(CustomerDao::find(*id));
                if (!customer)
                    continue;
                const ApiResponse r = co_await ApiManager::saveCustomer(
                    customerRequest(*customer), customer->serverId(), customer->temporaryId().value_or(0));
                if (r.statusCode == 200 && r.hasBody()) {
                    if (const auto serverId = serverIdFromBody(r)) {
                        Realms::get().write([&] {
                            if (auto stored = Realms::get().find<Customer>(*id)) {
                                stored->setServerId(*serverId);
                                Realms::get().add(*stored, objectdb::Update::Modified);
                            }
                        });
                    }
                    SyncQueueDao::remove(entry);
                    continue;
                }
                // Its orders wait for the customer only while waiting can still pay off: not
                // once the server refused the customer, nor after a few answers that did not
                // take it (customerUploadAwaited reads both from the entry).
                keepFailedAnswer(entry, r);
                break;
            }
            case SyncQueueType::ORDER: {
                const auto id = objectdb::ObjectId::fromHex(entry.referenceId());
                if (!id)
                    throw std::runtime_error("unreadable order reference");
                auto order = OrderDao::unmanaged(OrderDao::find(*id));
                if (!order)
                    continue;
                // A customer made on this device goes up first, so that the order carries the
                // server id that upload gave it. The order is held meanwhile, saying why on its
                // entry, but not for ever: once the server refused the customer, or answered
                // several of its uploads without taking it, the order goes with the customer's
                // own details.
                if (order->customer() && !order->customer()->serverId()) {
                    if (const auto local = localCustomerOf(*order)) {
                        if (local->serverId()) {
                            order->customer()->setServerId(local->serverId());
                        } else if (customerUploadAwaited(*local)) {
                            const QString why = i18n::tr(QStringLiteral("order_waits_for_customer_upload"));
                            if (entry.errorMessage() != why)
                                SyncQueueDao::error(entry, why);
                            continue;
                        }
                    }
                }
                // An earlier attempt had no clear answer, in this run or before a restart: the
                // server may hold the order already. It is asked first, and the order is sent
                // again only when it is not there.
                if (const auto since = entry.unansweredSince()) {
                    QCoro::Task<bool> asked = serverHoldsOrder(OrderJ::toJson(*order), *since);
                    if (co_await std::move(asked)) {
                        SyncQueueDao::remove(entry);
                        continue;
                    }
                }
                // Stored before the request leaves, so that a crash while it is out still asks.
                SyncQueueDao::markUnanswered(entry, VersionDao::last(VersionKey::ORDER));
                const ApiResponse r = co_await ApiManager::saveOrder(OrderJ::toJson(*order));
                if (r.statusCode == 200) {
                    SyncQueueDao::remove(entry);
                    continue;
                }
                // Only a server error leaves the outcome open; any other answer settles it.
                keepFailedAnswer(entry, r);
                break;
            }
            case SyncQueueType::FACILITY: {
                bool ok = false;
                const qint64 facilityId = entry.referenceId().toLongLong(&ok);
                if (!ok)
                    throw std::runtime_error("unreadable facility reference");
                const auto facility = FacilityDao::find(facilityId);
                if (!facility)
                    throw std::runtime_error("facility " + std::to_string(facilityId) + " does not exist");
                std::optional<QDateTime> begin;
                if (facility->beginUsed())
                    begin = facility->beginUsed()->toLocal();
                const ApiResponse r
                    = co_await ApiManager::updateFacilityStatus(begin, facility->id(), facility->used());
                if (r.statusCode == 200) {
                    SyncQueueDao::remove(entry);
                    continue;
                }
                keepFailedAnswer(entry, r);
                // Refused for good (another cashier holds the table, the server rejects the
                // change): sending it again cannot help, so the facility takes the server's
                // state and the change is dropped; whoever made it is told why.
                if (refusedForGood(r.statusCode)) {
                    QCoro::Task<void> restoring = takeServerFacility(facilityId);
                    co_await std::move(restoring);
                    SyncQueueDao::remove(entry);
                    emit facilityRefused(facilityId, spellErrorFromResponse(r));
                }
                break;
            }
            }
        } catch (const std::exception& e) {
            logBackgroundError(describe(e), QStringLiteral("BackgroundService.sendPendingData ") + entry.type());
        }
    }
}

// --- version check --------------------------------------------------------------------------

QCoro::Task<void> BackgroundService::checkVersion(SynchronizationProgress* synchronizationBloc)
{
    co_await checkVersionReachingServer(synchronizationBloc);
}

QCoro::Task<bool> BackgroundService::checkVersionReachingServer(SynchronizationProgress* synchronizationBloc)
{
    const auto keep = shared_from_this(); // the check outlives a reset of the instance
    while (m_checking)
        if (!co_await bloc::nextSignal(this, &BackgroundService::checkFinished))
            co_return false; // the service went away meanwhile
    m_checking = true;
    bool reached = false;
    try {
        reached = co_await runCheck(synchronizationBloc);
    } catch (const std::exception& e) {
        logBackgroundError(describe(e), QStringLiteral("BackgroundService.checkVersion"));
    }
    m_checking = false;
    emit checkFinished();
    co_return reached;
}

namespace {

QString progressKey(VersionKey key)
{
    switch (key) {
    case VersionKey::CASH_RECAPITULATION:
        return QStringLiteral("downloading_cash_recapitulation_data");
    case VersionKey::CUSTOMER:
        return QStringLiteral("downloading_customer_data");
    case VersionKey::ITEM:
        return QStringLiteral("downloading_item_data");
    case VersionKey::TABLE:
        return QStringLiteral("downloading_table_data");
    case VersionKey::USER:
        return QStringLiteral("downloading_staff_data");
    case VersionKey::OUTLET:
        return QStringLiteral("downloading_outlet_data");
    case VersionKey::TUTORIAL_VIDEO:
        return QStringLiteral("downloading_tutorial_video_data");
    case VersionKey::RUNNING_TEXT:
        return QStringLiteral("downloading_running_text_data");
    case VersionKey::NEWS:
        return QStringLiteral("downloading_news_data");
    case VersionKey::PAYMENT_TYPE:
        return QStringLiteral("downloading_payment_type_data");
    case VersionKey::LOYALTY_PROGRAM:
        return QStringLiteral("downloading_loyalty_program_data");
    case VersionKey::PRICE_GROUP:
        return QStringLiteral("downloading_price_group_data");
    case VersionKey::PROMOTION:
        return QStringLiteral("downloading_promotion_data");
    case VersionKey::ORDER:
        return QStringLiteral("downloading_order_data");
    }
    return {};
}

const Json& requireBody(const ApiResponse& r)
{
    if (r.statusCode != 200)
        throw std::runtime_error("status " + std::to_string(r.statusCode));
    if (r.bodyKind != ApiResponse::BodyKind::Json)
        throw std::runtime_error("the answer has no JSON body");
    return r.json;
}

// Reads a page from its bytes; a large one on a thread of its own, so that the till does not
// freeze meanwhile; what it read, or why it failed, comes back to the caller's thread.
template <class Page, class Read> QCoro::Task<Page> readPage(QByteArray bytes, Read read)
{
    if (bytes.size() < HttpClient::kDecodeAsideBytes)
        co_return read(bytes);
    QCoro::Task<Page> reading = workAside<Page>([bytes = std::move(bytes), read] { return read(bytes); });
    co_return co_await std::move(reading);
}

template <class Page, class Dao>
QCoro::Task<void> downloadPage(QCoro::Task<ApiResponse> request, VersionKey key, qint64 serverVersion)
{
    ApiResponse r = co_await std::move(request);
    QByteArray bytes = takePageBytes(r);
    auto reading = readPage<Page>(std::move(bytes), [](QByteArrayView b) {
        Page page;
        page.read(b);
        return page;
    });
    const Page page = co_await std::move(reading);
    Dao::insertOrUpdate(key, page, serverVersion);
}

QCoro::Task<void> downloadMember(VersionKey key, qint64 localVersion, qint64 serverVersion)
{
    switch (key) {
    case VersionKey::OUTLET: {
        const auto outletId = ApiHost::instance().getInt(QStringLiteral("OUTLET_ID"));
        if (!outletId)
            throw std::runtime_error("no outlet is chosen");
        const ApiResponse r = co_await ApiManager::versioningOutlet(*outletId);
        const Json& body = requireBody(r);
        OutletItem outlet;
        outlet.parse(body);
        Preferences::setString(PreferenceKey::OUTLET, QString::fromStdString(body.dump()));
        if (outletHandler())
            outletHandler()(outlet);
        auto& db = Realms::get();
        db.write([&] { VersionDao::updateVersion(outlet.version, outlet.version, db, VersionKey::OUTLET); });
        co_return;
    }
    case VersionKey::CASH_RECAPITULATION: {
        ApiResponse r = co_await ApiManager::versioningCashRecapitulation(localVersion);
        QByteArray bytes = takePageBytes(r);
        auto reading = readPage<std::vector<VersioningCashRecapitulation>>(
            std::move(bytes), [](QByteArrayView b) { return VersioningCashRecapitulation::readList(b); });
        const auto closings = co_await std::move(reading);
        CashRecapitulationDao::insertOrUpdate(key, closings, serverVersion);
        co_return;
    }
    case VersionKey::ORDER: {
        ApiResponse r = co_await ApiManager::versioningOrder(localVersion);
        const QByteArray bytes = takePageBytes(r);
        // Read here rather than aside: order records take fresh identifiers as they are made.
        OrderDao::insertOrUpdate(readOrderPage(bytes), key, serverVersion);
        co_return;
    }
    case VersionKey::CUSTOMER:
        co_return co_await downloadPage<VersioningCustomerResponse, CustomerDao>(
            ApiManager::versioningCustomer(localVersion), key, serverVersion);
    case VersionKey::ITEM:
        co_return co_await downloadPage<VersioningItemResponse, ItemDao>(ApiManager::versioningItem(localVersion), key,
                                                                         serverVersion);
    case VersionKey::TABLE:
        co_return co_await downloadPage<VersioningTableResponse, FacilityDao>(ApiManager::versioningTable(localVersion),
                                                                              key, serverVersion);
    case VersionKey::USER:
        co_return co_await downloadPage<VersioningStaffResponse, StaffDao>(ApiManager::versioningUser(localVersion),
                                                                           key, serverVersion);
    case VersionKey::TUTORIAL_VIDEO:
        co_return co_await downloadPage<VersioningTutorialVideoResponse, TutorialVideoDao>(
            ApiManager::versioningTutorialVideo(localVersion), key, serverVersion);
    case VersionKey::RUNNING_TEXT:
        co_return co_await downloadPage<VersioningRunningTextResponse, RunningTextDao>(
            ApiManager::versioningRunningText(localVersion), key, serverVersion);
    case VersionKey::NEWS:
        co_return co_await downloadPage<VersioningNewsResponse, NewsDao>(ApiManager::versioningNews(localVersion), key,
                                                                         serverVersion);
    case VersionKey::PAYMENT_TYPE:
        co_return co_await downloadPage<VersioningPaymentTypeResponse, PaymentTypeDao>(
            ApiManager::versioningPaymentType(localVersion), key, serverVersion);
    case VersionKey::LOYALTY_PROGRAM:
        co_return co_await downloadPage<VersioningLoyaltyProgramResponse, LoyaltyProgramDao>(
            ApiManager::versioningLoyaltyProgram(localVersion), key, serverVersion);
    case VersionKey::PRICE_GROUP:
        co_return co_await downloadPage<VersioningPriceGroupResponse, PriceGroupDao>(
            ApiManager::versioningPriceGroup(localVersion), key, serverVersion);
    case VersionKey::PROMOTION:
        co_return co_await downloadPage<VersioningPromotionResponse, PromotionDao>(
            ApiManager::versioningPromotion(localVersion), key, serverVersion);
    }
}

} // namespace

QCoro::Task<bool> BackgroundService::runCheck(SynchronizationProgress* progress)
{
    if (progress)
        progress->updateMessage(i18n::tr(QStringLiteral("checking_data_version")));

    Json versions = Json::object();
    for (const Version& v : VersionDao::all())
        versions[v.key().toStdString()] = v.value();
    const ApiResponse r = co_await ApiManager::checkVersion(versions);
    if (r.statusCode != 200)
        co_return false;

    if (const auto force = r.header("X-Quorvel-Force-Update"); force && !force->isEmpty()) {
        bool ok = false;
        const qint64 latest = force->trimmed().toLongLong(&ok);
        if (!ok)
            throw std::runtime_error("the force-update header is not an integer");
        Preferences::setInt(PreferenceKey::LATEST_VERSION, latest);
        Preferences::setBool(PreferenceKey::FORCE_UPDATE, true);
    }
    const auto multiple = r.header("X-Quorvel-Multiple-Device");
    Preferences::setBool(PreferenceKey::MUST_ONLINE, multiple && !multiple->isEmpty());

    if (r.bodyKind != ApiResponse::BodyKind::Json || !r.json.is_object())
        throw std::runtime_error("the version answer is not an object");
    for (const auto& [name, value] : r.json.items())
        if (!value.is_number_integer())
            throw std::runtime_error("the version of " + name + " is not an integer");

    const int total = int(r.json.size());
    int stored = 0;
    // A session refused on the way ends the check, as it ends an upload pass: every later
    // download would go out without the session and be refused in turn. The check did not get
    // through, so LAST_SYNC stays.
    const bool signedIn = sessionStored();
    for (const auto& [name, value] : r.json.items()) {
        if (signedIn && !sessionStored()) {
            qCInfo(lcBackground) << "version check stopped: the session ended";
            co_return false;
        }
        const auto key = versionKeyFromCode(QString::fromStdString(name));
        if (!key)
            continue;
        try {
            const qint64 localVersion = VersionDao::last(*key);
            if (progress)
                progress->updateMessage(i18n::tr(progressKey(*key)));
            co_await downloadMember(*key, localVersion, value.get<qint64>());
            ++stored;
            if (progress)
                progress->updateProgress(stored, total);
        } catch (const std::exception& e) {
            logBackgroundError(describe(e),
                               QStringLiteral("BackgroundService.checkVersion ") + QString::fromStdString(name));
        }
    }

    const QLocale locale(i18n::Translator::instance().locale());
    Preferences::setString(PreferenceKey::LAST_SYNC,
                           locale.toString(bloc::Clock::instance().now(), QStringLiteral("d MMM ''yy • HH:mm")));
    co_return true;
}

} // namespace api
