/*
 * Edits a detached CashInOut held in m_entry. The constructor either creates a new entry or loads
 * the stored one by its hexadecimal id, and buildDesktop and buildForm build the screen from that
 * copy. Save and delete both go through the SaveFlow, which asks for confirmation and stops
 * actions from overlapping. Saving hands a copy to the application-wide bloc, and onState follows
 * that bloc's states for this entry's id to move the flow through loading, success and finished.
 * Deleting writes the store directly and closes the page.
 */
#include "quorvel/module/cash/cash_in_out_form/cash_in_out_form_page.h"

#include "quorvel/module/cash/cash_in_out_form/cash_in_out_form_bloc.h"

#include "quorvel/constant/enums.h"
#include "quorvel/helper/format/extensions.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/realm/cash_in_out_dao.h"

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
#include "platform/bloc/provider.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

CashInOutFormPage::CashInOutFormPage(std::optional<QString> entryId, QWidget* parent)
    : Page(parent), m_entryId(std::move(entryId)), m_bloc(bloc::controller<CashInOutFormBloc>()),
      m_request(new RequestView(this)), m_save(new SaveFlow(this, m_request)), m_amount(new TextController(this)),
      m_note(new TextController(this))
{
    setObjectName(QStringLiteral("CashInOutFormPage"));
    setProperty("kit", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);

    if (!m_entryId) {
        // A new entry gets a new id, the MASUK type, a zero amount and the current time. It
        // reaches the store only when it is saved.
        m_entry.emplace(objectdb::ObjectId::generate(), enumName(CashRecapitulationType::MASUK),
                        objectdb::Decimal128(0), objectdb::Timestamp::now());
    } else if (const auto id = objectdb::ObjectId::fromHex(*m_entryId)) {
        try {
            m_entry = CashInOutDao::find(*id);
        } catch (const std::exception&) {
            // Deleted meanwhile: the page shows nothing to edit.
        }
    }
    if (m_entry) {
        // The stored decimal is read as a number and shown as currency text in the amount
        // controller.
        m_amount->setText(NumberExtension::currency(Formats::tryParseNumber(m_entry->amount())));
        m_note->setText(m_entry->note().value_or(QString()));
    }

    // The bloc serves the whole application, so this slot also hears other forms' saves; onState
    // sorts them out by id.
    connect(&m_bloc, &bloc::BlocBase::stateChanged, this, &CashInOutFormPage::onState);
    // A theme change rebuilds the page. The typed amount and note remain in the page-owned
    // controllers.
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, [this] { rebuild(); });
}

CashInOutFormPage::~CashInOutFormPage() = default;

QWidget* CashInOutFormPage::buildDesktop()
{
    BaseAppBar::Options bar;
    // The title reads "edit" whenever an id was given, even if no entry was found for it.
    bar.title = i18n::tr(m_entryId ? "edit" : "add") + QLatin1Char(' ') + i18n::tr("cash_in_out");
    // The delete button appears only for an id that matched a stored entry.
    if (m_entryId && m_entry) {
        auto* trash = new QPushButton;
        trash->setObjectName(QStringLiteral("delete"));
        trash->setToolTip(i18n::tr("delete"));
        trash->setFixedSize(40, 40);
        trash->setCursor(Qt::PointingHandCursor);
        trash->setIcon(BaseIcons::namedIcon(QStringLiteral("delete"), AppColors::onErrorContainer(), 22));
        trash->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 20px; }")
                                 .arg(AppColors::errorContainer().name()));
        connect(trash, &QPushButton::clicked, this, &CashInOutFormPage::remove);
        bar.trailings << trash;
    }
    auto* appBar = new BaseAppBar(std::move(bar));
    appBar->setObjectName(QStringLiteral("cashInOutFormBar"));

    BaseScaffold::Options options;
    options.appBar = appBar;
    options.bodyBuilder = [this] { return buildForm(); };
    // Without an entry the scaffold shows its empty status, and no save button is added either.
    options.status = [this] { return m_entry ? BaseBodyStatus::loaded : BaseBodyStatus::empty; };
    if (m_entry) {
        auto* saveButton = BaseWidgets::button(QStringLiteral("filled"), i18n::tr("save").toUpper(),
                                               QStringLiteral("save"), QStringLiteral("save"));
        connect(saveButton, &QPushButton::clicked, this, &CashInOutFormPage::save);
        options.bottomNavigationBar = new BaseBottomBar({saveButton}, true);
    }
    return new BaseScaffold(std::move(options));
}

