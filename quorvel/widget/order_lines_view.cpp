/*
 * Shows a list of order lines as painted rows instead of one widget per line. OrderLinesModel
 * turns each OrderDetail into its LineView, a flat list of detail strings and a tappable flag.
 * LineDelegate paints the amount, the elided title, one line per detail string and a dotted
 * separator. It sizes each row from the detail count that TextRowsRole reports. OrderLinesView
 * sums those heights and fixes its own height to the total, so it never scrolls itself and is
 * meant to sit inside an outer scroll area. Clicks on tappable rows are reported as lineActivated
 * with the row number.
 */
#include "quorvel/widget/order_lines_view.h"

#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/dotted_line.h"

#include <QPainter>

namespace {

constexpr int kPad = 12;
constexpr int kTitleHeight = 24;
constexpr int kDetailHeight = 19;

QStringList detailRowsOf(const OrderDetailExtension::LineView& v)
{
    QStringList rows;
    if (v.priceLabel)
        rows << *v.priceLabel;
    // The order here sets the order in which rows are painted: price, modifiers, note, staff,
    // serial numbers, promotions, then the two marks.
    for (const auto& group : v.modifierGroups)
        rows << group.name + QStringLiteral(" : ") + group.modifiers.join(QStringLiteral(", "));
    if (v.note)
        rows << *v.note;
    if (v.staff)
        rows << *v.staff;
    if (v.serialNumbers)
        rows << *v.serialNumbers;
    for (const QString& promotion : v.promotions)
        rows << promotion;
    if (v.excludeTaxMark)
        rows << *v.excludeTaxMark;
    if (v.savingMark)
        rows << *v.savingMark;
    return rows;
}

class LineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The height depends only on the number of detail rows, so it must match rowHeight, which
        // setLines uses for the view's fixed height.
        return {option.rect.width(), OrderLinesView::rowHeight(index.data(OrderLinesModel::TextRowsRole).toInt())};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto* model = static_cast<const OrderLinesModel*>(index.model());
        const OrderLinesModel::Row& row = model->row(index.row());
        p->save();
        QColor text = AppColors::onSurface();
        QColor muted = AppColors::onSurfaceVariant();
        // A faded row dims both text colours to half opacity but keeps its layout.
        if (row.faded) {
            text.setAlphaF(0.5);
            muted.setAlphaF(0.5);
        }
        // The hover highlight shows only on rows that react to a click; setMouseTracking in the
        // view makes hover states arrive.
        if (option.state & QStyle::State_MouseOver && row.tappable)
            p->fillRect(option.rect, AppColors::surfaceContainer());
        const QRect r = option.rect.adjusted(kPad, kPad / 2, -kPad, 0);
        const QFont titleFont = BaseTheme::font(15, 600);
        const QFont amountFont = BaseTheme::font(15, 700);
        const QFont small = BaseTheme::font(13, 400);
        p->setFont(amountFont);
        // The amount is measured first so the title can be elided to the space left, plus 4 px of
        // slack and an 8 px gap.
        const int amountWidth = QFontMetrics(amountFont).horizontalAdvance(row.view.amountLabel) + 4;
        p->setPen(text);
        p->drawText(QRect(r.left(), r.top(), r.width(), kTitleHeight), Qt::AlignRight | Qt::AlignVCenter,
                    row.view.amountLabel);
        p->setFont(titleFont);
        const QRect titleRect(r.left(), r.top(), r.width() - amountWidth - 8, kTitleHeight);
        p->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(titleFont).elidedText(row.view.title, Qt::ElideRight, titleRect.width()));
        p->setFont(small);
        p->setPen(muted);
        const QFontMetrics fm(small);
        int y = r.top() + kTitleHeight;
        for (const QString& line : row.detailRows) {
            p->drawText(QRect(r.left(), y, r.width(), kDetailHeight), Qt::AlignLeft | Qt::AlignVCenter,
                        fm.elidedText(line, Qt::ElideRight, r.width()));
            y += kDetailHeight;
        }
        // The separator runs along the bottom pixel row of the row, inset by the padding on both
        // sides.
        DottedLine::paint(*p, QPoint(option.rect.left() + kPad, option.rect.bottom()),
                          QPoint(option.rect.right() - kPad, option.rect.bottom()));
        p->restore();
    }
};

} // namespace

OrderLinesModel::OrderLinesModel(QObject* parent) : QAbstractListModel(parent) {}

void OrderLinesModel::setLines(const QList<OrderDetail>& lines, const std::function<bool(const OrderDetail&)>& tappable)
{
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(lines.size());
    for (const OrderDetail& line : lines) {
        Row row;
        row.view = OrderDetailExtension::lineView(line);
        row.detailRows = detailRowsOf(row.view);
        // A null tappable callback marks every row as not tappable.
        row.tappable = tappable && tappable(line);
        m_rows.append(std::move(row));
    }
    endResetModel();
}

int OrderLinesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant OrderLinesModel::data(const QModelIndex& index, int role) const
{
    // Out-of-range rows and unknown roles return an empty QVariant.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.view.title;
    case Qt::AccessibleTextRole:
        return row.view.title + QLatin1Char(' ') + row.view.amountLabel;
    case TappableRole:
        return row.tappable;
    case TextRowsRole:
        return int(row.detailRows.size());
    default:
        return {};
    }
}

OrderLinesView::OrderLinesView(QWidget* parent) : QListView(parent), m_model(new OrderLinesModel(this))
{
    setObjectName(QStringLiteral("orderLines"));
    setModel(m_model);
    setItemDelegate(new LineDelegate(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        // Clicks on rows that are not tappable are dropped here, so lineActivated only reports
        // rows the caller accepted.
        if (index.data(OrderLinesModel::TappableRole).toBool())
            emit lineActivated(index.row());
    });
}

int OrderLinesView::rowHeight(int detailRows)
{
    // Example: a line with 2 detail rows is 12 + 24 + 2 × 19 + 6 = 80 px high.
    return kPad + kTitleHeight + detailRows * kDetailHeight + kPad / 2;
}

void OrderLinesView::setLines(const QList<OrderDetail>& lines, const std::function<bool(const OrderDetail&)>& tappable)
{
    m_model->setLines(lines, tappable);
    int height = 0;
    // Sums the same heights the delegate reports, so the fixed height fits every row exactly.
    for (int i = 0; i < m_model->rowCount(); ++i)
        height += rowHeight(int(m_model->row(i).detailRows.size()));
    m_height = height;
    // Fixing the height, together with the fixed vertical size policy, makes the parent layout
    // give the list all its rows.
    setFixedHeight(height);
    updateGeometry();
}

QSize OrderLinesView::sizeHint() const
{
    return {200, m_height};
}
