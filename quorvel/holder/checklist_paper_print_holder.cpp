/*
 * Builds the kitchen checklist for an order and renders it for a printer, for the screen and as
 * JSON. build picks the order's lines, optionally only certain categories and only lines not yet
 * recorded as printed. It groups them by category name in first-seen order and collects their
 * temporary ids. After printing, recordPrinted stores those ids through OrderPrintDao, which lets
 * a later build with all false skip them. The paper path splits groups into pieces per item or per
 * category, each with its own feeds and optional cut, while the local Layout writes either bytes
 * or widget rows.
 */
#include "quorvel/holder/checklist_paper_print_holder.h"

#include "platform/i18n/translator.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/helper/session/privates.h"
#include "quorvel/holder/receipt_designers.h"
#include "quorvel/other/custom_generator.h"
#include "quorvel/other/paper_both_side_clipper.h"
#include "quorvel/realm/order_print_dao.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// Null when no outlet is current, so build still works without one: default caption, channel
// shown, no queue number.
const api::OutletItem* currentOutlet()
{
    return Privates::hasCurrentOutlet() ? &Privates::currentOutlet() : nullptr;
}

// Groups modifiers by group id in first-seen order, one line per group, labelled with the first
// modifier's group name. Example: Size/Large, Sugar/Less, Size/Extra give "  - Size : Large,
// Extra" and "  - Sugar : Less".
QStringList modifierTextsChecklistPaperPrintHolder(const OrderDetail& line)
{
    QList<qint64> groups;
    QStringList labels;
    QList<QStringList> names;
    for (const OrderDetailModifier& m : line.modifiers()) {
        qsizetype at = groups.indexOf(m.groupId());
        if (at < 0) {
            groups.append(m.groupId());
            labels.append(m.groupName());
            names.append(QStringList());
            at = groups.size() - 1;
        }
        names[at].append(m.name());
    }
    QStringList out;
    for (qsizetype i = 0; i < groups.size(); ++i)
        out.append(QStringLiteral("  - ") + labels[i] + QStringLiteral(" : ") + names[i].join(QStringLiteral(", ")));
    return out;
}

// Lays the checklist out once, for paper (with a generator) or for the screen (without).
class Layout {
public:
    explicit Layout(CustomGenerator* generator) : m_generator(generator) {}

    // With a generator only the bytes are kept; otherwise the widget goes to m_rows, or is
    // destroyed with the piece if no rows layout is set.
    void add(ReceiptPiece piece)
    {
        if (m_generator)
            bytes += piece.bytes;
        else if (piece.widget && m_rows)
            m_rows->addWidget(piece.widget.release());
    }
    // Unlike the cash report's layout, bold comes before align here.
    void one(const std::optional<QString>& text, bool bold = false, ReceiptTextAlign align = ReceiptTextAlign::CENTER)
    {
        add(ReceiptDesigners::oneColumn(text, {.bold = bold, .customGenerator = m_generator, .textAlign = align}));
    }
    void divider() { add(ReceiptDesigners::divider({.customGenerator = m_generator})); }

    // The title is bold, followed by channel, number, date and time, customer and facility. The
    // queue number gets its own bold block only when set and non-empty.
    void header(const ChecklistPaperPrintHolder::HeaderSection& h)
    {
        one(h.judul, true);
        divider();
        one(h.channel);
        one(h.nomor);
        one(h.tanggalDanWaktu);
        one(h.pelanggan);
        one(h.fasilitas);
        if (h.antrian && !h.antrian->isEmpty()) {
            divider();
            one(h.antrian, true);
        }
        divider();
    }
    // Prints "quantity x name", then one row per modifier group, then the note.
    void detail(const ChecklistPaperPrintHolder::DetailItem& item)
    {
        one(item.quantity + QStringLiteral(" x ") + item.nama, false, ReceiptTextAlign::LEFT);
        for (const QString& m : item.modifiers)
            one(m, false, ReceiptTextAlign::LEFT);
        one(item.catatan, false, ReceiptTextAlign::LEFT);
    }

    QByteArray bytes;
    QVBoxLayout* m_rows = nullptr;

private:
    CustomGenerator* m_generator;
};

} // namespace

// Unknown names fall back to EACH_CATEGORY.
ChecklistPaperStyle ChecklistPaperStyles::valueOf(const QString& name)
{
    return enumFromName<ChecklistPaperStyle>(name).value_or(ChecklistPaperStyle::EACH_CATEGORY);
}

// Any style other than EACH_ITEM reads as each category.
QString ChecklistPaperStyles::spell(ChecklistPaperStyle style)
{
    return style == ChecklistPaperStyle::EACH_ITEM ? i18n::tr("each_item") : i18n::tr("each_category");
}

