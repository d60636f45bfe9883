/*
 * A two-tap range picker over QCalendarWidget. pick() updates start and end, then highlight()
 * rebuilds the calendar's date formats and the header text, and rangeChanged is emitted.
 * highlight() also runs on each theme change, because the formats hold colours read from AppColors
 * at the moment they were set.
 */
#include "base/src/widget/date_range_picker.h"

#include "base/src/widget/base_theme.h"

#include "base/src/theme/app_colors.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLocale>
#include <QTextCharFormat>
#include <QVBoxLayout>

// An invalid start drops both dates, and an end before the start is dropped while the start is
// kept: given (10 May, 2 May), the picker opens with only 10 May chosen.
DateRangePicker::DateRangePicker(const QDate& start, const QDate& end, QWidget* parent)
    : QWidget(parent), m_start(start.isValid() ? std::optional<QDate>(start) : std::nullopt),
      m_end(end.isValid() && start.isValid() && end >= start ? std::optional<QDate>(end) : std::nullopt)
{
    setObjectName(QStringLiteral("dateRangePicker"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_header = BaseTheme::label(QString(), 18, 600);
    m_header->setObjectName(QStringLiteral("rangeHeader"));
    m_header->setAlignment(Qt::AlignCenter);
    column->addWidget(m_header);
    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("calendar"));
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setGridVisible(false);
    m_calendar->setMinimumDate(QDate(1900, 1, 1));
    if (m_start)
        m_calendar->setCurrentPage(m_start->year(), m_start->month());
    column->addWidget(m_calendar, 1);
    connect(m_calendar, &QCalendarWidget::clicked, this, &DateRangePicker::pick);
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, &DateRangePicker::highlight);
    highlight();
}

void DateRangePicker::pick(const QDate& day)
{
    // Example: with start 3 Jun and no end, a tap on 1 Jun restarts the range at 1 Jun, while a
    // tap on 3 Jun completes a one-day range; any tap after a complete range starts over.
    if (!m_start || m_end || day < *m_start) {
        m_start = day;
        m_end.reset();
    } else {
        m_end = day;
    }
    highlight();
    emit rangeChanged();
}

void DateRangePicker::highlight()
{
    // A null date clears every format, removing the old range's marks before the new ones are
    // applied.
    m_calendar->setDateTextFormat(QDate(), QTextCharFormat());
    QTextCharFormat inside;
    inside.setBackground(AppColors::primaryContainer());
    inside.setForeground(AppColors::onPrimaryContainer());
    QTextCharFormat ends;
    ends.setBackground(AppColors::primary());
    ends.setForeground(AppColors::onPrimary());
    ends.setFontWeight(QFont::Bold);
    if (m_start && m_end) {
        // Only the days strictly between the two ends get the inner fill; the ends take their own
        // format below.
        for (QDate d = m_start->addDays(1); d < *m_end; d = d.addDays(1))
            m_calendar->setDateTextFormat(d, inside);
    }
    if (m_start)
        m_calendar->setDateTextFormat(*m_start, ends);
    if (m_end)
        m_calendar->setDateTextFormat(*m_end, ends);
    const QLocale locale;
    auto text = [&](const std::optional<QDate>& d) {
        return d ? locale.toString(*d, QStringLiteral("d MMM yyyy")) : QStringLiteral("–");
    };
    m_header->setText(text(m_start) + QStringLiteral("  —  ") + text(m_end));
}
