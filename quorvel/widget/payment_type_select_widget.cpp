/*
 * One tappable row of a payment-type list. The public constructors settle which record a tap will
 * hand over, either by a case-insensitive name lookup with find or by taking a record the caller
 * already holds. Both delegate to the private constructor, which lays out the leading widget, the
 * title, an optional subtitle and a chevron. A row without a record is disabled and faded. A
 * left-button release inside the row starts select, which awaits the callback and uses m_busy to
 * ignore further taps until the callback finishes.
 */
#include "quorvel/widget/payment_type_select_widget.h"

#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_overlays.h"
#include "base/src/widget/base_theme.h"

#include "base/src/theme/app_colors.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

std::optional<PaymentType> PaymentTypeSelectWidget::find(const QList<PaymentType>& paymentTypes, const QString& name)
{
    for (const PaymentType& type : paymentTypes) {
        // An absent name is compared as empty, so it matches only an empty search name. When
        // several names differ only in letter case, the first one in the list wins.
        if (type.name().value_or(QString()).compare(name, Qt::CaseInsensitive) == 0)
            return type;
    }
    return std::nullopt;
}

PaymentTypeSelectWidget::PaymentTypeSelectWidget(const QList<PaymentType>& paymentTypes, QWidget* leading,
                                                 const QString& title, const QString& name,
                                                 PaymentTypeCallback onSelected, const std::optional<QString>& subtitle,
                                                 QWidget* parent)
    : PaymentTypeSelectWidget(find(paymentTypes, name), leading, title, name, std::move(onSelected), subtitle, parent)
{
}

PaymentTypeSelectWidget::PaymentTypeSelectWidget(const PaymentType& record, QWidget* leading, const QString& title,
                                                 PaymentTypeCallback onSelected, const std::optional<QString>& subtitle,
                                                 QWidget* parent)
    : PaymentTypeSelectWidget(std::optional<PaymentType>(record), leading, title, record.name().value_or(QString()),
                              std::move(onSelected), subtitle, parent)
{
}

PaymentTypeSelectWidget::PaymentTypeSelectWidget(std::optional<PaymentType> match, QWidget* leading,
                                                 const QString& title, const QString& name,
                                                 PaymentTypeCallback onSelected, const std::optional<QString>& subtitle,
                                                 QWidget* parent)
    : QWidget(parent), m_match(std::move(match)), m_onSelected(std::move(onSelected))
{
    setObjectName(QStringLiteral("paymentTypeRow"));
    // PaymentTypeWidget later overwrites this property for own types with the spelled name.
    setProperty("paymentTypeName", name);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(15, 5, 15, 5);
    row->setSpacing(16);
    // leading may be null, and the row then starts with the texts.
    if (leading)
        row->addWidget(leading);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* titleLabel = BaseTheme::label(title, 16);
    titleLabel->setObjectName(QStringLiteral("title"));
    texts->addWidget(titleLabel);
    // An empty subtitle is treated like none, so no blank label adds height to the row.
    if (subtitle && !subtitle->isEmpty()) {
        QLabel* subtitleLabel = BaseTheme::label(*subtitle, 14, 400, QStringLiteral("variant"));
        subtitleLabel->setObjectName(QStringLiteral("subtitle"));
        texts->addWidget(subtitleLabel);
    }
    // Stretch 1 gives the texts all the spare width, which pushes the chevron to the right edge.
    row->addLayout(texts, 1);
    row->addWidget(new IconView(
        BaseIcon::chevronRight, [] { return AppColors::onSurfaceVariant(); }, 24));
    setMinimumHeight(56);
    // Qt delivers no mouse events to a disabled widget, so a row without a match never reaches
    // mouseReleaseEvent.
    setEnabled(m_match.has_value());
    if (m_match) {
        setCursor(Qt::PointingHandCursor);
    } else {
        // The theme draws a disabled label like an enabled one, and the logo and the chevron are
        // pictures: the whole row fades, as a disabled control does, so it reads as not offered.
        auto* faded = new QGraphicsOpacityEffect(this);
        faded->setOpacity(0.38);
        setGraphicsEffect(faded);
    }
}

void PaymentTypeSelectWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Checking the release point means a press that is dragged off the row does not select it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        select();
    QWidget::mouseReleaseEvent(event);
}

QCoro::Task<> PaymentTypeSelectWidget::select()
{
    // m_busy makes a double tap run the callback only once while the first call is still pending.
    if (!m_match || !m_onSelected || m_busy)
        co_return;
    // The widget can be destroyed while the callback is awaited; the QPointer shows afterwards
    // whether it still exists.
    QPointer<PaymentTypeSelectWidget> self(this);
    m_busy = true;
    // The record and the callback are copied into the coroutine frame, so they stay valid across
    // the await even if the widget goes away.
    const PaymentType chosen = *m_match;
    PaymentTypeCallback callback = m_onSelected;
    std::exception_ptr failure;
    try {
        co_await callback(chosen);
    } catch (...) {
        // Only the exception is kept here; it is reported after m_busy has been reset.
        failure = std::current_exception();
    }
    // m_busy is reset only while the widget still exists, so a destroyed row is never written to.
    if (self)
        m_busy = false;
    // The row stays tappable after a failed choice, and the cashier sees why it failed.
    if (failure)
        BaseOverlays::failure(failure);
}