QWidget* CashInOutFormPage::buildForm()
{
    // m_form is a QPointer and is replaced on every rebuild; save() returns early while it is
    // null.
    m_form = new BaseForm;
    m_form->setObjectName(QStringLiteral("cashInOutForm"));
    auto* column = new QVBoxLayout(m_form);
    column->setContentsMargins(15, 15, 15, 15);
    column->setSpacing(12);

    // There is one choice per CashRecapitulationType, with the enum name as the value stored in
    // the entry and a translated label.
    QList<RadioItem<QString>> choices;
    for (CashRecapitulationType type : enumValues<CashRecapitulationType>())
        choices << RadioItem<QString>{enumName(type), i18n::tr(label(type))};
    RadioGroup* types = BaseWidgets::radio<QString>(
        i18n::tr("type"),
        [this](const QString& chosen) {
            // The type goes straight into the copy, and the page rebuilds to show it. The amount
            // and note survive because they live in the controllers, not in the fields.
            m_entry->setType(chosen);
            rebuild();
        },
        choices, false, m_entry->type());
    types->setObjectName(QStringLiteral("type"));
    column->addWidget(types);

    BaseNumericField::Options amount;
    amount.controller = m_amount;
    amount.mandatory = true;
    amount.label = i18n::tr("amount");
    // Empty or unreadable text is the number 0: the amount never holds the save back.
    amount.validator = [](std::optional<double>) { return std::optional<QString>(); };
    BaseNumericField* amountField = BaseWidgets::numeric(std::move(amount));
    amountField->setObjectName(QStringLiteral("amount"));
    column->addWidget(amountField);

    BaseTextField::Options note;
    note.controller = m_note;
    note.mandatory = true;
    note.label = i18n::tr("note");
    note.maxLines = 3;
    BaseTextField* noteField = BaseWidgets::text(std::move(note));
    noteField->setObjectName(QStringLiteral("note"));
    column->addWidget(noteField);
    column->addStretch(1);

    auto* scroll = BaseWidgets::scrollBody(m_form, QStringLiteral("cashInOutFormScroll"));
    return scroll;
}

void CashInOutFormPage::save()
{
    // A press does nothing while the flow is busy, when there is no entry, or before the form
    // exists.
    if (!m_save->idle() || !m_entry || !m_form)
        return;
    if (!m_form->validate())
        return;
    // The amount and note reach the copy only after confirmation, so a cancelled dialog leaves it
    // unchanged. The bloc receives its own copy of the entry.
    m_save->confirmThen(i18n::tr("are_you_sure_want_to_save_this_data"), [this] {
        m_entry->setAmount(NumberExtension::decimal128(Formats::tryParseNumber(m_amount->text())));
        m_entry->setNote(Formats::spell(m_note->text()));
        m_bloc.add(CashInOutFormSave{*m_entry});
    });
}

void CashInOutFormPage::remove()
{
    if (!m_save->idle() || !m_entry || !m_entryId)
        return;
    // Deletion does not go through the bloc. A failure releases the flow so the user can try
    // again, and a success completes it before the page is closed.
    m_save->confirmThen(i18n::tr("are_you_sure_want_to_proceed"), [this] {
        try {
            CashInOutDao::remove(*m_entry);
        } catch (const std::exception&) {
            m_save->release();
            BaseOverlays::show(BaseOverlays::Kind::error, i18n::tr("there_is_something_wrong_please_try_again_later"));
            return;
        }
        m_save->complete();
        router::Router::popFrom(this, true);
    });
}

void CashInOutFormPage::onState()
{
    // States are ignored unless this page's save is running, so saves of other forms and later
    // states do nothing here.
    if (!m_save->running() || !m_entry)
        return;
    const CashInOutFormState& state = m_bloc.state();
    const QString id = m_entry->id().toHex();
    // Each state also has to carry this entry's id, so a save of another entry on the shared bloc
    // cannot move this page's flow.
    if (const auto* loading = std::get_if<CashInOutFormSaveLoading>(&state); loading && loading->entryId == id) {
        m_save->loading();
    } else if (const auto* success = std::get_if<CashInOutFormSaveSuccess>(&state); success && success->entryId == id) {
        m_save->succeeded();
    } else if (const auto* finished = std::get_if<CashInOutFormSaveFinished>(&state);
               finished && finished->entryId == id) {
        m_save->finished();
    }
}
