#pragma once
// The kitchen checklist paper: the lines of an order that belong to a printer's categories,
// grouped by category, with quantity, item, modifiers and note under a short header. No prices.
// The lines it took are recorded only once a printer has taken the job (`recordPrinted`), so a
// refused print leaves them for the next print of new lines.

#include "base/src/constant/enum_info.h"
#include "quorvel/realm/schemas_device.h"
#include "quorvel/realm/schemas_order.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <nlohmann/json.hpp>
#include <qcorotask.h>

#include <memory>
#include <optional>

// How a printer divides the checklist into pieces of paper.
enum class ChecklistPaperStyle { EACH_CATEGORY, EACH_ITEM };
QUORVEL_ENUM_INFO(ChecklistPaperStyle, "EACH_CATEGORY", "EACH_ITEM")

// Where the header is repeated.
enum class ChecklistPaperHeaderBehaviour { ALWAYS, ONCE, NEVER };
QUORVEL_ENUM_INFO(ChecklistPaperHeaderBehaviour, "ALWAYS", "ONCE", "NEVER")

namespace ChecklistPaperStyles {
// The constant of that name, EACH_CATEGORY for any other text.
ChecklistPaperStyle valueOf(const QString& name);
QString spell(ChecklistPaperStyle style);
} // namespace ChecklistPaperStyles
namespace ChecklistPaperHeaderBehaviours {
// The constant of that name, ALWAYS for any other text.
ChecklistPaperHeaderBehaviour valueOf(const QString& name);
QString spell(ChecklistPaperHeaderBehaviour behaviour);
} // namespace ChecklistPaperHeaderBehaviours

class ChecklistPaperPrintHolder {
public:
    // All values are finished display texts; an absent one prints no row.
    struct HeaderSection {
        std::optional<QString> judul; // title
        std::optional<QString> channel;
        std::optional<QString> nomor;           // order number
        std::optional<QString> tanggalDanWaktu; // date and time
        std::optional<QString> pelanggan;       // customer row
        std::optional<QString> fasilitas;       // facility row
        std::optional<QString> antrian;         // queue row
    };
    struct DetailItem {
        QString id;
        QString nama;
        QString quantity;
        QString catatan;
        QStringList modifiers; // one text per modifier group
    };
    struct DetailSection {
        // Category name → its items; categories in the order their first line was met.
        QList<QPair<QString, QList<DetailItem>>> categories;
    };

    QList<qint64> printedIds;
    HeaderSection headerSection;
    DetailSection detailSection;

    // The checklist of the order's lines: every line when `all`, else the lines no checklist
    // has taken yet; only lines of `categories` when given. Records nothing.
    static ChecklistPaperPrintHolder build(bool all, const std::optional<QList<qint64>>& categories,
                                           const Order& order);
    // Records `printedIds` as on a checklist of the order; called once the printer took the job.
    void recordPrinted(const Order& order) const;

    // The ESC/POS stream for the printer.
    QCoro::Task<QByteArray> ticket(Printer printer) const;
    QByteArray ticketBytes(const Printer& printer) const;

    // The checklist as one paper card for the order detail screen.
    std::unique_ptr<QWidget> ticketWidget() const;

    nlohmann::ordered_json toJson() const;
};

namespace OrderDetailExtension {
// Whether a checklist of the order has already taken the line.
bool checklistPaperPrinted(const OrderDetail& line, const Order& order);
} // namespace OrderDetailExtension
