#pragma once
// Facilities: watches the outlet's facilities (tables, rooms, bays) that are in use for a limited
// time and raises a local notification when one's time is up, wherever the cashier is in the
// application. One entry with a one-second timer per facility being timed; the timers run on
// the application clock (virtual in tests).

#include "quorvel/realm/schemas_master.h"

#include "platform/bloc/clock.h"
#include "platform/objectdb/database.h"

#include <QList>
#include <QObject>

#include <qcorotask.h>

#include <vector>

class Facilities : public QObject {
    Q_OBJECT
public:
    static Facilities& getInstance();
    // Cancels every timer and forgets the shared instance. For tests.
    static void resetInstance();

    // Takes the live set of all facilities from the local database and runs remap() now and
    // after every change of it. Completes at once.
    QCoro::Task<void> start();

    // Adds an entry for each facility in use with a duration of at least one minute whose time is
    // not up yet and that has none; then drops the entries (and their timers) of facilities that
    // no longer exist.
    void remap();

    // The facilities being timed, in the order their entries were made.
    QList<qint64> timedFacilityIds() const;

private:
    struct Entry {
        Facility facility; // detached copy taken when the entry was made
        bloc::TimerHandle timer;
    };

    Facilities() = default;
    ~Facilities() override;
    void tick(qint64 facilityId);

    objectdb::Results<Facility> m_facilities;
    bool m_started = false;
    std::vector<Entry> m_entries;
};
