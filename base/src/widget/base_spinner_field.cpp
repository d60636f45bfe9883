/*
 * Shows the current choice of a list as text beside a drop-down arrow. A left-button release over
 * the box opens the pick-one page through BaseSheets::spinner. The value is a QVariant compared
 * with each entry's value; current() resolves it, and both text() and check() are derived from
 * that result. setValue and setItems store their argument and redraw the text.
 */
#include "base/src/widget/base_spinner_field.h"

#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_sheets.h"
#include "base/src/widget/base_theme.h"

#include "base/src/theme/app_colors.h"
#include "platform/i18n/translator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

BaseSpinnerField::BaseSpinnerField(Options options, QWidget* parent)
    : BaseFormField(options.label, options.mandatory, options.readOnly, 55, parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("spinnerField"));
    // Created empty; refresh() at the end of the constructor fills it.
    m_text = BaseTheme::label(QString(), 16);
    m_text->setObjectName(QStringLiteral("value"));
    boxLayout()->addWidget(m_text, 1);
    boxLayout()->addWidget(new IconView(
        BaseIcon::arrowDropDown, [] { return AppColors::onSurfaceVariant(); }, 20));
    // Only an editable field shows the hand cursor; open() also returns at once when read-only.
    if (!m_options.readOnly)
        box()->setCursor(Qt::PointingHandCursor);
    refresh();
}

SpinnerItemPtr BaseSpinnerField::current() const
{
    // A null value always means no choice, even if some entry's value is null as well.
    if (m_options.value.isNull())
        return nullptr;
    for (const SpinnerItemPtr& item : m_options.items) {
        if (item && item->value == m_options.value)
            return item;
    }
    return nullptr;
}

QString BaseSpinnerField::text() const
{
    // The description is shown in preference to the title. An entry titled "Red" with no
    // description shows "Red"; with no match, defaultDescription is shown, or an empty text.
    if (SpinnerItemPtr item = current())
        return item->description.value_or(item->title);
    return m_options.defaultDescription.value_or(QString());
}

void BaseSpinnerField::setValue(const QVariant& value)
{
    m_options.value = value;
    refresh();
}

void BaseSpinnerField::setItems(const SpinnerItems& items)
{
    m_options.items = items;
    refresh();
}

void BaseSpinnerField::refresh()
{
    m_text->setText(text());
}

std::optional<QString> BaseSpinnerField::check() const
{
    if (m_options.mandatory && !current())
        return i18n::tr("this_field_is_required");
    return std::nullopt;
}

void BaseSpinnerField::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && box()->geometry().contains(event->position().toPoint()))
        open();
    BaseFormField::mouseReleaseEvent(event);
}

QCoro::Task<> BaseSpinnerField::open()
{
    if (m_options.readOnly)
        co_return;
    // Before the page opens, only the entry whose value equals the field's value is marked
    // selected; every other entry is cleared.
    for (const SpinnerItemPtr& item : m_options.items) {
        if (item)
            item->selected = !m_options.value.isNull() && item->value == m_options.value;
    }
    // The field can be destroyed while the page is open, so it is checked after the await before
    // it is touched again.
    QPointer<BaseSpinnerField> self(this);
    const SpinnerItemPtr chosen
        = co_await BaseSheets::spinner(this, m_options.items, m_options.label.value_or(QString()));
    if (!self || !chosen)
        co_return;
    // onChanged runs before setValue, so value() inside the callback still returns the previous
    // choice.
    if (m_options.onChanged)
        m_options.onChanged(chosen);
    setValue(chosen->value);
}
