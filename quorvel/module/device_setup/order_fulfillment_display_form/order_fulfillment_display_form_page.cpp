/*
 * Adds or edits one kitchen display and lets the user find its address on the network, check the
 * address, test the display, save it or delete it. The constructor loads the record, or creates
 * one with a fresh id, into m_display, and the fields write into it as the user types.
 * refreshControls recomputes which buttons are enabled after each edit. Saving goes through the
 * application-wide form controller and SaveFlow, and onState forwards only states that carry this
 * display's id while a save is running. Testing is handed to DisplayTestConnection, and both
 * deleting and network picking are coroutines that check the page still exists after each await.
 */
#include "quorvel/module/device_setup/order_fulfillment_display_form/order_fulfillment_display_form_page.h"

#include "quorvel/module/device_setup/common/category_choice.h"
#include "quorvel/module/device_setup/common/connection_check.h"
#include "quorvel/module/device_setup/network_scanner/network_scanner_route.h"
#include "quorvel/module/device_setup/order_fulfillment_display_form/display_test_connection.h"
#include "quorvel/module/device_setup/order_fulfillment_display_form/order_fulfillment_display_form_bloc.h"

#include "quorvel/peripheral/order_fulfillment_displays.h"
#include "quorvel/realm/order_fulfillment_display_dao.h"

#include "base/src/page/request_view.h"
#include "base/src/page/save_flow.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_app_bar.h"
#include "base/src/widget/base_bottom_bar.h"
#include "base/src/widget/base_dialogs.h"
#include "base/src/widget/base_form.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_overlays.h"
#include "base/src/widget/base_scaffold.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/base_widgets.h"
#include "base/src/widget/check_tile.h"
#include "base/src/widget/rounded_box.h"
#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>

namespace {

// The scanner probes the displays' default port, not any port typed into the address field.
constexpr int kScannerPort = OrderFulfillmentDisplayExtension::kDefaultPort;

// An absent text and an empty text both count as missing.
bool present(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

// A one-pixel horizontal line painted in the outline colour through its style sheet, with the
// frame border turned off.
QFrame* dividerOrderFulfillmentDisplayForm()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background:%1;border:none;").arg(AppColors::outlineVariant().name()));
    return line;
}

} // namespace

// m_bloc is the application-wide controller, so its states also carry the ids of saves made by
// other forms.
OrderFulfillmentDisplayFormPage::OrderFulfillmentDisplayFormPage(std::optional<QString> displayId, QWidget* parent)
    : Page(parent), m_displayId(std::move(displayId)), m_bloc(bloc::controller<OrderFulfillmentDisplayFormBloc>()),
      m_request(new RequestView(this)), m_save(new SaveFlow(this, m_request)), m_name(new TextController(this)),
      m_address(new TextController(this))
{
    setObjectName(QStringLiteral("OrderFulfillmentDisplayFormPage"));
    setProperty("kit", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);

    // No id means a new display with a generated id. An id that is not valid hex, or a lookup that
    // throws, leaves m_display empty, and the page then shows the empty view with no bottom bar.
    if (!m_displayId) {
        m_display.emplace(objectdb::ObjectId::generate());
    } else if (const auto id = objectdb::ObjectId::fromHex(*m_displayId)) {
        try {
            m_display = OrderFulfillmentDisplayDao::find(*id);
        } catch (const std::exception&) {
            // Deleted meanwhile: the form shows nothing to edit.
        }
    }
    try {
        // Categories feed the category card; a failed read leaves the list empty rather than
        // stopping the form.
        m_categories = ItemDao::categories();
    } catch (const std::exception&) {
        m_categories.clear();
    }
    if (m_display) {
        // The fields start from the stored name and address, and a missing value starts blank.
        m_name->setText(m_display->name().value_or(QString()));
        m_address->setText(m_display->address().value_or(QString()));
    }

    connect(&m_bloc, &bloc::BlocBase::stateChanged, this, &OrderFulfillmentDisplayFormPage::onState);
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, [this] { rebuild(); });
}

