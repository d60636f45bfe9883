/*
 * Edits one printer record, section by section (general, receipt, cash drawer, function, label),
 * on a working copy held in m_printer. Every control writes straight into that copy. Edits that
 * change what is shown call rebuild, which builds the page again from the copy, while text edits
 * only call refreshControls to re-enable buttons. The text controllers are made once in the
 * constructor and handed to each rebuilt field, so typed text survives rebuilds. Saving sends a
 * copy to the shared PrinterFormBloc and follows its states for this printer's id through the
 * SaveFlow; test print, delete and the pickers are coroutines that check the page still exists
 * after each wait.
 */
#include "quorvel/module/device_setup/printer_form/printer_form_page.h"

#include "quorvel/module/device_setup/common/category_choice.h"
#include "quorvel/module/device_setup/common/connection_check.h"
#include "quorvel/module/device_setup/network_scanner/network_scanner_route.h"
#include "quorvel/module/device_setup/printer_device/printer_device.h"
#include "quorvel/module/device_setup/printer_form/printer_form_bloc.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/helper/format/extensions.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/peripheral/printers.h"
#include "quorvel/realm/printer_dao.h"

#include "base/src/page/request_view.h"
#include "base/src/page/save_flow.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_dialogs.h"
#include "base/src/widget/base_form.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_overlays.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/base_widgets.h"
#include "base/src/widget/rounded_box.h"
#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace {

struct SectionInfo {
    const char* key;
    const char* icon;
};
// Indexed by section number: the menu loop and the title read entry i for section i, from General
// to Label.
const SectionInfo kSections[] = {
    {"general", "settings"}, {"receipt", "receipt_long"}, {"cash_drawer", "point_of_sale"},
    {"function", "tune"},    {"label", "label"},
};

// The columns a label printer can print, in the order their rows appear; these strings are what
// labelColumns stores.
const QStringList kLabelColumns{QStringLiteral("CUSTOMER_NAME"), QStringLiteral("ITEM_NAME"),
                                QStringLiteral("MODIFIER"),      QStringLiteral("NOTE"),
                                QStringLiteral("ORDER_NUMBER"),  QStringLiteral("QUEUE_NUMBER")};
// When the stored value is not in one of these lists, the first entry is the one shown.
const QStringList kChecklistStyles{QStringLiteral("EACH_CATEGORY"), QStringLiteral("EACH_ITEM")};
const QStringList kHeaderBehaviours{QStringLiteral("ALWAYS"), QStringLiteral("ONCE"), QStringLiteral("NEVER")};

// True only for a value that is present and not empty; valid() uses it for the mandatory fields.
bool presentPrinterForm(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

bool isReceipt(const Printer& p)
{
    return p.mode() == QLatin1String("RECEIPT");
}

bool isLabel(const Printer& p)
{
    // Both label modes use the label section; a mode that is neither RECEIPT nor one of these
    // enables only General.
    return p.mode() == QLatin1String("LABEL_TSPL") || p.mode() == QLatin1String("LABEL_CPCL");
}

QString spelled(qint64 value)
{
    return Formats::spell(value);
}

qint64 readNumber(const QString& text)
{
    return qint64(Formats::tryParseNumber(text));
}

QLabel* headingPrinterForm(const QString& text, int size = 14, int weight = 700)
{
    QLabel* l = BaseTheme::label(text, size, weight);
    // Plain text, so the heading never reads its text as markup.
    l->setTextFormat(Qt::PlainText);
    return l;
}

QWidget* card(const QString& name)
{
    auto* box = new RoundedBox([] { return AppColors::surfaceContainerLowest(); },
                               [] { return AppColors::outlineVariant(); }, 10);
    box->setObjectName(name);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(8);
    return box;
}

QFrame* dividerPrinterForm()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background:%1;border:none;").arg(AppColors::outlineVariant().name()));
    return line;
}

// Two widgets side by side with equal stretch, each kept at the top when the other is taller.
QWidget* pair(QWidget* left, QWidget* right)
{
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(left, 1, Qt::AlignTop);
    layout->addWidget(right, 1, Qt::AlignTop);
    return box;
}

QPushButton* textButton(const QString& name, const QString& text, const QString& icon = {})
{
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    b->setProperty("kit", QStringLiteral("text"));
    if (!icon.isEmpty())
        b->setIcon(BaseIcons::namedIcon(icon, AppColors::primary(), 18));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

template <class T>
RadioGroup* radioOf(const QString& name, const QString& label, const QList<RadioItem<T>>& items,
                    const std::optional<T>& value, bool readOnly, std::function<void(const T&)> f)
{
    RadioGroup* group = BaseWidgets::radio<T>(label, std::move(f), items, readOnly, value);
    group->setObjectName(name);
    return group;
}

} // namespace

