/*
 * Builds a centred notice that shows an info icon and a bold, word-wrapped message in the error
 * colour, with stretches on all four sides. When it is built with dashed set, it also gives itself
 * a dashed, rounded border in that colour. The border is set again whenever the theme changes.
 */
#include "quorvel/widget/no_serial_number_notice.h"

#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_theme.h"
#include "platform/i18n/translator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

NoSerialNumberNotice::NoSerialNumberNotice(bool dashed, QWidget* parent) : QFrame(parent), m_dashed(dashed)
{
    setObjectName(QStringLiteral("noSerialNumber"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->addStretch(1);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    auto* icon = new IconView(
        BaseIcon::info, [] { return AppColors::error(); }, 20);
    icon->setObjectName(QStringLiteral("noSerialNumberIcon"));
    row->addWidget(icon, 0, Qt::AlignVCenter);
    QLabel* text = BaseTheme::label(i18n::tr("no_serial_number_added"), 14, 700, QStringLiteral("error"));
    text->setObjectName(QStringLiteral("noSerialNumberText"));
    text->setWordWrap(true);
    row->addWidget(text, 0, Qt::AlignVCenter);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    restyle();
    // Styling again on each theme change keeps the border in step with the current error colour.
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, &NoSerialNumberNotice::restyle);
}

void NoSerialNumberNotice::restyle()
{
    if (!m_dashed)
        return;
    // The object name selector keeps the border on this frame only; the QLabel inside is also a
    // QFrame and would otherwise get it too.
    setStyleSheet(QStringLiteral("QFrame#noSerialNumber { border: 1px dashed %1; border-radius: 10px; }")
                      .arg(AppColors::error().name()));
}
