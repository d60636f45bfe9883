#pragma once
// The frame of the versioned download pages: a page holds the changed rows (under "details")
// and the deleted rows (under "deleteds"); every row carries its "version". Readers only turn
// the decoded body into values: one unacceptable member anywhere fails the whole page.

#include "quorvel/api/endpoint/json_reader.h"

namespace api {

template <class Self, class Row, class Deleted> class VersioningPage {
public:
    std::vector<Row> details;
    std::vector<Deleted> deleteds;

    Self& parse(const Json& j)
    {
        json::requireObject(j, "page");
        details = json::list<Row>(j, "details");
        deleteds = json::list<Deleted>(j, "deleteds");
        return static_cast<Self&>(*this);
    }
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
