#pragma once

#include <QDate>
#include <QWidget>

#include <optional>

class QCalendarWidget;
class QLabel;

// A calendar on which the user picks a range: the first tap sets the start, the next tap on a
// later (or the same) day sets the end; a tap before the start, or after a complete range,
// starts a new range.
class DateRangePicker : public QWidget {
    Q_OBJECT

public:
    DateRangePicker(const QDate& start, const QDate& end, QWidget* parent = nullptr);

    std::optional<QDate> start() const { return m_start; }
    std::optional<QDate> end() const { return m_end; }
    bool isComplete() const { return m_start && m_end; }

    // The same as a tap on day.
    void pick(const QDate& day);
    QCalendarWidget* calendar() const { return m_calendar; }

signals:
    void rangeChanged();

private:
    void highlight();

    QCalendarWidget* m_calendar;
    QLabel* m_header;
    std::optional<QDate> m_start;
    std::optional<QDate> m_end;
};