OrderFulfillmentDisplayFormPage::~OrderFulfillmentDisplayFormPage() = default;

bool OrderFulfillmentDisplayFormPage::isValid(const OrderFulfillmentDisplay& display)
{
    // A display needs a non-empty name, a non-empty address and at least one category. For
    // example, the name "Grill" with an address but no category gives false.
    return present(display.name()) && present(display.address()) && !display.categories().isEmpty();
}

QWidget* OrderFulfillmentDisplayFormPage::buildDesktop()
{
    BaseAppBar::Options bar;
    bar.title = i18n::tr(isNew() ? "add_order_fulfillment_display" : "edit_order_fulfillment_display");
    // Delete is offered only for a stored display that was found; a new one has nothing to remove.
    if (!isNew() && m_display) {
        auto* remove = new QPushButton;
        remove->setObjectName(QStringLiteral("deleteDisplay"));
        remove->setProperty("kit", QStringLiteral("icon"));
        remove->setFixedSize(40, 40);
        remove->setToolTip(i18n::tr("delete"));
        remove->setIcon(BaseIcons::namedIcon(QStringLiteral("delete"), AppColors::error(), 24));
        remove->setCursor(Qt::PointingHandCursor);
        connect(remove, &QPushButton::clicked, this, &OrderFulfillmentDisplayFormPage::remove);
        bar.trailings << remove;
    }
    auto* appBar = new BaseAppBar(std::move(bar));
    appBar->setObjectName(QStringLiteral("orderFulfillmentDisplayFormBar"));

    BaseScaffold::Options options;
    options.appBar = appBar;
    options.status = [this] { return m_display ? BaseBodyStatus::loaded : BaseBodyStatus::empty; };
    options.bodyBuilder = [this] { return buildForm(); };

    // Reset to null so that, without a display, refreshControls touches no buttons left over from
    // an earlier build.
    m_testButton = nullptr;
    m_saveButton = nullptr;
    if (m_display) {
        m_testButton = BaseWidgets::button(QStringLiteral("text"), i18n::tr("test").toUpper(), QStringLiteral("send"),
                                           QStringLiteral("testDisplay"));
        connect(m_testButton, &QPushButton::clicked, this, &OrderFulfillmentDisplayFormPage::test);

        auto* gap = new QWidget;
        m_saveButton = BaseWidgets::button(QStringLiteral("filled"), i18n::tr("save").toUpper(), QStringLiteral("save"),
                                           QStringLiteral("save"));
        connect(m_saveButton, &QPushButton::clicked, this, &OrderFulfillmentDisplayFormPage::save);

        auto* bottom = new BaseBottomBar({m_testButton, gap, m_saveButton}, true);
        // The bar puts its children at the end: TEST goes back to the start.
        if (auto* row = qobject_cast<QBoxLayout*>(bottom->layout()))
            row->setStretchFactor(gap, 1000);
        options.bottomNavigationBar = bottom;
    }
    auto* scaffold = new BaseScaffold(std::move(options));
    // Sets the enabled state of the new buttons from the current record straight away.
    refreshControls();
    return scaffold;
}