// Unknown names fall back to ALWAYS.
ChecklistPaperHeaderBehaviour ChecklistPaperHeaderBehaviours::valueOf(const QString& name)
{
    return enumFromName<ChecklistPaperHeaderBehaviour>(name).value_or(ChecklistPaperHeaderBehaviour::ALWAYS);
}

QString ChecklistPaperHeaderBehaviours::spell(ChecklistPaperHeaderBehaviour behaviour)
{
    switch (behaviour) {
    case ChecklistPaperHeaderBehaviour::ALWAYS:
        return i18n::tr("always");
    case ChecklistPaperHeaderBehaviour::ONCE:
        return i18n::tr("once");
    case ChecklistPaperHeaderBehaviour::NEVER:
        return i18n::tr("never");
    }
    // Reached only for a value outside the three enumerators, and gives an empty text.
    return {};
}

// False when the line has no temporary id or the order has no print record; true only when the
// stored printed ids include this line's id.
bool OrderDetailExtension::checklistPaperPrinted(const OrderDetail& line, const Order& order)
{
    if (!line.temporaryId())
        return false;
    const std::optional<OrderPrint> print = OrderPrintDao::find(order.number());
    return print && print->checklistPaperPrintedIds().contains(*line.temporaryId());
}

ChecklistPaperPrintHolder ChecklistPaperPrintHolder::build(bool all, const std::optional<QList<qint64>>& categories,
                                                           const Order& order)
{
    ChecklistPaperPrintHolder holder;
    const api::OutletItem* outlet = currentOutlet();
    HeaderSection& h = holder.headerSection;

    // An empty or absent custom kitchen caption, or no current outlet, gives the translated
    // kitchen title.
    const QString caption = outlet ? outlet->customKitchenCaption.value_or(QString()) : QString();
    h.judul = caption.isEmpty() ? i18n::tr("kitchen") : caption;
    // The channel line needs a named channel and is hidden when the outlet disables channels.
    if (order.channel() && !order.channel()->name().isEmpty() && !(outlet && outlet->disableChannel))
        h.channel = order.channel()->name();
    h.nomor = Formats::spell(order.number());
    h.tanggalDanWaktu = order.date() ? order.date()->toLocal().toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
    if (order.customer() && !order.customer()->name().isEmpty())
        h.pelanggan = i18n::tr("customer") + QStringLiteral(" : ") + order.customer()->name();
    if (order.facility() && !order.facility()->name().isEmpty())
        h.fasilitas = Privates::facilityLabel() + QStringLiteral(" : ") + order.facility()->name();
    // The queue line needs the outlet's queue-number setting on and a queue number above 0.
    if (outlet && outlet->queueNumber && order.queueNumber().value_or(0) > 0)
        h.antrian = i18n::tr("queue_number") + QStringLiteral(" : ") + Formats::spell(*order.queueNumber());

    // With all set the print record is not read, so every line passes the printed check below.
    const std::optional<OrderPrint> printed = all ? std::nullopt : OrderPrintDao::find(order.number());
    auto& groups = holder.detailSection.categories;
    for (const OrderDetail& line : order.details()) {
        // With a category filter, lines without an item or outside the listed category ids are
        // skipped. Without a filter, item-less lines fall under an empty category name.
        if (categories && (!line.item() || !categories->contains(line.item()->categoryId())))
            continue;
        // A line without a temporary id is never skipped as printed, since there is nothing to
        // match it against.
        if (!all && line.temporaryId() && printed && printed->checklistPaperPrintedIds().contains(*line.temporaryId()))
            continue;
        const QString category = line.item() ? line.item()->categoryName() : QString();
        // Groups are keyed by category name, so two categories sharing a name share one group.
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == category; });
        if (group == groups.end()) {
            groups.append({category, {}});
            group = groups.end() - 1;
        }
        DetailItem item;
        item.id = Formats::spell(line.temporaryId());
        item.nama = line.item() ? line.item()->name() : QString();
        item.quantity = Formats::spell(line.quantity());
        item.catatan = line.note().value_or(QString());
        item.modifiers = modifierTextsChecklistPaperPrintHolder(line);
        group->second.append(item);
        // Only lines with a temporary id can be recorded as printed.
        if (line.temporaryId())
            holder.printedIds.append(*line.temporaryId());
    }

    return holder;
}

// Call this after the ticket was printed. Nothing is stored for an order without a number, or when
// no included line had an id.
void ChecklistPaperPrintHolder::recordPrinted(const Order& order) const
{
    if (order.number() && !order.number()->isEmpty() && !printedIds.isEmpty())
        OrderPrintDao::checklistPaper(*order.number(), printedIds);
}

