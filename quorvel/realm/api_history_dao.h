#pragma once
// The API log that the logging interceptor writes and the synchronisation history lists.

#include "quorvel/realm/schemas_sync.h"

class ApiHistoryDao {
public:
    // Stores a new log row in a write transaction of its own (joining an open one) and gives the
    // id it was stored under. The interceptor's ids are whole seconds in milliseconds, so two
    // responses of the same second would share one; an id that is not above every stored id is
    // raised to the highest stored id plus one, so rows never replace one another and their ids
    // keep increasing in logging order. Log rows are never edited.
    static qint64 insertOrUpdate(ApiHistory record);
};
