/*
 * Builds the customer form screen and its helpers. The page loads a detached copy of a stored
 * customer, or makes a new one. It fills one page-owned TextController per text field and rebuilds
 * its widgets from those controllers and the copy whenever the theme, gender, dial code or birth
 * date changes. Pressing save validates, asks for confirmation, copies the controllers into the
 * copy and sends it to CustomerFormBloc. The bloc's states return through onState, which rolls the
 * membership figures for the matching member and drives the SaveFlow only for the save whose hex
 * id matches this form's copy.
 */
#include "quorvel/module/catalogue/customer_form/customer_form_page.h"

#include "quorvel/module/catalogue/customer_form/customer_form_bloc.h"

#include "quorvel/constant/enums.h"
#include "quorvel/constant/route_paths.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/realm/customer_dao.h"

#include "base/src/page/request_view.h"
#include "base/src/page/save_flow.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/barcode_view.h"
#include "base/src/widget/base_app_bar.h"
#include "base/src/widget/base_bottom_bar.h"
#include "base/src/widget/base_dialogs.h"
#include "base/src/widget/base_form.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_overlays.h"
#include "base/src/widget/base_popup_menus.h"
#include "base/src/widget/base_scaffold.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/base_widgets.h"
#include "base/src/widget/rounded_box.h"
#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// A figure that rolls its digits from the old value to a new one over a second, no decimals.
class RollingFigure : public QLabel {
public:
    // Plain text keeps the spelled figure from being read as markup; the first value shows at
    // once, without a roll.
    explicit RollingFigure(double value, QWidget* parent = nullptr) : QLabel(parent), m_value(value)
    {
        setTextFormat(Qt::PlainText);
        show(value);
    }
    // Each call makes its own QVariantAnimation, owned by the label and deleted once it stops.
    // With the default linear easing, rolling from 0 to 1500 shows about 750 at half a second.
    void rollTo(double from, double to)
    {
        auto* roll = new QVariantAnimation(this);
        roll->setStartValue(from);
        roll->setEndValue(to);
        roll->setDuration(1000);
        connect(roll, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { show(v.toDouble()); });
        // The finished handler writes the exact target, so the last frame shows the value `to`
        // even if the final interpolated step fell short of it.
        connect(roll, &QVariantAnimation::finished, this, [this, to] { show(to); });
        roll->start(QAbstractAnimation::DeleteWhenStopped);
    }

private:
    void show(double value)
    {
        m_value = value;
        // The value is rounded to the nearest whole number before spelling, e.g. 1234.6 is spelled
        // as 1235.
        setText(Formats::spell(qint64(qRound64(value))));
    }
    double m_value;
};

// Returns a themed label carrying an object name, so stylesheets and findChildren can reach it by
// that name.
QLabel* labelCustomerForm(const QString& text, int size, int weight, const QString& name)
{
    QLabel* l = BaseTheme::label(text, size, weight);
    l->setObjectName(name);
    return l;
}

// The text field options every field of the form shares.
BaseTextField* textFieldCustomerForm(const QString& name, TextController* controller, bool mandatory, int maxLines = 1,
                                     std::optional<TextInputType> type = std::nullopt,
                                     BaseTextField::Validator validator = {})
{
    // The name serves as the translation key for the label and as the widget's object name, so
    // each field is labelled and found by the same key.
    BaseTextField::Options options;
    options.controller = controller;
    options.mandatory = mandatory;
    options.label = i18n::tr(name);
    options.maxLines = maxLines;
    options.textInputType = type;
    options.validator = std::move(validator);
    BaseTextField* field = BaseWidgets::text(std::move(options));
    field->setObjectName(name);
    return field;
}

// Lays two widgets side by side. The widget `fixed` gets exactly fixedWidth pixels, `grow` takes
// the rest with stretch factor 1, and fixedFirst chooses which one comes first. Both are aligned
// to the top, so fields of different heights line up by their tops.
QWidget* row(QWidget* grow, QWidget* fixed, int fixedWidth, bool fixedFirst)
{
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    fixed->setFixedWidth(fixedWidth);
    if (fixedFirst) {
        layout->addWidget(fixed, 0, Qt::AlignTop);
        layout->addWidget(grow, 1, Qt::AlignTop);
    } else {
        layout->addWidget(grow, 1, Qt::AlignTop);
        layout->addWidget(fixed, 0, Qt::AlignTop);
    }
    return box;
}

} // namespace