QWidget* OrderFulfillmentDisplayFormPage::buildForm()
{
    auto* form = new BaseForm;
    form->setObjectName(QStringLiteral("orderFulfillmentDisplayForm"));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(15, 15, 15, 15);
    column->setSpacing(12);

    BaseTextField::Options name;
    name.controller = m_name;
    name.mandatory = true;
    name.label = i18n::tr("name");
    // Each keystroke updates the record and the buttons' enabled state, so Save follows the text
    // as it is typed.
    name.onChanged = [this](const QString& text) {
        m_display->setName(text);
        refreshControls();
    };
    BaseTextField* nameField = BaseWidgets::text(std::move(name));
    nameField->setObjectName(QStringLiteral("name"));
    column->addWidget(nameField);

    BaseTextField::Options address;
    address.controller = m_address;
    address.label = i18n::tr("ip_address") + QStringLiteral(" [:") + i18n::tr("port") + QStringLiteral("]");
    address.onChanged = [this](const QString& text) {
        m_display->setAddress(text);
        refreshControls();
    };
    auto* search = new QPushButton;
    search->setObjectName(QStringLiteral("networkScan"));
    search->setProperty("kit", QStringLiteral("icon"));
    search->setFixedSize(32, 32);
    search->setToolTip(i18n::tr("search"));
    search->setIcon(BaseIcons::namedIcon(QStringLiteral("search"), AppColors::onSurface(), 20));
    search->setCursor(Qt::PointingHandCursor);
    connect(search, &QPushButton::clicked, this, [this] { chooseNetworkHost(); });
    // The search button opens the network scanner, and chooseNetworkHost writes the picked address
    // back.
    address.prefixIcon = search;
    m_checkButton = new QPushButton(i18n::tr("check").toUpper());
    m_checkButton->setObjectName(QStringLiteral("checkConnection"));
    m_checkButton->setProperty("kit", QStringLiteral("text"));
    m_checkButton->setCursor(Qt::PointingHandCursor);
    connect(m_checkButton, &QPushButton::clicked, this, &OrderFulfillmentDisplayFormPage::checkConnection);
    address.suffixIcon = m_checkButton;
    BaseTextField* addressField = BaseWidgets::text(std::move(address));
    addressField->setObjectName(QStringLiteral("address"));
    column->addWidget(addressField);

    column->addWidget(buildCategories());
    column->addStretch(1);

    auto* scroll = BaseWidgets::scrollBody(form, QStringLiteral("orderFulfillmentDisplayFormScroll"));
    return scroll;
}