PrinterFormPage::PrinterFormPage(std::optional<QString> printerId, QWidget* parent)
    : Page(parent), m_printerId(std::move(printerId)), m_bloc(bloc::controller<PrinterFormBloc>()),
      m_request(new RequestView(this)), m_save(new SaveFlow(this, m_request)), m_name(new TextController(this)),
      m_address(new TextController(this)), m_maxCharacters(new TextController(this)),
      m_command(new TextController(this)), m_lineFeedHeader(new TextController(this)),
      m_lineFeedFooter(new TextController(this)), m_param1(new TextController(this)),
      m_labelWidth(new TextController(this)), m_labelHeight(new TextController(this)),
      m_labelHorizontalOffset(new TextController(this)), m_labelVerticalOffset(new TextController(this)),
      m_labelMaxCharacter(new TextController(this))
{
    setObjectName(QStringLiteral("PrinterFormPage"));
    setProperty("kit", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);

    // No id means a new printer, with a freshly generated id, the ETHERNET interface and RECEIPT
    // mode.
    if (!m_printerId) {
        m_printer.emplace(objectdb::ObjectId::generate(), 58, 32, QStringLiteral("FONT_A"), false, 0, 0, false,
                          QStringLiteral("STYLE_1"), false, false, QStringLiteral("EACH_CATEGORY"),
                          QStringLiteral("ALWAYS"), true, 0, 0, 0, 0, 0,
                          Printer::Named{.interface = QStringLiteral("ETHERNET"),
                                         .mode = QStringLiteral("RECEIPT"),
                                         .param1 = 100,
                                         .param2 = 1000,
                                         .imageMode = QStringLiteral("STANDARD")});
    } else if (const auto id = objectdb::ObjectId::fromHex(*m_printerId)) {
        // An id that is not valid hex, or a lookup that throws, leaves m_printer empty: the page
        // then shows no data, only General is enabled, and valid() refuses save and test.
        try {
            m_printer = PrinterDao::find(*id);
        } catch (const std::exception&) {
            // Deleted meanwhile: the form shows nothing to edit.
        }
    }
    try {
        // Without categories, the checklist and label category lists are simply empty.
        m_categories = ItemDao::categories();
    } catch (const std::exception&) {
        m_categories.clear();
    }
    if (m_printer) {
        const Printer& p = *m_printer;
        // The controllers are filled once from the stored record; after that, edits flow the other
        // way, from field to m_printer.
        m_name->setText(p.name().value_or(QString()));
        m_address->setText(p.address().value_or(QString()));
        m_maxCharacters->setText(spelled(p.maxCharactersInOneLine()));
        m_command->setText(p.cashDrawerCommand().value_or(QString()));
        m_lineFeedHeader->setText(spelled(p.lineFeedHeader()));
        m_lineFeedFooter->setText(spelled(p.lineFeedFooter()));
        // param1 is optional, so an absent value shows an empty field rather than 0.
        m_param1->setText(p.param1() ? spelled(*p.param1()) : QString());
        m_labelWidth->setText(spelled(p.labelWidth()));
        m_labelHeight->setText(spelled(p.labelHeight()));
        m_labelHorizontalOffset->setText(spelled(p.labelHorizontalOffset()));
        m_labelVerticalOffset->setText(spelled(p.labelVerticalOffset()));
        m_labelMaxCharacter->setText(spelled(p.labelMaxCharacter()));
    }

    // onState matches the states to this printer, because the controller is shared.
    connect(&m_bloc, &bloc::BlocBase::stateChanged, this, &PrinterFormPage::onState);
    // Rebuilding on a theme change makes the colours taken at build time follow the theme.
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, [this] { rebuild(); });
}

PrinterFormPage::~PrinterFormPage() = default;

// Characters per line from paper width and font: 58 mm gives 32 with FONT_A and 42 with FONT_B, 80
// mm gives 48 and 64, and any other width gives 0, which the receipt rules reject. Every font
// other than FONT_B is counted as FONT_A.
int PrinterFormPage::maxCharacters(qint64 paperWidth, const QString& fontType)
{
    const bool fontB = fontType == QLatin1String("FONT_B");
    if (paperWidth == 58)
        return fontB ? 42 : 32;
    if (paperWidth == 80)
        return fontB ? 64 : 48;
    return 0;
}

std::optional<QString> PrinterFormPage::commandProblem(const QString& command)
{
    const StringExtension::DrawerCommand read = StringExtension::readDrawerCommand(command);
    // A bad entry is reported by name in the message; a command that reads to no bytes gets the
    // general message; otherwise there is no problem.
    if (read.badEntry)
        return i18n::tr(QStringLiteral("invalid_cash_drawer_command_entry"), {*read.badEntry});
    if (read.bytes.isEmpty())
        return i18n::tr(QStringLiteral("invalid_cash_drawer_command"));
    return std::nullopt;
}

// The receipt mode uses the receipt, cash drawer and function sections and the label modes use the
// label section; General is always on, and it is the only one while no printer is loaded.
bool PrinterFormPage::sectionEnabled(int section) const
{
    if (!m_printer)
        return section == General;
    switch (section) {
    case General:
        return true;
    case Receipt:
    case CashDrawer:
    case Function:
        return isReceipt(*m_printer);
    case Label:
        return isLabel(*m_printer);
    }
    return false;
}

void PrinterFormPage::showSection(int section)
{
    // Out-of-range or unused sections are ignored, so no out-of-range value reaches kSections from
    // here.
    if (section < General || section > Label || !sectionEnabled(section))
        return;
    m_section = section;
    rebuild();
}

bool PrinterFormPage::valid() const
{
    if (!m_printer)
        return false;
    const Printer& p = *m_printer;
    // Every printer needs a name, interface, address and mode, each present and non-empty.
    if (!presentPrinterForm(p.name()) || !presentPrinterForm(p.interface()) || !presentPrinterForm(p.address())
        || !presentPrinterForm(p.mode()))
        return false;
    // A receipt printer also needs a positive character count and a drawer command when the drawer
    // is on; with checklist paper on, it needs categories, a style and a header behaviour.
    if (isReceipt(p)) {
        if (p.maxCharactersInOneLine() <= 0)
            return false;
        if (p.cashDrawerEnabled() && !presentPrinterForm(p.cashDrawerCommand()))
            return false;
        if (!p.checklistPaperEnabled())
            return true;
        return !p.categories().isEmpty() && !p.checklistPaperStyle().isEmpty()
            && !p.checklistPaperHeaderBehaviour().isEmpty();
    }
    // Every mode other than RECEIPT is held to the label rules: positive width and height, at
    // least one label column and at least one category.
    return p.labelWidth() > 0 && p.labelHeight() > 0 && !p.labelColumns().isEmpty() && !p.categories().isEmpty();
}