// The bloc comes from bloc::controller rather than being made here, which is why onState filters
// every state by server id or customer hex id.
CustomerFormPage::CustomerFormPage(std::optional<QString> customerId, bool sideSheet, QWidget* parent)
    : Page(parent), m_customerId(std::move(customerId)), m_sideSheet(sideSheet),
      m_bloc(bloc::controller<CustomerFormBloc>()), m_request(new RequestView(this)),
      m_save(new SaveFlow(this, m_request)), m_name(new TextController(this)), m_nik(new TextController(this)),
      m_npwp(new TextController(this)), m_phone(new TextController(this)), m_email(new TextController(this)),
      m_city(new TextController(this)), m_zip(new TextController(this)), m_address(new TextController(this)),
      m_note(new TextController(this))
{
    setObjectName(QStringLiteral("CustomerFormPage"));
    setProperty("kit", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);

    // With no id, the page makes a new customer with a fresh object id, the current time in
    // milliseconds as its temporary id, and male as the default gender. With an id, it looks up
    // the stored customer. An id that is not valid hex, or that names no stored customer, leaves
    // m_customer empty, which later gives the empty body and no save button.
    if (!m_customerId) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        m_customer.emplace(objectdb::ObjectId::generate(), 0, false);
        m_customer->setTemporaryId(now);
        m_customer->setGender(label(Gender::MALE));
    } else if (const auto id = objectdb::ObjectId::fromHex(*m_customerId)) {
        m_customer = CustomerDao::find(*id);
    }
    if (m_customer) {
        const Customer& c = *m_customer;
        m_name->setText(c.name().value_or(QString()));
        m_nik->setText(c.nik().value_or(QString()));
        m_npwp->setText(c.npwp().value_or(QString()));
        m_email->setText(c.email().value_or(QString()));
        m_city->setText(c.city().value_or(QString()));
        m_zip->setText(c.zip().value_or(QString()));
        m_address->setText(c.address().value_or(QString()));
        m_note->setText(c.note().value_or(QString()));
        // The phone is kept three ways: as stored, as its parsed dial code, and as the number with
        // that code cut off (which is what the field shows). writeFields compares against these to
        // recognise a phone the user left untouched.
        m_storedPhone = c.phone();
        m_dialCode = m_shownDialCode = DialCodes::parse(c.phone());
        m_shownPhone = DialCodes::truncate(c.phone());
        m_phone->setText(m_shownPhone);
        // Figures are requested only for a member the server already knows; everyone else keeps
        // point and deposit at 0.
        if (c.serverId() && c.membership())
            m_bloc.add(CustomerFormCheckPoint{*c.serverId()});
    }

    // A theme change rebuilds every widget; typed text survives because it lives in the
    // TextControllers owned by the page, not in the widgets.
    connect(&m_bloc, &bloc::BlocBase::stateChanged, this, &CustomerFormPage::onState);
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, [this] { rebuild(); });
}

CustomerFormPage::~CustomerFormPage() = default;

// In a side sheet, the desktop layout drops the card frame; the mobile layout is never framed.
QWidget* CustomerFormPage::buildDesktop()
{
    return build(!m_sideSheet);
}

QWidget* CustomerFormPage::buildMobile()
{
    return build(false);
}

QWidget* CustomerFormPage::build(bool framed)
{
    BaseAppBar::Options bar;
    // The title separates editing from adding by whether an id was given, even when that id found
    // no customer.
    bar.title = i18n::tr(m_customerId ? "customer_detail" : "add_customer");
    if (QWidget* menu = buildMenu())
        bar.trailings << menu;
    auto* appBar = new BaseAppBar(std::move(bar));
    appBar->setObjectName(QStringLiteral("customerFormBar"));

    BaseScaffold::Options options;
    options.appBar = appBar;
    options.bodyBuilder = [this] { return buildForm(); };
    // With no customer, the scaffold shows its empty state and the save button below is left out.
    options.status = [this] { return m_customer ? BaseBodyStatus::loaded : BaseBodyStatus::empty; };
    if (m_customer) {
        auto* save = BaseWidgets::button(QStringLiteral("filled"), i18n::tr("save"), QStringLiteral("save"),
                                         QStringLiteral("save"));
        connect(save, &QPushButton::clicked, this, &CustomerFormPage::save);
        options.bottomNavigationBar = new BaseBottomBar({save}, true);
    }
    auto* scaffold = new BaseScaffold(std::move(options));
    if (!framed)
        return scaffold;

    auto* frame = BaseWidgets::card(scaffold, QStringLiteral("customerFormFrame"));
    return frame;
}

