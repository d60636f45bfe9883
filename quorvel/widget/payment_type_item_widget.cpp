/*
 * Builds the icon-and-caption label for one payment type name. The constructor chooses by exact,
 * case-sensitive comparison of the name. Three built-in names get a themed vector icon and a
 * translated caption. The five names that have a logo in logoAsset get that bitmap and a fixed
 * caption. Any other name gets a blue rounded box with its initials and a spelled-out caption.
 * logoAsset is also called by the payment-type list to draw the same logos.
 */
#include "quorvel/widget/payment_type_item_widget.h"

#include "base/src/widget/base_assets.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/rounded_box.h"

#include "base/src/theme/app_colors.h"
#include "platform/i18n/translator.h"
#include "quorvel/helper/format/formats.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

QString PaymentTypeItemWidget::logoAsset(const QString& name)
{
    // The match is exact and case-sensitive, so "gopay-official" gets no logo and an empty result.
    if (name == QLatin1String("GOPAY-OFFICIAL"))
        return QStringLiteral("image/gopay_50px.png");
    if (name == QLatin1String("DANA-OFFICIAL"))
        return QStringLiteral("image/dana_50px.png");
    if (name == QLatin1String("SHOPEE PAY-OFFICIAL"))
        return QStringLiteral("image/shopeepay_50px.jpg");
    if (name == QLatin1String("LINKAJA-OFFICIAL"))
        return QStringLiteral("image/linkaja_50px.png");
    if (name == QLatin1String("ECR-BCA-OFFICIAL"))
        return QStringLiteral("image/bca_50px.png");
    // The constructor tests for this empty result to fall through to the initials box.
    return {};
}

PaymentTypeItemWidget::PaymentTypeItemWidget(const QString& name, int fontSize, int iconSize, int initialsFontSize,
                                             QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("paymentTypeItem"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    QWidget* icon = nullptr;
    if (name == QLatin1String("Tunai")) {
        icon = new IconView(
            BaseIcon::payments, [] { return AppColors::material(Swatches::green()); }, iconSize);
        m_caption = i18n::tr("cash");
    } else if (name == QLatin1String("Pengembalian")) {
        icon = new IconView(
            BaseIcon::undo, [] { return AppColors::material(Swatches::red()); }, iconSize);
        m_caption = i18n::tr("refund");
    } else if (name == QLatin1String("KEMBALIAN-OFFICIAL")) {
        icon = new IconView(
            BaseIcon::change, [] { return AppColors::material(Swatches::orange()); }, iconSize);
        m_caption = i18n::tr("change");
    } else if (const QString logo = logoAsset(name); !logo.isEmpty()) {
        auto* image = new QLabel;
        image->setObjectName(QStringLiteral("logo"));
        image->setFixedSize(iconSize, iconSize);
        image->setScaledContents(true);
        image->setPixmap(BaseAssets::picture(logo));
        icon = image;
        // Built once, on first use. Its keys mirror the names in logoAsset: a name added there
        // also needs a caption here, or captions.value returns an empty caption.
        static const QHash<QString, QString> captions{
            {QStringLiteral("GOPAY-OFFICIAL"), QStringLiteral("Gopay")},
            {QStringLiteral("DANA-OFFICIAL"), QStringLiteral("Dana")},
            {QStringLiteral("SHOPEE PAY-OFFICIAL"), QStringLiteral("Shopeepay")},
            {QStringLiteral("LINKAJA-OFFICIAL"), QStringLiteral("Linkaja")},
            {QStringLiteral("ECR-BCA-OFFICIAL"), QStringLiteral("ECR BCA")},
        };
        m_caption = captions.value(name);
    } else {
        // Fallback for every other name: the box is as large as the other icons and shows the
        // name's initials from Formats::initials.
        auto* box
            = new RoundedBox([] { return AppColors::materialContainer(Swatches::blue()); }, {}, 20, RoundedBox::none);
        box->setObjectName(QStringLiteral("initials"));
        box->setFixedSize(iconSize, iconSize);
        auto* inner = new QHBoxLayout(box);
        inner->setContentsMargins(0, 0, 0, 0);
        QLabel* initials = BaseTheme::label(Formats::initials(name), initialsFontSize, 700);
        initials->setObjectName(QStringLiteral("initialsText"));
        initials->setAlignment(Qt::AlignCenter);
        initials->setProperty("tone", QStringLiteral("onBlueContainer"));
        inner->addWidget(initials);
        icon = box;
        m_caption = Formats::spell(name);
    }
    // Every branch above sets icon, so it is not null here.
    row->addWidget(icon);
    QLabel* caption = BaseTheme::label(m_caption, fontSize, 400);
    caption->setObjectName(QStringLiteral("caption"));
    row->addWidget(caption, 0, Qt::AlignVCenter | Qt::AlignLeft);
    // With a Maximum horizontal policy the widget never grows past its size hint, so a caption
    // stays beside its icon instead of being stretched across a wider row.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
}