void PrinterFormPage::calculateMaxCharacter()
{
    // Recomputed from the current paper width and font. When the table has no entry the field is
    // cleared rather than showing 0, so a custom width leaves the count to be typed. Example: 80
    // mm with FONT_B sets 64.
    const int count = maxCharacters(m_printer->paperWidth(), m_printer->fontType());
    m_printer->setMaxCharactersInOneLine(count);
    m_maxCharacters->setText(count > 0 ? spelled(count) : QString());
    // Rebuilding makes the whole section, the buttons included, reflect the new values.
    rebuild();
}

QWidget* PrinterFormPage::buildDesktop()
{
    return build(false);
}

QWidget* PrinterFormPage::buildMobile()
{
    return build(true);
}

QWidget* PrinterFormPage::build(bool mobile)
{
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("printerForm"));
    // The menu sits beside the panel on desktop and above it on mobile; the panel holds the title
    // bar and the section, with the test and save buttons below it.
    QBoxLayout* outer
        = mobile ? static_cast<QBoxLayout*>(new QVBoxLayout(root)) : static_cast<QBoxLayout*>(new QHBoxLayout(root));
    outer->setContentsMargins(10, 10, 10, 10);
    outer->setSpacing(10);
    outer->addWidget(buildMenu(mobile), 0);

    auto* right = new QWidget;
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* panel = new RoundedBox([] { return AppColors::surface(); }, [] { return AppColors::outline(); }, 15);
    panel->setObjectName(QStringLiteral("printerFormPanel"));
    auto* panelColumn = new QVBoxLayout(panel);
    panelColumn->setContentsMargins(1, 1, 1, 1);
    panelColumn->setSpacing(0);

    auto* titleBar = new QWidget;
    auto* titleRow = new QHBoxLayout(titleBar);
    titleRow->setContentsMargins(15, 10, 10, 10);
    // Each section is titled by its key, except General, which says add or edit depending on
    // isNew().
    QString titleKey = QString::fromLatin1(kSections[m_section].key);
    if (m_section == General)
        titleKey = isNew() ? QStringLiteral("add_printer") : QStringLiteral("edit_printer");
    QLabel* title = headingPrinterForm(i18n::tr(titleKey), 16, 700);
    title->setObjectName(QStringLiteral("printerFormTitle"));
    titleRow->addWidget(title, 1);
    // Delete appears only for a stored printer that was found.
    if (!isNew() && m_printer) {
        auto* remove = new QPushButton;
        remove->setObjectName(QStringLiteral("deletePrinter"));
        remove->setProperty("kit", QStringLiteral("icon"));
        remove->setFixedSize(40, 40);
        remove->setToolTip(i18n::tr("delete"));
        remove->setIcon(BaseIcons::namedIcon(QStringLiteral("delete"), AppColors::error(), 24));
        remove->setCursor(Qt::PointingHandCursor);
        connect(remove, &QPushButton::clicked, this, &PrinterFormPage::remove);
        titleRow->addWidget(remove);
    }
    panelColumn->addWidget(titleBar);
    panelColumn->addWidget(dividerPrinterForm());
    if (m_printer) {
        panelColumn->addWidget(buildSection(), 1);
    } else {
        panelColumn->addWidget(BaseWidgets::noData(), 1);
    }
    column->addWidget(panel, 1);

    auto* bottom = new QWidget;
    bottom->setObjectName(QStringLiteral("printerFormBottomBar"));
    auto* bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(0, 0, 0, 0);
    m_testButton = textButton(QStringLiteral("testPrint"), i18n::tr("test_print").toUpper(), QStringLiteral("print"));
    connect(m_testButton, &QPushButton::clicked, this, &PrinterFormPage::testPrint);
    bottomRow->addWidget(m_testButton);
    bottomRow->addStretch(1);
    m_saveButton = BaseWidgets::button(QStringLiteral("filled"), i18n::tr("save").toUpper(), QStringLiteral("save"),
                                       QStringLiteral("save"));
    connect(m_saveButton, &QPushButton::clicked, this, &PrinterFormPage::save);
    bottomRow->addWidget(m_saveButton);
    column->addWidget(bottom);

    outer->addWidget(right, 1);
    // The buttons are new on every build, so their enabled state is set again here from the copy.
    refreshControls();
    return root;
}

