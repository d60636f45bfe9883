#pragma once
// Choosers that open over the screen: a date, a date range, and an entry of a list.

#include "base/src/widget/spinner_item.h"

#include "base/src/util/jiffy.h"
#include "platform/router/route_entry.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class BaseSheets {
public:
    // The calendar date picker from 1 January 1900 to last, opened on initial (today when
    // absent). A picked day reaches onPicked as its start (local midnight); cancel calls
    // nothing. Completes when the picker closes (at once without a navigation context).
    static QCoro::Task<> date(const std::optional<Jiffy>& initial, const Jiffy& last,
                              std::function<void(const Jiffy&)> onPicked);
    static router::RouteHandle showDate(const std::optional<Jiffy>& initial, const Jiffy& last,
                                        std::function<void(const Jiffy&)> onPicked);

    // A 400 × 400 range picker showing the month of start with start..end chosen. OK with both
    // ends chosen calls onSelected (each end at its start of day) and closes; OK with one end
    // does nothing; CANCEL closes.
    static QCoro::Task<> dateRange(const Jiffy& start, std::function<void(const Jiffy&, const Jiffy&)> onSelected,
                                   const Jiffy& end);
    static router::RouteHandle
    showDateRange(const Jiffy& start, std::function<void(const Jiffy&, const Jiffy&)> onSelected, const Jiffy& end);

    // Pushes the kit's pick-one page "/spinner" through the router of context (else of the
    // navigation context) and completes with the entry tapped, or null when the page was left
    // without a choice (or there is no router).
    static QCoro::Task<SpinnerItemPtr> spinner(QWidget* context, const SpinnerItems& items, const QString& title);
};
