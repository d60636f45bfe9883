#include "quorvel/realm/version_dao.h"

#include "quorvel/realm/realms.h"

objectdb::Results<Version> VersionDao::all()
{
    objectdb::Database& db = Realms::get();
    db.write([&] {
        for (VersionKey key : enumValues<VersionKey>()) {
            const QString c = code(key);
            if (!db.find<Version>(c))
                db.add(Version(c, 0, 0));
        }
    });
    return db.all<Version>();
}

qint64 VersionDao::last(VersionKey key)
{
    const auto row = Realms::get().find<Version>(code(key));
    return row ? row->value() : 0;
}

void VersionDao::updateVersion(qint64 localValue, qint64 value, objectdb::Database& db, VersionKey key)
{
    if (!db.isInWriteTransaction())
        return;
    auto row = db.find<Version>(code(key));
    if (!row)
        return;
    row->setValue(value);
    row->setLocalValue(localValue);
    db.add(*row, objectdb::Update::Modified);
}
