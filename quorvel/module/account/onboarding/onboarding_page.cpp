/*
 * Builds the last registration step and drives it from the application-wide OnboardingBloc. The
 * page asks for the district list on creation and on refresh, and onState turns the load states
 * into m_loading and m_districts, which the frame's status reads. Each picker choice is stored in
 * a page member, then the body is rebuilt from those members and the page-owned text controllers.
 * submit needs a loaded list and a valid form, confirms, then adds an OnboardingSave built by
 * request(). A save success shows a success overlay and then goes home.
 */
#include "quorvel/module/account/onboarding/onboarding_page.h"

#include "quorvel/constant/enums.h"
#include "quorvel/constant/route_paths.h"
#include "quorvel/module/account/onboarding/onboarding_bloc.h"
#include "quorvel/module/account/widget/account_form.h"

#include "base/src/page/request_view.h"
#include "base/src/widget/base_dialogs.h"
#include "base/src/widget/base_form.h"
#include "base/src/widget/base_overlays.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/base_widgets.h"
#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QVBoxLayout>

namespace {

// The business-type code that adds a free-text field; the text typed there replaces the code in
// the request.
const QString kOther = QStringLiteral("other");

// Takes a guarded pointer because the page can close while the overlay is up; navigation is
// skipped then, and also when the page has no router.
QCoro::Task<void> thenSignInOnboarding(QPointer<QWidget> page)
{
    QCoro::Task<> overlay = BaseOverlays::success(i18n::tr("your_account_has_been_successfully_registered"));
    co_await std::move(overlay);
    if (page)
        if (auto* router = router::Router::of(page))
            router->go(routes::shell::home);
}

BaseTextField* textField(TextController* controller, const QString& label, bool mandatory, const QString& name,
                         int maxLines = 1)
{
    BaseTextField::Options options;
    options.controller = controller;
    options.mandatory = mandatory;
    // An empty label leaves the option unset, as for the referral code field, which is built with
    // no label.
    if (!label.isEmpty())
        options.label = label;
    options.maxLines = maxLines;
    BaseTextField* field = BaseWidgets::text(options);
    field->setObjectName(name);
    return field;
}

BaseSpinnerField* picker(const SpinnerItems& items, const QVariant& value, const QString& label,
                         std::function<void(const SpinnerItemPtr&)> onChanged, const QString& name)
{
    BaseSpinnerField::Options options;
    options.mandatory = true;
    options.items = items;
    options.value = value;
    options.label = label;
    options.onChanged = std::move(onChanged);
    BaseSpinnerField* field = BaseWidgets::spinner(options);
    field->setObjectName(name);
    return field;
}

} // namespace

OnboardingPage::OnboardingPage(const router::RouteState& state, QWidget* parent)
    : QWidget(parent), m_bloc(bloc::controller<OnboardingBloc>()),
      m_phoneNumber(state.extra.value<QString>(QStringLiteral("phoneNumber"))),
      m_emailAddress(state.extra.value<QString>(QStringLiteral("emailAddress"))),
      m_businessName(new TextController(this)), m_businessAddress(new TextController(this)),
      m_otherBusinessType(new TextController(this)), m_userName(new TextController(this)),
      m_password(new TextController(this)), m_confirmation(new TextController(this)),
      m_referralCode(new TextController(this))
{
    setObjectName(QStringLiteral("onboardingPage"));
    auto* send = account_form::filledButton(i18n::tr("send"), QStringLiteral("send"), QStringLiteral("send"));
    connect(send, &QPushButton::clicked, this, &OnboardingPage::submit);
    m_scaffold = account_form::frame(this,
                                     {.title = i18n::tr("create_new_account"),
                                      .body = [this] { return buildBody(); },
                                      .action = send,
                                      .status =
                                          [this] {
                                              // Loading wins over everything else. After that, the
                                              // stored district list decides between loaded and
                                              // fail, so a failed load shows fail until a refresh
                                              // succeeds.
                                              if (m_loading)
                                                  return BaseBodyStatus::loading;
                                              return m_districts ? BaseBodyStatus::loaded : BaseBodyStatus::fail;
                                          },
                                      .onRefresh = [this]() -> QCoro::Task<> {
                                          // A refresh only queues a new load; the status then
                                          // follows the load states through onState.
                                          m_bloc.add(OnboardingLoad{});
                                          co_return;
                                      }});
    RequestView::watch(this, m_bloc,
                       RequestReactions<OnboardingState>::between<OnboardingSaveLoading, OnboardingSaveFinished>());
    // The connection comes before the first OnboardingLoad, so the page is already listening when
    // the load states arrive.
    connect(&m_bloc, &bloc::BlocBase::stateChanged, this, &OnboardingPage::onState);
    m_bloc.add(OnboardingLoad{});
}

