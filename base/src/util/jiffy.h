#pragma once
// Jiffy: the date value used for parsing, arithmetic and display. It wraps a QDateTime (local time
// or UTC, as it was made) and formats through datePattern() in a process-wide default locale: the
// machine's locale in the main process ("id" in the push-message handler).
//
// Date patterns (datePattern): y yy yyyy, M MM MMM MMMM, d dd, E..EEE EEEE, H HH, h hh, m mm, s ss,
// S… (fraction of a second), a (AM/PM). Text between apostrophes is copied as it stands and "''"
// is one apostrophe; an apostrophe without a closing partner is itself printed, so both
// "d MMM 'yy HH:mm" and "d MMM ''yy HH:mm" give "5 Jan '24 14:05". Any other character is copied.
// Month and day names for "id" are the Indonesian ones (Jan Feb Mar Apr Mei Jun Jul Agu Sep Okt Nov
// Des; Min Sen Sel Rab Kam Jum Sab).

#include <QDateTime>
#include <QString>

#include <compare>
#include <optional>

QString datePattern(const QDateTime& dateTime, QStringView pattern, const QString& locale);

class Jiffy {
public:
    // Now, local time, on the application clock (virtual in tests).
    Jiffy();
    explicit Jiffy(const QDateTime& dateTime); // an invalid date-time is taken as the epoch
    static Jiffy now() { return Jiffy(); }
    // Milliseconds since the epoch, as local time.
    static Jiffy fromMillisecondsSinceEpoch(qint64 ms);
    // An ISO-8601 date or date-time: "2024-01-05", "2024-01-05T14:05", "2024-01-05 14:05:00.123",
    // "20240105T140500", with "Z" or "+07:00" (then held as UTC); none when it reads nothing.
    static std::optional<Jiffy> parse(const QString& text);

    const QDateTime& dateTime() const { return m_dt; }
    qint64 millisecondsSinceEpoch() const { return m_dt.toMSecsSinceEpoch(); }
    bool isUtc() const { return m_dt.timeSpec() == Qt::UTC; }
    Jiffy toLocal() const { return Jiffy(m_dt.toLocalTime()); }
    Jiffy toUtc() const { return Jiffy(m_dt.toUTC()); }

    // Formatted in defaultLocale().
    QString format(QStringView pattern) const;
    QString format(QStringView pattern, const QString& locale) const;
    // "2024-01-05T14:05:00.000" for a local value, "2024-01-05T07:05:00.000Z" for UTC.
    QString toIso8601() const;

    Jiffy addYears(int n) const { return Jiffy(m_dt.addYears(n)); }
    Jiffy addMonths(int n) const { return Jiffy(m_dt.addMonths(n)); }
    Jiffy addDays(qint64 n) const { return Jiffy(m_dt.addDays(n)); }
    Jiffy addHours(qint64 n) const { return Jiffy(m_dt.addSecs(n * 3600)); }
    Jiffy addMinutes(qint64 n) const { return Jiffy(m_dt.addSecs(n * 60)); }
    Jiffy addSeconds(qint64 n) const { return Jiffy(m_dt.addSecs(n)); }
    Jiffy addMilliseconds(qint64 n) const { return Jiffy(m_dt.addMSecs(n)); }
    // 00:00:00.000 and 23:59:59.999 of the same calendar day.
    Jiffy startOfDay() const;
    Jiffy endOfDay() const;
    bool isSameDay(const Jiffy& other) const { return m_dt.date() == other.m_dt.date(); }

    // By instant.
    std::strong_ordering operator<=>(const Jiffy& o) const
    {
        return millisecondsSinceEpoch() <=> o.millisecondsSinceEpoch();
    }
    bool operator==(const Jiffy& o) const { return millisecondsSinceEpoch() == o.millisecondsSinceEpoch(); }

    static QString defaultLocale();
    static void setDefaultLocale(const QString& locale);

private:
    QDateTime m_dt;
};
