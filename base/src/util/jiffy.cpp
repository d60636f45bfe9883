#include "base/src/util/jiffy.h"

#include "platform/bloc/clock.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

namespace {

QString& defaultLocaleSlot()
{
    static QString locale = QLocale::system().name();
    return locale;
}

bool isIndonesian(const QString& locale)
{
    return locale == QLatin1String("id") || locale.startsWith(QLatin1String("id_"))
        || locale.startsWith(QLatin1String("id-")) || locale == QLatin1String("in");
}

QString monthName(int month, bool full, const QString& locale)
{
    static const char* const idShort[]
        = {"Jan", "Feb", "Mar", "Apr", "Mei", "Jun", "Jul", "Agu", "Sep", "Okt", "Nov", "Des"};
    static const char* const idLong[] = {"Januari", "Februari", "Maret",     "April",   "Mei",      "Juni",
                                         "Juli",    "Agustus",  "September", "Oktober", "November", "Desember"};
    if (isIndonesian(locale))
        return QString::fromLatin1((full ? idLong : idShort)[month - 1]);
    return QLocale(locale).monthName(month, full ? QLocale::LongFormat : QLocale::ShortFormat);
}

// day: 1 = Monday … 7 = Sunday (Qt's numbering).
QString dayName(int day, bool full, const QString& locale)
{
    static const char* const idShort[] = {"Sen", "Sel", "Rab", "Kam", "Jum", "Sab", "Min"};
    static const char* const idLong[] = {"Senin", "Selasa", "Rabu", "Kamis", "Jumat", "Sabtu", "Minggu"};
    if (isIndonesian(locale))
        return QString::fromLatin1((full ? idLong : idShort)[day - 1]);
    return QLocale(locale).dayName(day, full ? QLocale::LongFormat : QLocale::ShortFormat);
}

QString padded(qint64 value, qsizetype width)
{
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

QString field(QChar letter, qsizetype count, const QDateTime& dt, const QString& locale)
{
    const QDate d = dt.date();
    const QTime t = dt.time();
    switch (letter.unicode()) {
    case 'y':
        return count == 2 ? padded(d.year() % 100, 2) : padded(d.year(), count);
    case 'M':
        if (count >= 4)
            return monthName(d.month(), true, locale);
        if (count == 3)
            return monthName(d.month(), false, locale);
        return padded(d.month(), count);
    case 'd':
        return padded(d.day(), count);
    case 'E':
        return dayName(d.dayOfWeek(), count >= 4, locale);
    case 'H':
        return padded(t.hour(), count);
    case 'h': {
        const int h = t.hour() % 12;
        return padded(h == 0 ? 12 : h, count);
    }
    case 'm':
        return padded(t.minute(), count);
    case 's':
        return padded(t.second(), count);
    case 'S':
        return padded(t.msec(), 3).leftJustified(count, QLatin1Char('0'), true);
    case 'a':
        return t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
    default:
        return QString(count, letter);
    }
}

bool isPatternLetter(QChar c)
{
    switch (c.unicode()) {
    case 'y':
    case 'M':
    case 'd':
    case 'E':
    case 'H':
    case 'h':
    case 'm':
    case 's':
    case 'S':
    case 'a':
        return true;
    default:
        return false;
    }
}

} // namespace

QString datePattern(const QDateTime& dt, QStringView pattern, const QString& locale)
{
    QString out;
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('\'')) {
            if (i + 1 < n && pattern[i + 1] == QLatin1Char('\'')) { // '' → '
                out += QLatin1Char('\'');
                i += 2;
                continue;
            }
            const qsizetype close = pattern.indexOf(QLatin1Char('\''), i + 1);
            if (close < 0) { // a lone apostrophe is printed as such
                out += QLatin1Char('\'');
                ++i;
                continue;
            }
            out += pattern.mid(i + 1, close - i - 1);
            i = close + 1;
            continue;
        }
        if (isPatternLetter(c)) {
            qsizetype j = i;
            while (j < n && pattern[j] == c)
                ++j;
            out += field(c, j - i, dt, locale);
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

Jiffy::Jiffy() : m_dt(bloc::Clock::instance().now()) {}

Jiffy::Jiffy(const QDateTime& dateTime) : m_dt(dateTime.isValid() ? dateTime : QDateTime::fromMSecsSinceEpoch(0)) {}

Jiffy Jiffy::fromMillisecondsSinceEpoch(qint64 ms)
{
    return Jiffy(QDateTime::fromMSecsSinceEpoch(ms));
}

std::optional<Jiffy> Jiffy::parse(const QString& text)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*([+-]?\d{4,6})-?(\d\d)-?(\d\d))"
                                                      R"((?:[Tt ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d{1,9}))?)?)?)?)"
                                                      R"(\s*(Z|z|[+-]\d\d(?::?\d\d)?)?\s*$)"));
    const auto m = re.match(text);
    if (m.hasMatch()) {
        const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        int msec = 0;
        if (m.hasCaptured(7)) {
            const QString frac = m.captured(7).left(3).leftJustified(3, QLatin1Char('0'));
            msec = frac.toInt();
        }
        const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), msec);
        if (date.isValid() && time.isValid()) {
            if (!m.hasCaptured(8))
                return Jiffy(QDateTime(date, time));
            QDateTime utc(date, time, Qt::UTC);
            const QString zone = m.captured(8);
            if (zone.compare(QLatin1String("z"), Qt::CaseInsensitive) != 0) {
                const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
                const QString digits = zone.mid(1).remove(QLatin1Char(':'));
                const int offset
                    = digits.left(2).toInt() * 3600 + (digits.size() > 2 ? digits.mid(2, 2).toInt() * 60 : 0);
                utc = utc.addSecs(-sign * offset);
            }
            return Jiffy(utc);
        }
    }
    const QDateTime platform = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (platform.isValid())
        return Jiffy(platform.timeSpec() == Qt::LocalTime ? platform : platform.toUTC());
    return std::nullopt;
}

QString Jiffy::format(QStringView pattern) const
{
    return datePattern(m_dt, pattern, defaultLocale());
}

QString Jiffy::format(QStringView pattern, const QString& locale) const
{
    return datePattern(m_dt, pattern, locale);
}

QString Jiffy::toIso8601() const
{
    QString text = datePattern(m_dt, u"yyyy-MM-dd'T'HH:mm:ss.SSS", QStringLiteral("en"));
    if (isUtc())
        text += QLatin1Char('Z');
    return text;
}

Jiffy Jiffy::startOfDay() const
{
    return Jiffy(QDateTime(m_dt.date(), QTime(0, 0), m_dt.timeSpec()));
}

Jiffy Jiffy::endOfDay() const
{
    return Jiffy(QDateTime(m_dt.date(), QTime(23, 59, 59, 999), m_dt.timeSpec()));
}

QString Jiffy::defaultLocale()
{
    return defaultLocaleSlot();
}

void Jiffy::setDefaultLocale(const QString& locale)
{
    defaultLocaleSlot() = locale;
}