QWidget* PrinterFormPage::buildMenu(bool mobile)
{
    auto* menu = new QWidget;
    menu->setObjectName(QStringLiteral("printerFormMenu"));
    QBoxLayout* layout
        = mobile ? static_cast<QBoxLayout*>(new QHBoxLayout(menu)) : static_cast<QBoxLayout*>(new QVBoxLayout(menu));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    auto* back = new QPushButton;
    back->setObjectName(QStringLiteral("printerFormBack"));
    back->setProperty("kit", QStringLiteral("icon"));
    back->setFixedSize(44, 44);
    back->setToolTip(i18n::tr("back"));
    back->setIcon(BaseIcons::namedIcon(QStringLiteral("arrow_back"), AppColors::onSurface(), 24));
    back->setCursor(Qt::PointingHandCursor);
    connect(back, &QPushButton::clicked, this, [this] { router::Router::popFrom(this); });
    layout->addWidget(back);

    for (int i = General; i <= Label; ++i) {
        auto* button = new QPushButton;
        button->setObjectName(QStringLiteral("section_") + QString::fromLatin1(kSections[i].key));
        const bool enabled = sectionEnabled(i);
        // A section the mode does not use recedes: no box, its icon faint. The kit's disabled
        // box (a tint and an outline) would stand out more than the sections that can be chosen.
        const QString kit = i == m_section ? QStringLiteral("filled")
            : enabled                      ? QStringLiteral("outlined")
                                           : QStringLiteral("text");
        button->setProperty("kit", kit);
        button->setFixedSize(44, 44);
        button->setToolTip(i18n::tr(kSections[i].key));
        button->setAccessibleName(i18n::tr(kSections[i].key));
        const QString iconName = QString::fromLatin1(kSections[i].icon);
        // The chosen section is filled and uses onPrimary ink; the others use onSurface.
        const QColor ink = i == m_section ? AppColors::onPrimary() : AppColors::onSurface();
        QIcon icon = BaseIcons::namedIcon(iconName, ink, 22);
        QColor faint = AppColors::onSurface();
        // Disabled buttons get a faint icon at 38% opacity, supplied at ratios 1 and 2 so dense
        // screens get a sharp one.
        faint.setAlphaF(0.38);
        for (qreal ratio : {1.0, 2.0})
            icon.addPixmap(BaseIcons::named(iconName, faint, 22, ratio), QIcon::Disabled);
        button->setIcon(icon);
        button->setEnabled(enabled);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this, [this, i] { showSection(i); });
        layout->addWidget(button);
    }
    layout->addStretch(1);
    return menu;
}

void PrinterFormPage::refreshControls()
{
    // Save needs a valid copy; test also needs that no test is running.
    const bool ok = valid();
    if (m_saveButton)
        m_saveButton->setEnabled(ok);
    if (m_testButton)
        m_testButton->setEnabled(ok && !m_testing);
    if (m_checkButton) {
        const QUrl url(QStringLiteral("http://") + m_printer->address().value_or(QString()), QUrl::StrictMode);
        m_checkButton->setEnabled(url.isValid());
    }
}

QWidget* PrinterFormPage::buildSection()
{
    // m_form is replaced on every build; refuseMalformedCommand validates whichever form is
    // current.
    m_form = new BaseForm;
    m_form->setObjectName(QStringLiteral("printerFormSection"));
    auto* column = new QVBoxLayout(m_form);
    column->setContentsMargins(15, 15, 15, 15);
    column->setSpacing(12);
    QWidget* body = nullptr;
    // Any section not listed, General included, builds the general fields.
    switch (m_section) {
    case Receipt:
        body = buildReceipt();
        break;
    case CashDrawer:
        body = buildCashDrawer();
        break;
    case Function:
        body = buildFunction();
        break;
    case Label:
        body = buildLabel();
        break;
    default:
        body = buildGeneral();
        break;
    }
    column->addWidget(body);
    column->addStretch(1);

    auto* scroll = BaseWidgets::scrollBody(m_form, QStringLiteral("printerFormScroll"));
    return scroll;
}

QWidget* PrinterFormPage::numberField(const QString& name, TextController* controller, bool mandatory,
                                      std::function<void(qint64)> write, const QString& suffix)
{
    BaseTextField::Options options;
    options.controller = controller;
    options.mandatory = mandatory;
    options.label = i18n::tr(name);
    options.textInputType = TextInputType::number;
    // Each keystroke is parsed and written to the copy, then the buttons are checked again; there
    // is no rebuild, so the field being typed in stays.
    options.onChanged = [this, write](const QString& text) {
        write(readNumber(text));
        refreshControls();
    };
    if (!suffix.isEmpty()) {
        QLabel* unit = headingPrinterForm(suffix, 12, 400);
        unit->setObjectName(name + QStringLiteral("Suffix"));
        options.suffixIcon = unit;
    }
    BaseTextField* field = BaseWidgets::text(std::move(options));
    field->setObjectName(name);
    return field;
}

