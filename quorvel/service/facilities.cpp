/*
 * Times facilities in use. start() binds the live list of facilities, and each change of that list
 * reruns remap(). remap() gives each facility that is in use, has a duration of at least a minute
 * and has time left an entry with a one-second periodic timer, and it drops the entries of
 * facilities gone from the list. Each tick rereads the facility's record; once no seconds remain,
 * the entry and its timer go and a local notification is raised under the facility's id.
 */
#include "quorvel/service/facilities.h"

#include "quorvel/helper/session/notifications.h"
#include "quorvel/order/realm_extensions.h"
#include "quorvel/realm/realms.h"

#include "platform/bloc/task_runner.h"

#include <QSet>

#include <algorithm>

namespace {
// Holds the instance as a raw pointer so that resetInstance() can delete it and the next
// getInstance() makes a new one.
Facilities*& facilitiesSlot()
{
    static Facilities* slot = nullptr;
    return slot;
}
} // namespace

Facilities& Facilities::getInstance()
{
    auto& slot = facilitiesSlot();
    if (!slot)
        slot = new Facilities();
    return *slot;
}

void Facilities::resetInstance()
{
    delete facilitiesSlot();
    facilitiesSlot() = nullptr;
}

Facilities::~Facilities()
{
    // Cancelling stops the timers, whose callbacks capture this, from calling tick() on a deleted
    // object.
    for (auto& e : m_entries)
        e.timer.cancel();
}

QCoro::Task<void> Facilities::start()
{
    // Only the first call binds the results, so the observer is registered once however often
    // start() runs.
    if (!m_started) {
        m_facilities = Realms::get().all<Facility>();
        m_facilities.observe(this, [this] { remap(); });
        m_started = true;
    }
    co_return;
}

void Facilities::remap()
{
    QSet<qint64> present;
    for (const Facility& f : m_facilities) {
        present.insert(f.id());
        if (!f.used() || f.durationInMinutes() < 1)
            continue;
        // A facility already timed keeps its one entry; without this check each change of the list
        // would add another timer for it.
        const bool timed = std::any_of(m_entries.begin(), m_entries.end(),
                                       [&](const Entry& e) { return e.facility.id() == f.id(); });
        // A facility whose time is already up gets no entry, so it raises no notification.
        if (timed || FacilityExtension::timeUp(f))
            continue;
        const qint64 id = f.id();
        Entry entry{f, {}};
        // The timer captures only the id, so each tick looks the facility up afresh.
        entry.timer = bloc::Clock::instance().periodic(1000, [this, id] { tick(id); });
        m_entries.push_back(std::move(entry));
    }
    // Only facilities missing from the list lose their entry; a freed facility keeps its entry,
    // and its ticks return early until it is used again or deleted.
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (present.contains(it->facility.id())) {
            ++it;
            continue;
        }
        it->timer.cancel();
        it = m_entries.erase(it);
    }
}

void Facilities::tick(qint64 facilityId)
{
    // The record's values now: a facility freed or occupied again since the entry was made is
    // timed by its current use.
    const std::optional<Facility> current = Realms::get().find<Facility>(facilityId);
    if (!current || !current->beginUsed())
        return;
    const std::optional<qint64> remaining = FacilityExtension::remainingSeconds(*current);
    // With no remaining time known, or with time left, the tick waits; for example, 30 remaining
    // seconds keeps the timer running, while 0 or less ends the entry.
    if (!remaining || *remaining > 0)
        return;

    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [&](const Entry& e) { return e.facility.id() == facilityId; });
    if (it == m_entries.end())
        return;
    it->timer.cancel();
    m_entries.erase(it);

    const QString title = QStringLiteral("Waktu untuk fasilitas ") + current->name().value_or(QString())
        + QStringLiteral(" telah habis");
    // The notification runs on the global task runner, so tick() returns without waiting for it.
    bloc::TaskRunner::global().run(
        Notifications::getInstance().showNotification(title, std::nullopt, static_cast<int>(facilityId)),
        QStringLiteral("Facilities.timeUpNotification"));
}

QList<qint64> Facilities::timedFacilityIds() const
{
    QList<qint64> ids;
    for (const auto& e : m_entries)
        ids.push_back(e.facility.id());
    return ids;
}
