#pragma once
// Reading a versioned page out of its answer, shared by the background synchronisation and the
// screens that pull one data set on request: one reader, row by row from the answer's bytes.

#include "quorvel/api/endpoint/api_types.h"
#include "quorvel/constant/enums.h"
#include "quorvel/realm/schemas_order.h"

#include <QByteArray>
#include <QList>

namespace api {

// The bytes of a versioned page, taken out of its answer so that they are held once. Throws when
// the answer is not a 200 JSON answer.
QByteArray takePageBytes(ApiResponse& r);

// The orders of an order page (a JSON list). Throws when the page is unreadable; nothing is
// returned half read.
QList<Order> readOrderPage(QByteArrayView bytes);

// A pull of one data set: its page read and stored in one write. Throws as takePageBytes does, or
// when the page is unreadable (then nothing is stored).
template <class Page, class Dao> void storePulledPage(ApiResponse& answer, VersionKey key)
{
    const QByteArray bytes = takePageBytes(answer);
    Page page;
    page.read(bytes);
    Dao::insertOrUpdate(key, page);
}

} // namespace api