QWidget* PrinterFormPage::buildGeneral()
{
    Printer& p = *m_printer;
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    BaseTextField::Options name;
    name.controller = m_name;
    name.mandatory = true;
    name.label = i18n::tr("name");
    name.onChanged = [this](const QString& text) {
        m_printer->setName(text);
        refreshControls();
    };
    BaseTextField* nameField = BaseWidgets::text(std::move(name));
    nameField->setObjectName(QStringLiteral("name"));
    column->addWidget(nameField);

    QList<RadioItem<QString>> interfaces;
    // The interface values and their labels are the enum names. Picking one rebuilds, because the
    // address field below depends on it.
    for (PrinterInterface i : PrinterInterfaces::all())
        interfaces << RadioItem<QString>{QString(enumName(i)), QString(enumName(i))};
    column->addWidget(radioOf<QString>(QStringLiteral("interface"), i18n::tr("interface"), interfaces, p.interface(),
                                       false, [this](const QString& chosen) {
                                           m_printer->setInterface(chosen);
                                           rebuild();
                                       }));

    const QString via = p.interface().value_or(QString());
    // Cleared first so that refreshControls finds a check button only when this build made one.
    m_checkButton = nullptr;
    // ETHERNET takes a typed host with an optional port, plus a network scan and a connection
    // check; BLUETOOTH and USB take a read-only address filled in by the device picker; any other
    // interface shows no address field.
    if (via == QLatin1String("ETHERNET")) {
        BaseTextField::Options address;
        address.controller = m_address;
        address.label = i18n::tr("ip_address") + QStringLiteral(" [:") + i18n::tr("port") + QStringLiteral("]");
        address.onChanged = [this](const QString& text) {
            m_printer->setAddress(text);
            refreshControls();
        };
        auto* search = new QPushButton;
        search->setObjectName(QStringLiteral("networkScan"));
        search->setProperty("kit", QStringLiteral("icon"));
        search->setFixedSize(32, 32);
        search->setToolTip(i18n::tr("search"));
        search->setIcon(BaseIcons::namedIcon(QStringLiteral("search"), AppColors::onSurface(), 20));
        search->setCursor(Qt::PointingHandCursor);
        connect(search, &QPushButton::clicked, this, &PrinterFormPage::chooseNetworkHost);
        address.prefixIcon = search;
        m_checkButton = textButton(QStringLiteral("checkConnection"), i18n::tr("check").toUpper());
        connect(m_checkButton, &QPushButton::clicked, this, &PrinterFormPage::checkConnection);
        address.suffixIcon = m_checkButton;
        BaseTextField* field = BaseWidgets::text(std::move(address));
        field->setObjectName(QStringLiteral("address"));
        column->addWidget(field);
    } else if (via == QLatin1String("BLUETOOTH") || via == QLatin1String("USB")) {
        const bool bluetooth = via == QLatin1String("BLUETOOTH");
        BaseTextField::Options address;
        address.controller = m_address;
        address.readOnly = true;
        address.label = i18n::tr(bluetooth ? "mac_address" : "address");
        QPushButton* choose = textButton(QStringLiteral("chooseDevice"), i18n::tr("choose").toUpper());
        connect(choose, &QPushButton::clicked, this, [this, bluetooth] { chooseDevice(bluetooth); });
        address.suffixIcon = choose;
        BaseTextField* field = BaseWidgets::text(std::move(address));
        field->setObjectName(QStringLiteral("address"));
        column->addWidget(field);
    }

    QList<RadioItem<QString>> modes;
    // Changing the mode rebuilds, because the enabled sections depend on it.
    for (PrinterMode m : PrinterModes::all())
        modes << RadioItem<QString>{QString(enumName(m)), PrinterModes::spell(m)};
    column->addWidget(radioOf<QString>(QStringLiteral("mode"), i18n::tr("mode"), modes, p.mode(), false,
                                       [this](const QString& chosen) {
                                           m_printer->setMode(chosen);
                                           rebuild();
                                       }));
    return box;
}

QWidget* PrinterFormPage::buildReceipt()
{
    Printer& p = *m_printer;
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // A width of 58 or 80 selects that radio; any other width selects CUSTOM (-1) and is kept as
    // custom. Choosing CUSTOM restores that kept width, or 0 when this build started at 58 or 80,
    // and calculateMaxCharacter then gives 0 and clears the count. Example: at 76 mm, choosing 80
    // sets 48 characters.
    const qint64 custom = (p.paperWidth() == 58 || p.paperWidth() == 80) ? 0 : p.paperWidth();
    const qint64 shownWidth = (p.paperWidth() == 58 || p.paperWidth() == 80) ? p.paperWidth() : -1;
    column->addWidget(
        radioOf<qint64>(QStringLiteral("paper_size"), i18n::tr("paper_size"),
                        {RadioItem<qint64>{58, QStringLiteral("58MM")}, RadioItem<qint64>{80, QStringLiteral("80MM")},
                         RadioItem<qint64>{-1, QStringLiteral("CUSTOM")}},
                        std::optional<qint64>(shownWidth), false, [this, custom](const qint64& chosen) {
                            m_printer->setPaperWidth(chosen < 0 ? custom : chosen);
                            calculateMaxCharacter();
                        }));
    column->addWidget(radioOf<QString>(QStringLiteral("font_type"), i18n::tr("font_type"),
                                       {RadioItem<QString>{QStringLiteral("FONT_A"), QStringLiteral("Font A")},
                                        RadioItem<QString>{QStringLiteral("FONT_B"), QStringLiteral("Font B")}},
                                       std::optional<QString>(p.fontType()), false, [this](const QString& chosen) {
                                           m_printer->setFontType(chosen);
                                           calculateMaxCharacter();
                                       }));
    // A typed count overrides the computed one until the paper or font changes again.
    column->addWidget(numberField(
        QStringLiteral("max_characters"), m_maxCharacters, true,
        [this](qint64 v) { m_printer->setMaxCharactersInOneLine(v); }, QStringLiteral("char")));
    QList<RadioItem<QString>> imageModes;
    for (const char* m : {"STANDARD", "RASTER", "NONE"})
        imageModes << RadioItem<QString>{QString::fromLatin1(m), QString::fromLatin1(m)};
    column->addWidget(radioOf<QString>(QStringLiteral("image_mode"), i18n::tr("image_mode"), imageModes, p.imageMode(),
                                       false, [this](const QString& chosen) {
                                           m_printer->setImageMode(chosen);
                                           rebuild();
                                       }));
    column->addWidget(pair(numberField(QStringLiteral("line_feed_header"), m_lineFeedHeader, true,
                                       [this](qint64 v) { m_printer->setLineFeedHeader(v); }),
                           numberField(QStringLiteral("line_feed_footer"), m_lineFeedFooter, true,
                                       [this](qint64 v) { m_printer->setLineFeedFooter(v); })));

    const QString via = p.interface().value_or(QString());
    // param1 is shared: it is the delay for ETHERNET and the queue sleep time for BLUETOOTH, both
    // in ms, and both fields edit the same controller.
    if (via == QLatin1String("ETHERNET")) {
        column->addWidget(numberField(
            QStringLiteral("delay"), m_param1, false, [this](qint64 v) { m_printer->setParam1(v); },
            QStringLiteral("ms")));
    } else if (via == QLatin1String("BLUETOOTH")) {
        CheckTile* disconnect = BaseWidgets::check(
            i18n::tr("disconnect_after_print"),
            [this](bool on) {
                // param2 is 1 when the printer disconnects after each print and 0 otherwise; the
                // box is ticked only when it is exactly 1.
                m_printer->setParam2(on ? 1 : 0);
                rebuild();
            },
            false, p.param2() == 1);
        disconnect->setObjectName(QStringLiteral("disconnect_after_print"));
        column->addWidget(pair(numberField(
                                   QStringLiteral("queue_sleep_time"), m_param1, false,
                                   [this](qint64 v) { m_printer->setParam1(v); }, QStringLiteral("ms")),
                               disconnect));
    }
    return box;
}

