/*
 * Writes API log rows, keeping their ids unique and increasing.
 */
#include "quorvel/realm/api_history_dao.h"

#include "quorvel/realm/dao_support.h"
#include "quorvel/realm/realms.h"

qint64 ApiHistoryDao::insertOrUpdate(ApiHistory record)
{
    objectdb::Database& db = Realms::get();
    dao::inWrite(db, [&] {
        const auto highest = db.list<ApiHistory>(QStringLiteral("TRUEPREDICATE SORT(id DESC) LIMIT(1)"));
        // For example, with a highest stored id of 5000, an incoming 5000 is stored as 5001, while
        // an incoming 7000 keeps 7000.
        if (!highest.empty() && record.id() <= highest.front().id())
            record.setId(highest.front().id() + 1);
        db.add(record, objectdb::Update::Modified);
    });
    return record.id();
}