OnboardingPage::~OnboardingPage()
{
    account_form::wipe({m_password, m_confirmation});
}

SpinnerItems OnboardingPage::provincesOf(const api::DistrictResponse& districts)
{
    SpinnerItems items;
    QSet<QString> seen;
    for (const api::DistrictItem& row : districts.details) {
        // Rows with no province are skipped, and the set keeps only the first row of each
        // province. Example: rows (A, x), (B, y), (A, z) give the items A, B.
        const QString province = row.province.value_or(QString());
        if (province.isEmpty() || seen.contains(province))
            continue;
        seen.insert(province);
        items.append(SpinnerItem::make(province, province));
    }
    return items;
}

SpinnerItems OnboardingPage::citiesOf(const api::DistrictResponse& districts, const QString& province)
{
    SpinnerItems items;
    for (const api::DistrictItem& row : districts.details) {
        const QString city = row.district.value_or(QString());
        // Cities are not deduplicated. Example: for province A the rows above give x, z. The empty
        // string, which is what an unchosen province reads as, keeps the rows whose province is
        // missing or empty.
        if (city.isEmpty() || row.province.value_or(QString()) != province)
            continue;
        items.append(SpinnerItem::make(city, city));
    }
    return items;
}

SpinnerItems OnboardingPage::businessTypes()
{
    SpinnerItems items;
    for (BusinessType type : enumValues<BusinessType>())
        items.append(SpinnerItem::make(code(type), i18n::tr(code(type))));
    return items;
}