QWidget* PrinterFormPage::buildCashDrawer()
{
    Printer& p = *m_printer;
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    CheckTile* use = BaseWidgets::check(
        i18n::tr("use_cash_drawer"),
        [this](bool on) {
            m_printer->setCashDrawerEnabled(on);
            // Rebuilding makes the buttons follow the switch, since valid() needs a command only
            // while the drawer is on.
            rebuild();
        },
        false, p.cashDrawerEnabled());
    use->setObjectName(QStringLiteral("use_cash_drawer"));
    column->addWidget(use);

    BaseTextField::Options command;
    command.controller = m_command;
    command.label = i18n::tr("command");
    command.onChanged = [this](const QString& text) {
        m_printer->setCashDrawerCommand(text);
        refreshControls();
    };
    // Checked only while the drawer is used: a command kept for later may stay unfinished.
    command.validator = [this](const std::optional<QString>& text) -> std::optional<QString> {
        const QString value = text.value_or(QString());
        if (!m_printer->cashDrawerEnabled() || value.isEmpty())
            return std::nullopt;
        return commandProblem(value);
    };
    QPushButton* search
        = textButton(QStringLiteral("searchCommand"), i18n::tr("search").toUpper(), QStringLiteral("search"));
    connect(search, &QPushButton::clicked, this, &PrinterFormPage::chooseDrawerCommand);
    command.suffixIcon = search;
    BaseTextField* field = BaseWidgets::text(std::move(command));
    field->setObjectName(QStringLiteral("command"));
    column->addWidget(field);
    return box;
}

// Both category controls replace the whole list and rebuild, so the select-all tile and the list
// stay in step.
QWidget* PrinterFormPage::selectAll(bool enabled)
{
    return CategoryChoice::selectAllTile(m_categories, m_printer->categories(), enabled, [this](QList<qint64> chosen) {
        m_printer->categories() = std::move(chosen);
        rebuild();
    });
}

QWidget* PrinterFormPage::categoryChooser(bool enabled)
{
    return CategoryChoice::list(m_categories, m_printer->categories(), enabled, [this](QList<qint64> chosen) {
        m_printer->categories() = std::move(chosen);
        rebuild();
    });
}

QWidget* PrinterFormPage::buildFunction()
{
    Printer& p = *m_printer;
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    QWidget* receipt = card(QStringLiteral("receiptCard"));
    CheckTile* receiptOn = BaseWidgets::check(
        i18n::tr("receipt").toUpper(),
        [this](bool on) {
            m_printer->setReceiptEnabled(on);
            rebuild();
        },
        false, p.receiptEnabled());
    receiptOn->setObjectName(QStringLiteral("receiptEnabled"));
    receipt->layout()->addWidget(receiptOn);
    receipt->layout()->addWidget(
        radioOf<QString>(QStringLiteral("receiptStyle"), i18n::tr("style"),
                         {RadioItem<QString>{QStringLiteral("STYLE_1"), QStringLiteral("Style 1")},
                          RadioItem<QString>{QStringLiteral("STYLE_2"), QStringLiteral("Style 2")}},
                         std::optional<QString>(p.receiptStyle()), !p.receiptEnabled(), [this](const QString& chosen) {
                             m_printer->setReceiptStyle(chosen);
                             rebuild();
                         }));
    column->addWidget(receipt);

    QWidget* shift = card(QStringLiteral("cashRecapitulationCard"));
    CheckTile* shiftOn = BaseWidgets::check(
        i18n::tr("cash_recapitulation").toUpper(),
        [this](bool on) {
            m_printer->setCashRecapitulationEnabled(on);
            rebuild();
        },
        false, p.cashRecapitulationEnabled());
    shiftOn->setObjectName(QStringLiteral("cashRecapitulationEnabled"));
    shift->layout()->addWidget(shiftOn);
    column->addWidget(shift);

    const bool checklist = p.checklistPaperEnabled();
    QWidget* paper = card(QStringLiteral("checklistPaperCard"));
    CheckTile* paperOn = BaseWidgets::check(
        i18n::tr("checklist_paper").toUpper(),
        [this](bool on) {
            m_printer->setChecklistPaperEnabled(on);
            rebuild();
        },
        false, checklist);
    paperOn->setObjectName(QStringLiteral("checklistPaperEnabled"));
    paper->layout()->addWidget(paperOn);

    QList<RadioItem<QString>> styles;
    for (const QString& s : kChecklistStyles)
        styles << RadioItem<QString>{s, i18n::tr(s.toLower())};
    // A stored style outside the list shows as its first entry, while m_printer keeps the stored
    // value until one is picked.
    const QString style
        = kChecklistStyles.contains(p.checklistPaperStyle()) ? p.checklistPaperStyle() : kChecklistStyles.first();
    paper->layout()->addWidget(radioOf<QString>(QStringLiteral("print_style"), i18n::tr("print_style"), styles, style,
                                                !checklist, [this](const QString& chosen) {
                                                    m_printer->setChecklistPaperStyle(chosen);
                                                    rebuild();
                                                }));
    QList<RadioItem<QString>> headers;
    for (const QString& h : kHeaderBehaviours)
        headers << RadioItem<QString>{h, i18n::tr(h.toLower())};
    const QString header = kHeaderBehaviours.contains(p.checklistPaperHeaderBehaviour())
        ? p.checklistPaperHeaderBehaviour()
        : kHeaderBehaviours.first();
    paper->layout()->addWidget(radioOf<QString>(QStringLiteral("header_behaviour"), i18n::tr("header_behaviour"),
                                                headers, header, !checklist, [this](const QString& chosen) {
                                                    m_printer->setChecklistPaperHeaderBehaviour(chosen);
                                                    rebuild();
                                                }));
    CheckTile* cutter = BaseWidgets::check(
        i18n::tr("cutter_enabled").toUpper(),
        [this](bool on) {
            m_printer->setChecklistPaperCutterEnabled(on);
            rebuild();
        },
        !checklist, p.checklistPaperCutterEnabled());
    cutter->setObjectName(QStringLiteral("cutter_enabled"));
    cutter->setEnabled(checklist);
    paper->layout()->addWidget(cutter);

    auto* categoryHead = new QWidget;
    auto* headRow = new QHBoxLayout(categoryHead);
    headRow->setContentsMargins(0, 0, 0, 0);
    headRow->addWidget(headingPrinterForm(i18n::tr("category")), 1);
    // The categories matter only with checklist paper on, so both category controls are disabled
    // otherwise.
    headRow->addWidget(selectAll(checklist));
    paper->layout()->addWidget(categoryHead);
    paper->layout()->addWidget(categoryChooser(checklist));
    column->addWidget(paper);
    return box;
}