// Only a member with a server id gets the menu; for anyone else this returns nullptr and build
// adds no trailing widget.
QWidget* CustomerFormPage::buildMenu()
{
    if (!m_customer || !m_customer->serverId() || !m_customer->membership())
        return nullptr;
    auto* menu = new QPushButton;
    menu->setObjectName(QStringLiteral("customerFormMenu"));
    menu->setProperty("kit", QStringLiteral("icon"));
    menu->setFixedSize(40, 40);
    menu->setIcon(BaseIcons::namedIcon(QStringLiteral("more_vert"), AppColors::onSurface(), 24));
    menu->setCursor(Qt::PointingHandCursor);
    const qint64 serverId = *m_customer->serverId();
    connect(menu, &QPushButton::clicked, this, [this, menu, serverId]() -> QCoro::Task<> {
        // The page may be destroyed while the popup is open, so self is checked after the await. A
        // dismissed popup gives no choice and does nothing.
        QPointer<CustomerFormPage> self(this);
        QCoro::Task<std::optional<QVariant>> choice = BasePopupMenus::show(
            this, {PopupMenuEntry{QStringLiteral("deposit_mutation"), i18n::tr("deposit_mutation")}}, menu);
        const std::optional<QVariant> chosen = co_await std::move(choice);
        if (!self || !chosen)
            co_return;
        // The report opens for the server id captured when the menu was built.
        if (auto* router = router::Router::of(this))
            router->pushRoute(routes::report::depositMutationReports,
                              router::Extra{{QStringLiteral("customerId"), serverId}});
    });
    return menu;
}

QWidget* CustomerFormPage::buildForm()
{
    // Without a current outlet, a default OutletItem supplies the mandatory flags for email and
    // address.
    const api::OutletItem outlet = Privates::hasCurrentOutlet() ? Privates::currentOutlet() : api::OutletItem{};

    // Each build makes a new form. m_form is a QPointer, so save sees null rather than a dangling
    // form once the current one is gone.
    m_form = new BaseForm;
    m_form->setObjectName(QStringLiteral("customerForm"));
    auto* column = new QVBoxLayout(m_form);
    column->setContentsMargins(15, 15, 15, 15);
    column->setSpacing(12);

    if (m_customer->membership())
        column->addWidget(buildMembershipCard());

    column->addWidget(textFieldCustomerForm(QStringLiteral("name"), m_name, true));

    // Stored as its label ("Laki-laki"); a record that carries the constant's name reads as well.
    std::optional<Gender> gender;
    if (m_customer->gender()) {
        gender = genderFromLabel(*m_customer->gender());
        if (!gender)
            gender = enumFromName<Gender>(*m_customer->gender());
    }
    RadioGroup* genders = BaseWidgets::radio<Gender>(
        i18n::tr("gender"),
        [this](const Gender& chosen) {
            // Gender reaches the copy at once, written as its label, and the rebuild redraws the
            // radio group with that choice selected.
            m_customer->setGender(label(chosen));
            rebuild();
        },
        {RadioItem<Gender>{Gender::MALE, i18n::tr("male")}, RadioItem<Gender>{Gender::FEMALE, i18n::tr("female")}},
        false, gender);
    genders->setObjectName(QStringLiteral("gender"));
    column->addWidget(genders);

    column->addWidget(textFieldCustomerForm(QStringLiteral("email"), m_email, outlet.customerEmailMandatory, 1,
                                            TextInputType::emailAddress));

    // There is one spinner item per DialCode, keyed by its enum name, so the chosen item maps back
    // through enumFromName.
    SpinnerItems codes;
    for (DialCode code : enumValues<DialCode>())
        codes << SpinnerItem::make(QString(enumName(code)), label(code), ::dialCode(code));
    BaseSpinnerField::Options dial;
    dial.mandatory = true;
    dial.items = codes;
    dial.value = QString(enumName(m_dialCode));
    dial.label = i18n::tr("dial_code");
    dial.onChanged = [this](const SpinnerItemPtr& chosen) {
        // A value that names no DialCode keeps the previous code, but the form still rebuilds.
        if (const auto code = enumFromName<DialCode>(chosen->value.toString()))
            m_dialCode = *code;
        rebuild();
    };
    BaseSpinnerField* dialField = BaseWidgets::spinner(std::move(dial));
    dialField->setObjectName(QStringLiteral("dial_code"));
    // The dial-code spinner comes first at 120 pixels and the phone field takes the rest; the
    // phone itself is optional.
    column->addWidget(row(textFieldCustomerForm(QStringLiteral("phone"), m_phone, false, 1, TextInputType::phone),
                          dialField, 120, true));

    BaseDateField::Options birth;
    if (m_customer->birthDate())
        birth.date = m_customer->birthDate()->toLocal();
    birth.label = i18n::tr("date_of_birth");
    birth.onChanged = [this](const QDateTime& day) {
        // Only the calendar day is kept: whatever time the picker returns, the stored value is
        // local midnight of the chosen date.
        m_customer->setBirthDate(objectdb::Timestamp::fromDateTime(QDateTime(day.date(), QTime(0, 0), Qt::LocalTime)));
        rebuild();
    };
    BaseDateField* birthField = BaseWidgets::date(std::move(birth));
    birthField->setObjectName(QStringLiteral("date_of_birth"));
    column->addWidget(birthField);

    // Both checks run as field validators. nikCheck also reads the current NPWP text, so the rule
    // that one of the two is required is enforced on the NIK field.
    column->addWidget(textFieldCustomerForm(QStringLiteral("nik"), m_nik, false, 1, TextInputType::number,
                                            [this](const std::optional<QString>& text) { return nikCheck(text); }));
    column->addWidget(textFieldCustomerForm(QStringLiteral("npwp"), m_npwp, false, 1, TextInputType::number,
                                            [this](const std::optional<QString>& text) { return npwpCheck(text); }));
    // City grows and zip sits on its right at a fixed 100 pixels.
    column->addWidget(row(textFieldCustomerForm(QStringLiteral("city"), m_city, false),
                          textFieldCustomerForm(QStringLiteral("zip"), m_zip, false), 100, false));
    column->addWidget(textFieldCustomerForm(QStringLiteral("address"), m_address, outlet.customerAddressMandatory, 3));
    column->addWidget(textFieldCustomerForm(QStringLiteral("note"), m_note, false, 3));
    column->addStretch(1);

    auto* scroll = BaseWidgets::scrollBody(m_form, QStringLiteral("customerFormScroll"));
    return scroll;
}

