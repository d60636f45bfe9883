/*
 * Builds the whole payment-method picker as one column. It starts with a "commonly used" heading
 * and six fixed rows, then, when any remain, an "other" heading and one row for each outlet type
 * whose name is not official. The common rows look up their record by name in paymentTypes, so a
 * method the outlet lacks is shown disabled. Each own row carries its record directly. All rows
 * share the same onSelected callback, and dividers go only between the rows of a section.
 */
#include "quorvel/widget/payment_type_widget.h"

#include "base/src/widget/base_assets.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/rounded_box.h"

#include "base/src/theme/app_colors.h"
#include "platform/i18n/translator.h"
#include "quorvel/constant/enums.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/order/display_texts.h"
#include "quorvel/widget/payment_type_item_widget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// A section title padded by 15 on every side, matching the rows' horizontal margins.
QWidget* heading(const QString& text)
{
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(15, 15, 15, 15);
    QLabel* label = BaseTheme::label(text, 16, 700);
    label->setObjectName(QStringLiteral("heading"));
    layout->addWidget(label);
    return holder;
}

// A one-pixel line, styled through its "kit" dynamic property.
QWidget* divider()
{
    auto* line = new QFrame;
    line->setProperty("kit", QStringLiteral("divider"));
    line->setFixedHeight(1);
    return line;
}

// The 30-pixel logo of a common row. It is called only for the five names other than "Tunai", each
// of which has an entry in logoAsset.
QWidget* logo(const QString& name)
{
    auto* image = new QLabel;
    image->setFixedSize(30, 30);
    image->setScaledContents(true);
    image->setPixmap(BaseAssets::picture(PaymentTypeItemWidget::logoAsset(name)));
    return image;
}

} // namespace

QList<PaymentType> PaymentTypeWidget::ownTypes(const QList<PaymentType>& paymentTypes)
{
    QList<PaymentType> own;
    for (const PaymentType& type : paymentTypes) {
        // The comparison ignores case, so a type named "gopay-official" is left out of the own
        // rows. The common Gopay row still finds it, because find also ignores case.
        if (!officialPaymentTypeFromName(type.name().value_or(QString()), Qt::CaseInsensitive))
            own.append(type);
    }
    return own;
}

PaymentTypeWidget::PaymentTypeWidget(const QList<PaymentType>& paymentTypes, PaymentTypeCallback onSelected,
                                     bool showDiscount, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("paymentTypeWidget"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // This heading appears even when the outlet has none of the common methods; those rows are
    // then all disabled.
    column->addWidget(heading(i18n::tr("commonly_used")));
    struct Common {
        QString name;
        QString title;
    };
    // The list order is the display order. Every entry other than "Tunai" needs the same exact
    // name in PaymentTypeItemWidget::logoAsset for its logo.
    const QList<Common> common{
        {QStringLiteral("Tunai"), i18n::tr("cash")},
        {QStringLiteral("GOPAY-OFFICIAL"), QStringLiteral("Gopay")},
        {QStringLiteral("DANA-OFFICIAL"), QStringLiteral("Dana")},
        {QStringLiteral("SHOPEE PAY-OFFICIAL"), QStringLiteral("Shopeepay")},
        {QStringLiteral("LINKAJA-OFFICIAL"), QStringLiteral("Linkaja")},
        {QStringLiteral("ECR-BCA-OFFICIAL"), QStringLiteral("ECR BCA")},
    };
    for (int i = 0; i < common.size(); ++i) {
        if (i > 0)
            column->addWidget(divider());
        // The static_cast gives both arms of the conditional the type QWidget*.
        QWidget* leading = common[i].name == QLatin1String("Tunai") ? static_cast<QWidget*>(new IconView(
                               BaseIcon::payments, [] { return AppColors::material(Swatches::green()); }, 30))
                                                                    : logo(common[i].name);
        // Each row repeats the lookup over paymentTypes. A common name the outlet lacks yields a
        // disabled, faded row.
        column->addWidget(
            new PaymentTypeSelectWidget(paymentTypes, leading, common[i].title, common[i].name, onSelected));
    }

    const QList<PaymentType> own = ownTypes(paymentTypes);
    if (!own.isEmpty()) {
        column->addWidget(heading(i18n::tr("other")));
        for (int i = 0; i < own.size(); ++i) {
            if (i > 0)
                column->addWidget(divider());
            // The spelled name serves as the title, as the source of the initials and as the row's
            // name property.
            const QString name = Formats::spell(own[i].name());
            auto* initials = new RoundedBox([] { return AppColors::primaryContainer(); }, {}, 15, RoundedBox::none);
            initials->setFixedSize(30, 30);
            auto* inner = new QHBoxLayout(initials);
            inner->setContentsMargins(0, 0, 0, 0);
            QLabel* letters = BaseTheme::label(Formats::initials(name), 14, 700, QStringLiteral("onPrimaryContainer"));
            letters->setAlignment(Qt::AlignCenter);
            inner->addWidget(letters);
            // Only own rows can carry a subtitle, and only when showDiscount is set; the common
            // rows never show one.
            std::optional<QString> subtitle;
            if (showDiscount)
                subtitle = PaymentTypeExtension::spell(own[i]);
            // The row holds its own record: names differing only in case are different types.
            auto* row = new PaymentTypeSelectWidget(own[i], initials, name, onSelected, subtitle);
            // This replaces the raw record name that the constructor stored with the spelled name
            // shown as the title.
            row->setProperty("paymentTypeName", name);
            column->addWidget(row);
        }
    }
}