QWidget* PrinterFormPage::buildLabel()
{
    Printer& p = *m_printer;
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    column->addWidget(pair(numberField(QStringLiteral("paper_width"), m_labelWidth, true,
                                       [this](qint64 v) { m_printer->setLabelWidth(v); }),
                           numberField(QStringLiteral("paper_height"), m_labelHeight, true,
                                       [this](qint64 v) { m_printer->setLabelHeight(v); })));
    column->addWidget(pair(numberField(QStringLiteral("horizontal_offset"), m_labelHorizontalOffset, true,
                                       [this](qint64 v) { m_printer->setLabelHorizontalOffset(v); }),
                           numberField(QStringLiteral("vertical_offset"), m_labelVerticalOffset, true,
                                       [this](qint64 v) { m_printer->setLabelVerticalOffset(v); })));
    column->addWidget(numberField(QStringLiteral("max_characters"), m_labelMaxCharacter, true,
                                  [this](qint64 v) { m_printer->setLabelMaxCharacter(v); }));

    QWidget* data = card(QStringLiteral("labelDataCard"));
    data->layout()->addWidget(headingPrinterForm(i18n::tr("label_data").toUpper()));
    data->layout()->addWidget(dividerPrinterForm());
    // One row per known column, in kLabelColumns order.
    for (const QString& name : kLabelColumns) {
        CheckTile* row = BaseWidgets::check(
            i18n::tr(name.toLower()),
            [this, name](bool) {
                QStringList& columns = m_printer->labelColumns();
                if (columns.contains(name))
                    columns.removeAll(name);
                else
                    columns.append(name);
                rebuild();
            },
            false, p.labelColumns().contains(name));
        row->setObjectName(QStringLiteral("labelColumn_") + name);
        data->layout()->addWidget(row);
    }
    column->addWidget(data);

    QWidget* categories = card(QStringLiteral("labelCategoryCard"));
    auto* categoryHead = new QWidget;
    auto* headRow = new QHBoxLayout(categoryHead);
    headRow->setContentsMargins(0, 0, 0, 0);
    headRow->addWidget(headingPrinterForm(i18n::tr("category").toUpper()), 1);
    // A label printer always chooses categories, since valid() needs at least one.
    headRow->addWidget(selectAll(true));
    categories->layout()->addWidget(categoryHead);
    categories->layout()->addWidget(dividerPrinterForm());
    categories->layout()->addWidget(categoryChooser(true));
    column->addWidget(categories);
    return box;
}

bool PrinterFormPage::refuseMalformedCommand()
{
    const Printer& p = *m_printer;
    // Stops only a receipt printer whose drawer is on and whose command commandProblem rejects;
    // save and test reach here only after valid(), so the command is never empty here.
    if (!isReceipt(p) || !p.cashDrawerEnabled() || !commandProblem(p.cashDrawerCommand().value_or(QString())))
        return false;
    // The command field must be built before validation, so the page first switches to the cash
    // drawer section; validating the current form then runs the command validator.
    if (m_section != CashDrawer)
        showSection(CashDrawer);
    if (m_form)
        m_form->validate();
    return true;
}

void PrinterFormPage::save()
{
    // Ignored while the save flow is busy, when there is no printer, or when the copy is invalid.
    if (!m_save->idle() || !m_printer || !valid())
        return;
    if (refuseMalformedCommand())
        return;
    m_save->confirmThen(i18n::tr("are_you_sure_want_to_save_this_data"),
                        [this] { m_bloc.add(PrinterFormSave{*m_printer}); });
}

void PrinterFormPage::onState()
{
    // Only states that arrive during this page's save count, and only those carrying this
    // printer's id, because the controller serves every form.
    if (!m_save->running() || !m_printer)
        return;
    const PrinterFormState& state = m_bloc.state();
    const QString id = m_printer->id().toHex();
    if (const auto* loading = std::get_if<PrinterFormSaveLoading>(&state); loading && loading->printerId == id) {
        m_save->loading();
    } else if (const auto* success = std::get_if<PrinterFormSaveSuccess>(&state); success && success->printerId == id) {
        m_save->succeeded();
    } else if (const auto* finished = std::get_if<PrinterFormSaveFinished>(&state);
               finished && finished->printerId == id) {
        m_save->finished();
    }
}

