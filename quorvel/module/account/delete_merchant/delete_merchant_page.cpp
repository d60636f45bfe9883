/*
 * Builds an error-coloured deletion screen that allows deletion only after the outlet's name has
 * been typed. The name is read once in the constructor, and every text change updates m_typed and
 * re-evaluates confirms for the button. confirms is checked again in submit and once more inside
 * the confirmation callback. A confirmed request goes to the shared DeleteMerchantBloc; on
 * success, onState shows an overlay and then signs out through Privates.
 */
#include "quorvel/module/account/delete_merchant/delete_merchant_page.h"

#include "quorvel/module/account/delete_merchant/delete_merchant_bloc.h"
#include "quorvel/module/account/widget/account_form.h"

#include "quorvel/helper/format/formats.h"
#include "quorvel/helper/session/privates.h"

#include "base/src/page/request_view.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_app_bar.h"
#include "base/src/widget/base_bottom_bar.h"
#include "base/src/widget/base_dialogs.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_overlays.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/css_color.h"
#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A centred, wrapped label in the on-error colour; its transparent background lets the page's
// error background show through.
QLabel* textDeleteMerchant(const QString& value, int size, int weight, const QString& name)
{
    QLabel* label = BaseTheme::label(value, size, weight);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(AppColors::onError())));
    return label;
}

// Sign-out waits for the overlay to finish; no page pointer is held because the page is never
// touched.
QCoro::Task<void> thenSignOut()
{
    QCoro::Task<> overlay = BaseOverlays::success(i18n::tr("your_merchant_data_has_been_successfully_deleted"));
    co_await std::move(overlay);
    QCoro::Task<void> signOut = Privates::signOut();
    co_await std::move(signOut);
}

} // namespace

DeleteMerchantPage::DeleteMerchantPage(const router::RouteState&, QWidget* parent)
    : QWidget(parent), m_bloc(bloc::controller<DeleteMerchantBloc>()), m_name(outletName())
{
    setObjectName(QStringLiteral("deleteMerchantPage"));
    // Needed for the #deleteMerchantPage background rule to paint on this QWidget subclass.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#deleteMerchantPage { background: %1; }").arg(cssColor(AppColors::error())));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    BaseAppBar::Options bar;
    bar.title = i18n::tr("delete_my_merchant_data");
    bar.backgroundColor = [] { return AppColors::error(); };
    bar.foregroundColor = [] { return AppColors::onError(); };
    column->addWidget(new BaseAppBar(bar));
    // buildBody creates m_input before m_delete exists, which is why its textChanged handler
    // checks m_delete before using it.
    column->addWidget(account_form::scrolling(buildBody(), 20), 1);

    m_delete = new QPushButton(i18n::tr("delete_my_merchant_data").toUpper());
    m_delete->setObjectName(QStringLiteral("delete"));
    m_delete->setCursor(Qt::PointingHandCursor);
    m_delete->setMinimumHeight(40);
    m_delete->setIcon(BaseIcons::namedIcon(QStringLiteral("delete"), AppColors::error(), 20));
    m_delete->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 20px; padding: 0 20px; "
                       "font-weight: 700; } QPushButton:disabled { background: %3; color: %4; }")
            .arg(cssColor(AppColors::onError()), cssColor(AppColors::error()), cssColor(AppColors::errorContainer()),
                 cssColor(AppColors::onErrorContainer())));
    connect(m_delete, &QPushButton::clicked, this, &DeleteMerchantPage::submit);
    column->addWidget(new BaseBottomBar(
        {m_delete}, false, [] { return AppColors::error(); }, [] { return AppColors::onError(); }));
    // Always false here: m_typed is still empty, and confirms rejects anything other than a
    // non-empty name.
    m_delete->setEnabled(confirms(m_typed, m_name));

    RequestView::watch(
        this, m_bloc,
        RequestReactions<DeleteMerchantState>::between<DeleteMerchantSaveLoading, DeleteMerchantSaveFinished>());
    connect(&m_bloc, &bloc::BlocBase::stateChanged, this, &DeleteMerchantPage::onState);
}

DeleteMerchantPage::~DeleteMerchantPage() = default;

// Returns an empty string when no outlet is selected; otherwise the outlet name passed through
// Formats::spell.
QString DeleteMerchantPage::outletName()
{
    if (!Privates::hasCurrentOutlet())
        return {};
    return Formats::spell(Privates::currentOutlet().name);
}

bool DeleteMerchantPage::confirms(const QString& typed, const QString& name)
{
    // Example: with name "Cafe", only "Cafe" passes; "cafe" and "Cafe " fail, and an empty name
    // rejects even an empty entry.
    return !name.isEmpty() && typed == name;
}

QString DeleteMerchantPage::typed() const
{
    return m_typed;
}

QWidget* DeleteMerchantPage::buildBody()
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(new NamedIconView(
                          QStringLiteral("warning"), [] { return AppColors::onError(); }, 100),
                      0, Qt::AlignHCenter);
    column->addWidget(textDeleteMerchant(i18n::tr("delete_merchant_label_1"), 16, 700, QStringLiteral("label1")));
    column->addWidget(textDeleteMerchant(i18n::tr("delete_merchant_label_2"), 14, 400, QStringLiteral("label2")));
    column->addWidget(textDeleteMerchant(i18n::tr("delete_merchant_label_3"), 16, 400, QStringLiteral("label3")));
    // The quotes are for display only and are not part of what must be typed; the bare name also
    // serves as the placeholder.
    column->addWidget(
        textDeleteMerchant(QLatin1Char('"') + m_name + QLatin1Char('"'), 16, 700, QStringLiteral("outletName")));
    m_input = new QLineEdit;
    m_input->setObjectName(QStringLiteral("confirmation"));
    m_input->setAlignment(Qt::AlignCenter);
    m_input->setMinimumHeight(44);
    m_input->setPlaceholderText(m_name);
    // The placeholder colour, at half opacity, is set through the palette; the style sheet below
    // sets only the background and text colours.
    QColor hint = AppColors::onErrorContainer();
    hint.setAlphaF(0.5);
    m_input->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: none; border-radius: 10px; "
                                          "padding: 0 10px; font-size: 16px; }")
                               .arg(cssColor(AppColors::errorContainer()), cssColor(AppColors::onErrorContainer())));
    QPalette palette = m_input->palette();
    palette.setColor(QPalette::PlaceholderText, hint);
    m_input->setPalette(palette);
    connect(m_input, &QLineEdit::textChanged, this, [this](const QString& value) {
        m_typed = value;
        if (m_delete)
            m_delete->setEnabled(confirms(m_typed, m_name));
    });
    column->addWidget(m_input);
    return body;
}

void DeleteMerchantPage::submit()
{
    // The button is already disabled in this case; this check also covers calls to submit that do
    // not come from the button.
    if (!confirms(m_typed, m_name))
        return;
    QPointer<DeleteMerchantPage> self(this);
    auto task = BaseDialogs::confirmation(
        [self] {
            // The name is checked again: the field may have changed while the dialog was open.
            if (self && confirms(self->m_typed, self->m_name))
                self->m_bloc.add(DeleteMerchantSave{});
        },
        i18n::tr("are_you_sure_want_to_proceed"));
    Q_UNUSED(task);
}

void DeleteMerchantPage::onState()
{
    // Only success is acted on; failures have already shown the bloc's error overlay.
    if (std::holds_alternative<DeleteMerchantSaveSuccess>(m_bloc.state())) {
        auto task = thenSignOut();
        Q_UNUSED(task);
    }
}