QWidget* CustomerFormPage::buildMembershipCard()
{
    // The card fill is the primary container colour at 30 percent opacity, with an outline and
    // corner radius 10.
    auto* card = new RoundedBox(
        [] {
            QColor c = AppColors::primaryContainer();
            c.setAlphaF(0.3);
            return c;
        },
        [] { return AppColors::outline(); }, 10);
    card->setObjectName(QStringLiteral("membershipCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(15, 15, 15, 15);
    column->setSpacing(8);
    column->addWidget(labelCustomerForm(i18n::tr("membership").toUpper(), 14, 700, QStringLiteral("membershipTitle")));

    const QString code = m_customer->membershipCode().value_or(QString());
    auto* barcode = new BarcodeView(code, 75);
    // A member without a code (or one Code 128 cannot carry) shows the code line alone.
    barcode->setVisible(barcode->isValid());
    column->addWidget(barcode);
    QLabel* codeText
        = labelCustomerForm(code.isEmpty() ? QStringLiteral("-") : code, 14, 600, QStringLiteral("membershipCode"));
    codeText->setAlignment(Qt::AlignCenter);
    column->addWidget(codeText);

    auto* figures = new QWidget;
    auto* rowLayout = new QHBoxLayout(figures);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(10);
    // box wraps a value widget in a labelled cell and gives the value the bare name, e.g. "point";
    // onState finds the rolling figures by exactly that object name.
    const auto box = [](const QString& name, QWidget* value) {
        auto* cell = new RoundedBox([] { return AppColors::surfaceContainerLowest(); },
                                    [] { return AppColors::outlineVariant(); }, 10);
        cell->setObjectName(name + QStringLiteral("Box"));
        auto* layout = new QVBoxLayout(cell);
        layout->setContentsMargins(10, 8, 10, 8);
        layout->setSpacing(2);
        layout->addWidget(labelCustomerForm(i18n::tr(name), 12, 400, name + QStringLiteral("Label")));
        value->setObjectName(name);
        value->setFont(BaseTheme::font(16, 700));
        layout->addWidget(value);
        return cell;
    };
    const auto& expiry = m_customer->membershipExpirationDate();
    auto* expiryText = BaseTheme::label(expiry ? Formats::dateAlternative(*expiry) : QStringLiteral("N/A"), 16, 700);
    rowLayout->addWidget(box(QStringLiteral("expiration_date"), expiryText), 1);
    // The figures start from the last values the page knows, so a rebuild after a check shows them
    // at once without rolling.
    auto* point = new RollingFigure(m_point);
    auto* deposit = new RollingFigure(m_deposit);
    rowLayout->addWidget(box(QStringLiteral("point"), point), 1);
    rowLayout->addWidget(box(QStringLiteral("deposit"), deposit), 1);
    column->addWidget(figures);
    return card;
}

// Returns an error text, or nullopt when the field passes. Nothing is checked unless the current
// outlet makes customer information mandatory. When it does, NIK or NPWP must be filled and a
// filled NIK must be 16 characters long: an empty NIK with NPWP filled passes, while a 5-character
// NIK fails.
std::optional<QString> CustomerFormPage::nikCheck(const std::optional<QString>& text) const
{
    if (!Privates::hasCurrentOutlet() || !Privates::currentOutlet().customerInfoMandatory)
        return std::nullopt;
    const QString nik = text.value_or(QString());
    if (nik.isEmpty() && m_npwp->text().isEmpty())
        return i18n::tr("npwp_or_nik_is_required");
    if (!nik.isEmpty() && nik.size() != 16)
        return i18n::tr("nik_must_be_16_digits");
    return std::nullopt;
}

// Under the same outlet flag, only the length is checked here: a filled NPWP must be 15
// characters. The rule that one of the two is required lives in nikCheck.
std::optional<QString> CustomerFormPage::npwpCheck(const std::optional<QString>& text) const
{
    if (!Privates::hasCurrentOutlet() || !Privates::currentOutlet().customerInfoMandatory)
        return std::nullopt;
    const QString npwp = text.value_or(QString());
    if (!npwp.isEmpty() && npwp.size() != 15)
        return i18n::tr("npwp_must_be_15_digits");
    return std::nullopt;
}

void CustomerFormPage::save()
{
    // A save already under way, a missing customer or a form that has not been built stops here
    // without any dialog.
    if (!m_save->idle() || !m_customer || !m_form)
        return;
    if (!m_form->validate())
        return;
    // The fields reach the copy only after the user confirms, so declining leaves the copy's text
    // fields as they were.
    m_save->confirmThen(i18n::tr("are_you_sure_want_to_save_this_data"), [this] {
        writeFields();
        m_bloc.add(CustomerFormSave{*m_customer});
    });
}

// Copies each text controller into the copy as typed, empty strings included; gender and birth
// date were written earlier by their own handlers.
void CustomerFormPage::writeFields()
{
    Customer& c = *m_customer;
    c.setName(m_name->text());
    c.setEmail(m_email->text());
    c.setNik(m_nik->text());
    c.setNpwp(m_npwp->text());
    c.setCity(m_city->text());
    c.setZip(m_zip->text());
    c.setAddress(m_address->text());
    c.setNote(m_note->text());
    // An emptied field clears the phone. If a stored phone exists and neither the dial code nor
    // the shown number changed, the stored string is kept exactly. In every other case the phone
    // is rebuilt as the chosen code's prefix followed by the local digits, so changing only the
    // spinner rewrites the number under the new code.
    const QString local = m_phone->text();
    if (local.isEmpty())
        c.setPhone(std::nullopt);
    else if (m_storedPhone && m_dialCode == m_shownDialCode && local == m_shownPhone)
        c.setPhone(m_storedPhone); // untouched: as stored, even when it starts with no known code
    else
        c.setPhone(::dialCode(m_dialCode) + local);
}

void CustomerFormPage::onState()
{
    const CustomerFormState& state = m_bloc.state();
    if (const auto* figures = std::get_if<CustomerFormCheckPointSuccess>(&state)) {
        // Figures carrying a different server id belong to another customer and are ignored.
        if (!m_customer || m_customer->serverId() != figures->serverId)
            return;
        const double oldPoint = m_point, oldDeposit = m_deposit;
        m_point = figures->point;
        m_deposit = figures->deposit;
        // Each figure rolls from what it showed to the new value. Labels are found by object name,
        // so nothing rolls when the membership card is not built.
        for (const auto& [name, from, to] :
             {std::tuple{"point", oldPoint, m_point}, {"deposit", oldDeposit, m_deposit}}) {
            for (QLabel* figure : findChildren<QLabel*>(QString::fromLatin1(name)))
                static_cast<RollingFigure*>(figure)->rollTo(from, to);
        }
        return;
    }
    // Only the form that saves reacts to its save.
    if (!m_save->running() || !m_customer)
        return;
    // Save states carry the customer's hex object id; states from another customer's save are
    // ignored.
    const QString id = m_customer->id().toHex();
    if (const auto* loading = std::get_if<CustomerFormSaveLoading>(&state); loading && loading->customerId == id) {
        m_save->loading();
    } else if (const auto* success = std::get_if<CustomerFormSaveSuccess>(&state);
               success && success->customerId == id) {
        // A side sheet passes an empty route; otherwise the flow is given the customers list
        // route.
        m_save->succeeded(m_sideSheet ? QString() : routes::catalogue::customers);
    } else if (const auto* finished = std::get_if<CustomerFormSaveFinished>(&state);
               finished && finished->customerId == id) {
        m_save->finished();
    }
}