QByteArray ChecklistPaperPrintHolder::ticketBytes(const Printer& printer) const
{
    CustomGenerator generator(CustomGenerator::paperSizeFor(int(printer.paperWidth())));
    Layout paper(&generator);
    paper.bytes += generator.reset();
    paper.bytes += generator.setGlobalFont(fontTypeFromName(printer.fontType()), int(printer.maxCharactersInOneLine()));

    // Any other style string prints one piece per category.
    const bool perItem = printer.checklistPaperStyle() == QLatin1String("EACH_ITEM");
    const QString& behaviour = printer.checklistPaperHeaderBehaviour();
    auto piece = [&](bool first, const QString& category, const QList<const DetailItem*>& items) {
        paper.bytes += generator.feed(int(printer.lineFeedHeader()));
        // ALWAYS puts the header on every piece and ONCE only on the ticket's first piece; any
        // other value puts it on none.
        if (behaviour == QLatin1String("ALWAYS") || (behaviour == QLatin1String("ONCE") && first))
            paper.header(headerSection);
        paper.one(category);
        for (const DetailItem* item : items)
            paper.detail(*item);
        paper.bytes += generator.feed(int(printer.lineFeedFooter()));
        // Each piece gets its own header and footer feeds. The cut after each piece is skipped
        // when the printer's cutter is off, leaving all pieces on one strip.
        if (printer.checklistPaperCutterEnabled())
            paper.bytes += generator.cut();
    };

    const auto& groups = detailSection.categories;
    // Example: categories with 3 and 1 items make 4 pieces per item or 2 per category, and with
    // ONCE only the first piece carries the header. With no groups, only the reset and font bytes
    // are returned.
    for (qsizetype c = 0; c < groups.size(); ++c) {
        const auto& [category, items] = groups[c];
        if (perItem) {
            for (qsizetype i = 0; i < items.size(); ++i)
                piece(c == 0 && i == 0, category, {&items[i]});
        } else {
            QList<const DetailItem*> all;
            for (const DetailItem& item : items)
                all.append(&item);
            piece(c == 0, category, all);
        }
    }
    return paper.bytes;
}

QCoro::Task<QByteArray> ChecklistPaperPrintHolder::ticket(Printer printer) const
{
    co_return ticketBytes(printer);
}

std::unique_ptr<QWidget> ChecklistPaperPrintHolder::ticketWidget() const
{
    auto outer = std::make_unique<QWidget>();
    outer->setObjectName(QStringLiteral("checklistPaper"));
    auto* centre = new QHBoxLayout(outer.get());
    auto* card = new QFrame(outer.get());
    card->setObjectName(QStringLiteral("checklistPaperCard"));
    // The card has a fixed 400-pixel width and is centred by stretches on both sides.
    card->setFixedWidth(400);
    card->setAutoFillBackground(true);
    card->setBackgroundRole(QPalette::Base);
    centre->addStretch();
    centre->addWidget(card);
    centre->addStretch();

    Layout screen(nullptr);
    screen.m_rows = new QVBoxLayout(card);
    screen.m_rows->setContentsMargins(16, 24, 16, 24);
    // The screen repeats the header above each category, whatever the printer's header setting.
    for (const auto& [category, items] : detailSection.categories) {
        screen.header(headerSection);
        screen.one(category);
        for (const DetailItem& item : items)
            screen.detail(item);
    }
    PaperBothSidesClipper::install(card);
    return outer;
}

nlohmann::ordered_json ChecklistPaperPrintHolder::toJson() const
{
    // Absent optional header fields become JSON null rather than an empty string.
    auto text = [](const std::optional<QString>& v) -> nlohmann::ordered_json {
        return v ? nlohmann::ordered_json(v->toStdString()) : nlohmann::ordered_json(nullptr);
    };
    nlohmann::ordered_json header = nlohmann::ordered_json::object();
    header["judul"] = text(headerSection.judul);
    header["channel"] = text(headerSection.channel);
    header["nomor"] = text(headerSection.nomor);
    header["tanggalDanWaktu"] = text(headerSection.tanggalDanWaktu);
    header["pelanggan"] = text(headerSection.pelanggan);
    header["fasilitas"] = text(headerSection.fasilitas);
    header["antrian"] = text(headerSection.antrian);

    nlohmann::ordered_json detail = nlohmann::ordered_json::object();
    for (const auto& [category, items] : detailSection.categories) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const DetailItem& item : items) {
            nlohmann::ordered_json modifiers = nlohmann::ordered_json::array();
            for (const QString& m : item.modifiers)
                modifiers.push_back(m.toStdString());
            // ordered_json keeps these fields in insertion order.
            list.push_back({{"id", item.id.toStdString()},
                            {"nama", item.nama.toStdString()},
                            {"quantity", item.quantity.toStdString()},
                            {"catatan", item.catatan.toStdString()},
                            {"modifiers", modifiers}});
        }
        // The detail object is keyed by category name; build keeps the names distinct, so no group
        // overwrites another.
        detail[category.toStdString()] = list;
    }
    return {{"headerSection", header}, {"detailSection", detail}};
}