void PrinterFormPage::testPrint()
{
    if (m_testing || !m_printer || !valid())
        return;
    if (refuseMalformedCommand())
        return;
    // m_testing keeps the test button disabled until the coroutine ends.
    m_testing = true;
    refreshControls();
    // The returned task is not awaited; the coroutine clears m_testing itself when it ends.
    runTestPrint();
}

QCoro::Task<> PrinterFormPage::runTestPrint()
{
    QPointer<PrinterFormPage> self(this);
    // outcome starts as NotSent, so a throw counts as not printed and shows the failure overlay.
    PrintOutcome outcome = PrintOutcome::NotSent;
    bool failed = false;
    try {
        QCoro::Task<PrintOutcome> job = Printers::test(*m_printer);
        outcome = co_await std::move(job);
    } catch (const std::exception&) {
        failed = true;
    }
    // An unreachable printer has been reported by the printing already; a printer that took the
    // connection but not the page must not pass for a printed test.
    const bool printed = !failed && outcome == PrintOutcome::Printed;
    if (!printed && outcome != PrintOutcome::UnableToConnect) {
        QCoro::Task<> overlay = BaseOverlays::error(i18n::tr("test_print_failed"));
        co_await std::move(overlay);
    }
    // The overlay wait can outlast the page, and nothing of the page is touched once it is gone.
    if (!self)
        co_return;
    m_testing = false;
    refreshControls();
    // Listeners learn whether the test page was printed.
    emit testPrintEnded(printed);
}

void PrinterFormPage::remove()
{
    // Only a stored printer that was found can be deleted, and not while a save is running.
    if (isNew() || !m_printer || m_save->running())
        return;
    confirmAndRemove();
}

QCoro::Task<> PrinterFormPage::confirmAndRemove()
{
    QPointer<PrinterFormPage> self(this);
    // The save flow is held while the question is open and released before the answer is acted on.
    m_save->begin();
    QCoro::Task<bool> dialog = BaseDialogs::ask(i18n::tr("are_you_sure_want_to_proceed"));
    const bool confirmed = co_await std::move(dialog);
    if (!self)
        co_return;
    m_save->release();
    if (!confirmed)
        co_return;
    try {
        PrinterDao::remove(*m_printer);
    } catch (const std::exception&) {
        BaseOverlays::show(BaseOverlays::Kind::error, i18n::tr("there_is_something_wrong_please_try_again_later"));
        co_return;
    }
    // Deleted: the form closes.
    router::Router::popFrom(this);
}

void PrinterFormPage::checkConnection()
{
    // Checks the host and port that PrinterExtension reads from the current printer.
    ConnectionCheck::run(PrinterExtension::hostname(*m_printer), PrinterExtension::port(*m_printer));
}

QCoro::Task<> PrinterFormPage::chooseNetworkHost()
{
    QPointer<PrinterFormPage> self(this);
    QCoro::Task<std::optional<QString>> picked = NetworkScannerRoute::pick(this, 9100);
    const std::optional<QString> host = co_await std::move(picked);
    // Without a picked host, the address stays as it was.
    if (!self || !m_printer || !host)
        co_return;
    m_printer->setAddress(*host);
    // The copy and the controller are both set, so the rebuilt field shows the new address.
    m_address->setText(*host);
    rebuild();
}

QCoro::Task<> PrinterFormPage::chooseDevice(bool bluetooth)
{
    QPointer<PrinterFormPage> self(this);
    router::Router* router = router::Router::of(this);
    // Without a router there is no picker to push, so nothing happens.
    if (!router)
        co_return;
    router::Extra extra;
    // The current address is passed to the picker as selectedAddress.
    if (m_printer->address())
        extra = router::Extra{{QStringLiteral("selectedAddress"), *m_printer->address()}};
    QCoro::Task<router::Value> pushed = router->push(
        bluetooth ? routes::device_setup::selectBluetoothPrinter : routes::device_setup::selectUsbPrinter, extra);
    const router::Value answer = co_await std::move(pushed);
    if (!self || !m_printer)
        co_return;
    const auto* device = std::any_cast<PrinterDevice>(&answer);
    // Only a PrinterDevice answer is used; any other answer, or none, changes nothing.
    if (!device)
        co_return;
    // Bluetooth stores the device id, and USB stores vendorId:productId. Example: 1234 and 5678
    // give 1234:5678, and a missing id leaves its side empty.
    const QString address = bluetooth
        ? device->address
        : device->vendorId.value_or(QString()) + QLatin1Char(':') + device->productId.value_or(QString());
    const QString name = device->name.value_or(QString());
    m_printer->setAddress(address);
    // The device's name replaces the typed one, and becomes empty when the device reports no name.
    m_printer->setName(name);
    m_address->setText(address);
    m_name->setText(name);
    rebuild();
}

QCoro::Task<> PrinterFormPage::chooseDrawerCommand()
{
    QPointer<PrinterFormPage> self(this);
    router::Router* router = router::Router::of(this);
    if (!router)
        co_return;
    QCoro::Task<router::Value> pushed = router->push(routes::device_setup::selectCashDrawerCommand);
    const router::Value answer = co_await std::move(pushed);
    if (!self || !m_printer)
        co_return;
    // An empty answer or one that is not a string keeps the current command.
    if (const auto* command = std::any_cast<QString>(&answer); command && !command->isEmpty()) {
        m_printer->setCashDrawerCommand(*command);
        m_command->setText(*command);
        rebuild();
    }
}
