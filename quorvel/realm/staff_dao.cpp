#include "quorvel/realm/staff_dao.h"

#include "quorvel/realm/dao_support.h"
#include "quorvel/realm/realms.h"

using namespace dao;

void StaffDao::insertOrUpdate(VersionKey key, const api::VersioningStaffResponse& page, qint64 serverLatestVersion)
{
    versionedUpsert(key, serverLatestVersion, [&](objectdb::Database& db, qint64& version) {
        for (const auto& e : page.details) {
            Staff s = db.find<Staff>(e.id).value_or(Staff(e.id, e.version));
            s.setEmail(e.email);
            s.setName(e.name);
            s.setPhone(e.phone);
            s.setAddress(e.address);
            s.setVersion(e.version);
            db.add(s, objectdb::Update::Modified);
            version = std::max(version, e.version);
        }
        for (const auto& d : page.deleteds) {
            db.removeByKey<Staff>(d.id);
            version = std::max(version, d.version);
        }
    });
}

QList<Staff> StaffDao::all()
{
    QList<Staff> out;
    for (const Staff& s : Realms::get().list<Staff>(QStringLiteral("TRUEPREDICATE SORT(name ASC)")))
        out.append(unmanaged(s));
    return out;
}

Staff StaffDao::unmanaged(const Staff& staff)
{
    Staff copy = staff;
    copy.selected = false;
    return copy;
}
