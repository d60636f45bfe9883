/*
 * Shows an optional date as text beside a calendar icon. A left click released inside the box
 * opens the date sheet; the picked date goes first to onChanged and then into the field through
 * setDate. The check fails only for a mandatory field that holds no date.
 */
#include "base/src/widget/base_date_field.h"

#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_sheets.h"
#include "base/src/widget/base_theme.h"

#include "base/src/theme/app_colors.h"
#include "platform/i18n/translator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

BaseDateField::BaseDateField(Options options, QWidget* parent)
    : BaseFormField(options.label, options.mandatory, options.readOnly, 55, parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("dateField"));
    m_text = BaseTheme::label(QString(), 16);
    m_text->setObjectName(QStringLiteral("value"));
    boxLayout()->addWidget(m_text, 1);
    boxLayout()->addWidget(new IconView(
        BaseIcon::calendar, [] { return AppColors::onSurfaceVariant(); }, 20));
    if (!m_options.readOnly)
        box()->setCursor(Qt::PointingHandCursor);
    // The initial date is shown through the same path as later updates, so the label and the
    // stored date agree from the start.
    setDate(m_options.date);
}

void BaseDateField::setDate(const std::optional<QDateTime>& date)
{
    m_options.date = date;
    m_text->setText(text());
}

QString BaseDateField::text() const
{
    if (!m_options.date)
        return QString();
    // An absent date gives empty text; otherwise the date is formatted with the current
    // translator's locale.
    return datePattern(*m_options.date, u"d MMM 'yy", i18n::Translator::instance().locale());
}

std::optional<QString> BaseDateField::check() const
{
    if (m_options.mandatory && !m_options.date)
        return i18n::tr("this_field_is_required");
    return std::nullopt;
}

void BaseDateField::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a left-button release whose point lies inside the box counts, so a release on the
    // caption or error line opens nothing.
    if (event->button() == Qt::LeftButton && box()->geometry().contains(event->position().toPoint()))
        open();
    BaseFormField::mouseReleaseEvent(event);
}

void BaseDateField::open()
{
    if (m_options.readOnly)
        return;
    std::optional<Jiffy> initial;
    if (m_options.date)
        initial = Jiffy(*m_options.date);
    // The sheet may call back after this field is gone, so the guard turns a late pick into a
    // no-op.
    QPointer<BaseDateField> self(this);
    BaseSheets::showDate(initial, Jiffy(QDateTime(QDate(2099, 12, 31), QTime(0, 0))), [self](const Jiffy& picked) {
        if (!self)
            return;
        // onChanged runs before setDate, so during that callback date() still returns the previous
        // value.
        if (self->m_options.onChanged)
            self->m_options.onChanged(picked.dateTime());
        self->setDate(picked.dateTime());
    });
}