QWidget* OrderFulfillmentDisplayFormPage::buildCategories()
{
    auto* card = new RoundedBox([] { return AppColors::surfaceContainerLowest(); },
                                [] { return AppColors::outlineVariant(); }, 10);
    card->setObjectName(QStringLiteral("categoryCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);

    auto* head = new QWidget;
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 0);
    QLabel* title = BaseTheme::label(i18n::tr("category").toUpper(), 14, 700);
    title->setTextFormat(Qt::PlainText);
    headRow->addWidget(title, 1);
    const auto changed = [this](QList<qint64> chosen) { setCategories(std::move(chosen)); };
    // Both the select-all tile and the list start from the current choice and report a complete
    // new list through changed.
    headRow->addWidget(CategoryChoice::selectAllTile(m_categories, m_display->categories(), true, changed));
    column->addWidget(head);
    column->addWidget(dividerOrderFulfillmentDisplayForm());
    column->addWidget(CategoryChoice::list(m_categories, m_display->categories(), true, changed));
    return card;
}

void OrderFulfillmentDisplayFormPage::setCategories(QList<qint64> chosen)
{
    if (!m_display)
        return;
    // The whole page is rebuilt so that the select-all tile, every check tile and the button
    // states show the new choice together.
    m_display->categories() = std::move(chosen);
    rebuild();
}

void OrderFulfillmentDisplayFormPage::refreshControls()
{
    const bool ok = valid();
    if (m_saveButton)
        m_saveButton->setEnabled(ok);
    if (m_testButton)
        m_testButton->setEnabled(ok && !m_testing);
    if (m_checkButton && m_display) {
        const QUrl url(QStringLiteral("http://") + m_display->address().value_or(QString()), QUrl::StrictMode);
        m_checkButton->setEnabled(url.isValid());
    }
}

void OrderFulfillmentDisplayFormPage::checkConnection()
{
    if (!m_display)
        return;
    ConnectionCheck::run(OrderFulfillmentDisplayExtension::hostname(*m_display),
                         OrderFulfillmentDisplayExtension::port(*m_display));
}

void OrderFulfillmentDisplayFormPage::test()
{
    // m_testing allows only one test at a time; the button is disabled as well, but this guard
    // also covers direct calls.
    if (m_testing || !valid())
        return;
    m_testing = true;
    refreshControls();
    // The connection deletes itself after emitting finished, so the page keeps no pointer to it.
    DisplayTestConnection* connection = DisplayTestConnection::start(
        OrderFulfillmentDisplayExtension::hostname(*m_display), OrderFulfillmentDisplayExtension::port(*m_display));
    connect(connection, &DisplayTestConnection::finished, this, [this](bool sent, const QString& failure) {
        m_testing = false;
        refreshControls();
        // The failure overlay is started without waiting for it, and testEnded is emitted straight
        // after.
        if (!sent)
            showTestFailure(failure);
        emit testEnded(sent);
    });
}

QCoro::Task<> OrderFulfillmentDisplayFormPage::showTestFailure(QString message)
{
    QCoro::Task<> overlay = BaseOverlays::error(message);
    co_await std::move(overlay);
}

void OrderFulfillmentDisplayFormPage::save()
{
    // Ignored while another save or delete is in progress, or while the record is incomplete.
    if (!m_save->idle() || !valid())
        return;
    m_save->confirmThen(i18n::tr("are_you_sure_want_to_save_this_data"),
                        [this] { m_bloc.add(OrderFulfillmentDisplayFormSave{*m_display}); });
}

void OrderFulfillmentDisplayFormPage::onState()
{
    // States are ignored unless a save is running, so another form's save through the shared
    // controller does not drive this page's SaveFlow.
    if (!m_save->running() || !m_display)
        return;
    const OrderFulfillmentDisplayFormState& state = m_bloc.state();
    const QString id = m_display->id().toHex();
    // Matching the id filters out states for other displays; the three states map onto SaveFlow's
    // loading, succeeded and finished in the order the controller emits them.
    if (const auto* loading = std::get_if<OrderFulfillmentDisplayFormSaveLoading>(&state);
        loading && loading->displayId == id) {
        m_save->loading();
    } else if (const auto* success = std::get_if<OrderFulfillmentDisplayFormSaveSuccess>(&state);
               success && success->displayId == id) {
        m_save->succeeded();
    } else if (const auto* finished = std::get_if<OrderFulfillmentDisplayFormSaveFinished>(&state);
               finished && finished->displayId == id) {
        m_save->finished();
    }
}

void OrderFulfillmentDisplayFormPage::remove()
{
    // Refused for a new record, a missing one, or while a save is running.
    if (isNew() || !m_display || m_save->running())
        return;
    confirmAndRemove();
}

QCoro::Task<> OrderFulfillmentDisplayFormPage::confirmAndRemove()
{
    QPointer<OrderFulfillmentDisplayFormPage> self(this);
    // The flow is begun before the dialog opens, which ties up m_save until the page closes or
    // release is called.
    m_save->begin();
    QCoro::Task<bool> dialog = BaseDialogs::ask(i18n::tr("are_you_sure_want_to_proceed"));
    const bool confirmed = co_await std::move(dialog);
    // The dialog is awaited, so the page may have been closed meanwhile.
    if (!self)
        co_return;
    if (confirmed) {
        try {
            OrderFulfillmentDisplayDao::remove(*m_display);
        } catch (const std::exception&) {
            // When the delete fails, the flow is released and the page stays open so that the user
            // can try again.
            m_save->release();
            BaseOverlays::show(BaseOverlays::Kind::error, i18n::tr("there_is_something_wrong_please_try_again_later"));
            co_return;
        }
    }
    // Whatever the answer, the form has done its part.
    router::Router::popFrom(this);
}

QCoro::Task<> OrderFulfillmentDisplayFormPage::chooseNetworkHost()
{
    QPointer<OrderFulfillmentDisplayFormPage> self(this);
    // Opens the scanner on the default display port and waits for the pick; leaving without
    // choosing gives none and keeps the address as it was.
    QCoro::Task<std::optional<QString>> picked = NetworkScannerRoute::pick(this, kScannerPort);
    const std::optional<QString> host = co_await std::move(picked);
    if (!self || !m_display || !host)
        co_return;
    // The record and the text controller are updated together, then the page is rebuilt so that
    // the field and the button states show the new address.
    m_display->setAddress(*host);
    m_address->setText(*host);
    rebuild();
}