QWidget* OnboardingPage::buildBody()
{
    m_form = new BaseForm;
    m_form->setObjectName(QStringLiteral("form"));
    auto* column = new QVBoxLayout(m_form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(15);
    // Before the list loads this is an empty response, so the province and city pickers have no
    // items.
    const api::DistrictResponse districts = m_districts.value_or(api::DistrictResponse{});

    column->addWidget(
        account_form::sectionTitle(i18n::tr("business_information"), 20, QStringLiteral("businessHeading")));
    auto* left = new QWidget;
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(15);
    leftColumn->addWidget(textField(m_businessName, i18n::tr("business_name"), true, QStringLiteral("businessName")));
    leftColumn->addWidget(
        textField(m_businessAddress, i18n::tr("business_address"), true, QStringLiteral("businessAddress"), 3));
    auto* right = new QWidget;
    auto* rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->setSpacing(15);
    // Each picker shows the choice stored in the page, so a rebuild keeps the selections; the city
    // list is refilled from the chosen province.
    rightColumn->addWidget(picker(
        provincesOf(districts), m_province, i18n::tr("province"),
        [this](const SpinnerItemPtr& item) { chooseProvince(item); }, QStringLiteral("province")));
    rightColumn->addWidget(picker(
        citiesOf(districts, m_province.toString()), m_city, i18n::tr("city"),
        [this](const SpinnerItemPtr& item) { chooseCity(item); }, QStringLiteral("city")));
    rightColumn->addWidget(picker(
        businessTypes(), m_businessType, i18n::tr("business_type"),
        [this](const SpinnerItemPtr& item) { chooseBusinessType(item); }, QStringLiteral("businessType")));
    // The free-text field exists only while the chosen type is the other code. It appears or
    // disappears on the rebuild that chooseBusinessType triggers.
    if (m_businessType.toString() == kOther)
        rightColumn->addWidget(
            textField(m_otherBusinessType, i18n::tr("other_business_type"), true, QStringLiteral("otherBusinessType")));
    column->addWidget(BaseWidgets::rowColumn({left}, {right}));

    column->addSpacing(15);
    column->addWidget(
        account_form::sectionTitle(i18n::tr("account_information"), 20, QStringLiteral("accountHeading")));
    column->addWidget(textField(m_userName, i18n::tr("user_name"), true, QStringLiteral("userName")));
    BaseTextField::Options password;
    password.controller = m_password;
    password.mandatory = true;
    password.minLength = 6;
    password.label = i18n::tr("password");
    BaseTextField::Options confirmation;
    confirmation.controller = m_confirmation;
    confirmation.mandatory = true;
    confirmation.label = i18n::tr("confirm_password");
    // Compares with the password text at the moment of validation, so a later change to the
    // password is caught on the next validate.
    confirmation.validator = [this](const std::optional<QString>& text) -> std::optional<QString> {
        if (text.value_or(QString()) != m_password->text())
            return i18n::tr("confirm_password_is_incorrect");
        return std::nullopt;
    };
    // The show/hide flags are page members handed over by address, so they outlast each rebuilt
    // body.
    column->addWidget(BaseWidgets::rowColumn(
        {account_form::passwordField(password, &m_passwordHidden, QStringLiteral("password"))},
        {account_form::passwordField(confirmation, &m_confirmationHidden, QStringLiteral("confirmPassword"))}));

    column->addSpacing(15);
    column->addWidget(account_form::sectionTitle(i18n::tr("referral_code"), 20, QStringLiteral("referralHeading")));
    QLabel* note = BaseTheme::label(i18n::tr("leave_it_blank_if_you_dont_have_one"), 12);
    note->setObjectName(QStringLiteral("referralNote"));
    note->setWordWrap(true);
    column->addWidget(note);
    column->addWidget(textField(m_referralCode, QString(), false, QStringLiteral("referralCode")));
    return m_form;
}

void OnboardingPage::chooseProvince(const SpinnerItemPtr& item)
{
    if (!item)
        return;
    // A null item leaves the choice as it was. The rebuild refills the city picker from the new
    // province.
    m_province = item->value;
    m_scaffold->rebuild();
}

void OnboardingPage::chooseCity(const SpinnerItemPtr& item)
{
    if (!item)
        return;
    m_city = item->value;
    m_scaffold->rebuild();
}

void OnboardingPage::chooseBusinessType(const SpinnerItemPtr& item)
{
    if (!item)
        return;
    m_businessType = item->value;
    m_scaffold->rebuild();
}

api::RegisterRequest OnboardingPage::request() const
{
    api::RegisterRequest r;
    r.name = m_userName->text();
    r.phoneNumber = m_phoneNumber;
    r.emailAddress = m_emailAddress;
    r.password = m_password->text();
    r.businessName = m_businessName->text();
    r.businessAddress = m_businessAddress->text();
    const QString type = m_businessType.toString();
    // Example: type other with Bakery typed sends Bakery. Any other code is sent as it is, and the
    // free text is then ignored.
    r.businessType = type == kOther ? m_otherBusinessType->text() : type;
    r.referralCode = m_referralCode->text();
    r.province = m_province.toString();
    r.district = m_city.toString();
    return r;
}

void OnboardingPage::submit()
{
    // Sending is refused while the district list is loading or missing, as well as when a field
    // fails validation.
    if (m_loading || !m_districts || !m_form || !m_form->validate())
        return;
    m_form->save();
    // The confirmation answers later, and the guarded pointer turns a confirmation after the page
    // is gone into a no-op. request() is read when the user confirms, not now.
    QPointer<OnboardingPage> self(this);
    auto task = BaseDialogs::confirmation(
        [self] {
            if (self)
                self->m_bloc.add(OnboardingSave{self->request()});
        },
        i18n::tr("are_you_sure_want_to_proceed"));
    Q_UNUSED(task);
}

void OnboardingPage::onState()
{
    const OnboardingState& state = m_bloc.state();
    if (std::holds_alternative<OnboardingLoadLoading>(state)) {
        m_loading = true;
        // The old list is cleared while loading, so a failed reload leaves no list and the status
        // then reads fail.
        m_districts.reset();
        m_scaffold->rebuild();
    } else if (const auto* success = std::get_if<OnboardingLoadSuccess>(&state)) {
        m_districts = success->districts;
        m_scaffold->rebuild();
    } else if (std::holds_alternative<OnboardingLoadFinished>(state)) {
        // With loading over, the status depends only on whether a list was stored.
        m_loading = false;
        m_scaffold->rebuild();
    } else if (std::holds_alternative<OnboardingSaveSuccess>(state)) {
        // The task is not awaited here; the coroutine checks its guarded pointer before
        // navigating.
        auto task = thenSignInOnboarding(QPointer<QWidget>(this));
        Q_UNUSED(task);
    }
}
