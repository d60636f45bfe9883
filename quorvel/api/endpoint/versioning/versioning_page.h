#pragma once
// The frame of the versioned download pages: a page holds the changed rows (under "details")
// and the deleted rows (under "deleteds"); every row carries its "version". A page is read
// straight from the answer's bytes, one row at a time (json_stream.h): one unacceptable member
// anywhere fails the whole page.

#include "quorvel/api/endpoint/json_stream.h"

namespace api {

template <class Self, class Row, class Deleted> class VersioningPage {
public:
    std::vector<Row> details;
    std::vector<Deleted> deleteds;

    Self& read(QByteArrayView body)
    {
        json::streamObject(body, "page",
                           {json::streamedList("details", details), json::streamedList("deleteds", deleteds)});
        return static_cast<Self&>(*this);
    }
    // A page already in hand (tests, tools) goes through the same reader.
    Self& parse(const Json& j) { return read(QByteArray::fromStdString(j.dump())); }
};

// A deleted row with an integer "id" and a required "version".
template <class Self> class VersioningDeletedRow {
public:
    qint64 id = 0;
    qint64 version = 0;

    Self& parse(const Json& j)
    {
        id = json::requiredInt(j, "id");
        version = json::requiredInt(j, "version");
        return static_cast<Self&>(*this);
    }
};

} // namespace api
