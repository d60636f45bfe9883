/*
 * Lists the newest ApiHistory records from the realm, at most kLimit, through a live model. Each
 * row's roles carry the name, type, status and time. A stacked widget switches between a no-data
 * view and the list as rows are added or removed. ApiHistoryDelegate paints each row: a badge
 * chosen by type, the name and time on the left, and the status on the right, wrapped onto several
 * lines when it is long. layoutOf() is shared by paint() and sizeHint(), so a row's height and its
 * drawing use the same status lines.
 */
#include "quorvel/module/account/synchronization_history/synchronization_history_page.h"

#include "quorvel/module/account/widget/account_form.h"

#include "quorvel/helper/format/formats.h"
#include "quorvel/realm/realms.h"
#include "quorvel/realm/schemas_sync.h"

#include "base/src/list/base_list_view.h"
#include "base/src/list/live_list_model.h"
#include "base/src/theme/app_colors.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/base_widgets.h"
#include "platform/i18n/translator.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>

#include <algorithm>

namespace {
// The height a row has at least; sizeHint() only ever makes rows taller.
constexpr int kRowHeightSynchronizationHistory = 70;
}

SynchronizationHistoryPage::SynchronizationHistoryPage(const router::RouteState&, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("synchronizationHistoryPage"));
    // TRUEPREDICATE matches every record; the rest sorts by date, newest first, and keeps at most
    // kLimit rows.
    m_model = LiveListModel::over(
        Realms::get().query<ApiHistory>(QStringLiteral("TRUEPREDICATE SORT(date DESC) LIMIT (%1)").arg(kLimit)),
        [](const ApiHistory& row) {
            // Type and status are optional in the record and become empty strings here; the
            // delegate reads them back through these roles.
            return LiveListModel::Roles{
                {ListRole::Title, Formats::spell(row.name())},
                {ApiHistoryDelegate::Type, row.type().value_or(QString())},
                {ApiHistoryDelegate::Status, row.status().value_or(QString())},
                {ApiHistoryDelegate::When, Formats::dateTimeAlternative(row.date())},
                {ListRole::Key, row.id()},
            };
        },
        this);
    account_form::frame(this,
                        {.title = i18n::tr("synchronization_history"),
                         .body =
                             [this] {
                                 // The stack is built only inside this body, so m_stack is null
                                 // until frame() calls it; showState() and showsNoData() check for
                                 // that.
                                 m_stack = new QStackedWidget;
                                 // Index 0 is the no-data view and index 1 the list; showState()
                                 // and showsNoData() rely on this order.
                                 m_stack->addWidget(BaseWidgets::noData());
                                 m_list = new BaseListView;
                                 m_list->setObjectName(QStringLiteral("historyList"));
                                 m_list->setItemDelegate(new ApiHistoryDelegate(m_list));
                                 m_list->setRowHeight(kRowHeightSynchronizationHistory);
                                 // Rows as tall as their status needs, laid out again with the width.
                                 m_list->setUniformItemSizes(false);
                                 m_list->setWordWrap(true);
                                 m_list->setModel(m_model);
                                 m_stack->addWidget(m_list);
                                 // Picks the first view as soon as the stack exists, before any
                                 // model signal arrives.
                                 showState();
                                 return m_stack;
                             },
                         .scroll = false});
    // Insertions, removals and resets all re-check whether the model is empty.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_model, signal, this, &SynchronizationHistoryPage::showState);
    connect(m_model, &QAbstractItemModel::modelReset, this, &SynchronizationHistoryPage::showState);
}

SynchronizationHistoryPage::~SynchronizationHistoryPage() = default;

bool SynchronizationHistoryPage::showsNoData() const
{
    return m_stack && m_stack->currentIndex() == 0;
}

void SynchronizationHistoryPage::showState()
{
    if (m_stack)
        m_stack->setCurrentIndex(m_model->rowCount() == 0 ? 0 : 1);
}

bool SynchronizationHistoryPage::isSuccess(const QString& status)
{
    bool ok = false;
    // Reads the first three characters as a number: "201 Created" gives 201 and counts as success,
    // "404 Not Found" does not, and a status shorter than three characters never does.
    const int code = status.left(3).toInt(&ok);
    return ok && status.size() >= 3 && code >= 200 && code <= 299;
}

void ApiHistoryDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect r = option.rect;
    // Type "OUT" gets error colours and the logout icon; every other type, the empty one included,
    // gets success colours and the login icon.
    const bool out = index.data(Type).toString() == QLatin1String("OUT");
    const QColor fill = out ? AppColors::errorContainer() : AppColors::successContainer();
    const QColor ink = out ? AppColors::onErrorContainer() : AppColors::onSuccessContainer();
    // A 40 x 40 badge, 15 px from the left edge and centred vertically in the row.
    const QRectF badge(r.left() + 15, r.center().y() - 20, 40, 40);
    QPainterPath circle;
    circle.addEllipse(badge);
    p->fillPath(circle, fill);
    p->setPen(QPen(ink, 1));
    p->drawEllipse(badge);
    const QPixmap icon = BaseIcons::named(out ? QStringLiteral("logout") : QStringLiteral("login"), ink, 20);
    // The 20 px icon is placed 10 px up and left of the badge's centre, which centres it.
    p->drawPixmap(QPointF(badge.center().x() - 10, badge.center().y() - 10), icon);

    const QString status = index.data(Status).toString();
    const QString name = index.data(ListRole::Title).toString();
    const QString when = index.data(When).toString();
    const RowLayout layout = layoutOf(r, name, when, status);
    const QFont bold = BaseTheme::font(14, 700);
    const QFontMetrics boldMetrics(bold);
    p->setFont(bold);
    p->setPen(SynchronizationHistoryPage::isSuccess(status) ? AppColors::success() : AppColors::error());
    const int statusHeight = int(layout.statusLines.size()) * boldMetrics.height();
    // The whole block of status lines is centred vertically within the status rectangle.
    int lineTop = layout.status.top() + (layout.status.height() - statusHeight) / 2;
    for (const QString& line : layout.statusLines) {
        p->drawText(QRect(layout.status.left(), lineTop, layout.status.width(), boldMetrics.height()),
                    Qt::AlignRight | Qt::AlignVCenter, line);
        lineTop += boldMetrics.height();
    }

    const QRect texts = layout.texts;
    const QFont normal = BaseTheme::font(14, 400);
    const QFontMetrics normalMetrics(normal);
    const int lineHeight = normalMetrics.height();
    // Starting one line above the centre puts the name just above the middle of the row and the
    // time just below it.
    const int top = r.center().y() - lineHeight;
    p->setFont(normal);
    p->setPen(AppColors::onSurface());
    p->drawText(QRect(texts.left(), top, texts.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                normalMetrics.elidedText(name, Qt::ElideRight, texts.width()));
    p->setFont(bold);
    p->drawText(QRect(texts.left(), top + lineHeight, texts.width(), boldMetrics.height()),
                Qt::AlignLeft | Qt::AlignVCenter, boldMetrics.elidedText(when, Qt::ElideRight, texts.width()));

    p->setPen(QPen(AppColors::outlineVariant(), 1));
    // A one-pixel separator along the row's bottom edge.
    p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    // Restores the painter state saved at the top, so the next row starts clean.
    p->restore();
}

namespace {

// Lines of at most `width` pixels, broken at spaces; a word wider than a line is broken where it
// reaches the edge.
QStringList wrapHistoryStatus(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList lines;
    QString line;
    const auto fits = [&](const QString& candidate) { return metrics.horizontalAdvance(candidate) <= width; };
    // SkipEmptyParts collapses repeated spaces, and a status of only spaces gives no lines.
    for (QString word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (fits(joined)) {
            line = joined;
            continue;
        }
        if (!line.isEmpty())
            lines << line;
        line.clear();
        // Splits an over-wide word into the longest prefixes that fit; at least one character is
        // taken each time, so the loop always moves on. With room for five characters,
        // "abcdefghij" becomes "abcde" and then "fghij".
        while (!fits(word)) {
            qsizetype take = 1;
            while (take < word.size() && fits(word.left(take + 1)))
                ++take;
            lines << word.left(take);
            word = word.mid(take);
        }
        // The remainder of the word starts the next line.
        line = word;
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

} // namespace

ApiHistoryDelegate::RowLayout ApiHistoryDelegate::layoutOf(const QRect& row, const QString& name, const QString& when,
                                                           const QString& status)
{
    const QFontMetrics boldMetrics(BaseTheme::font(14, 700));
    const QFontMetrics normalMetrics(BaseTheme::font(14, 400));
    // 67 px from the row's left edge: a 15 px margin, the 40 px badge and a 12 px gap.
    const int left = row.left() + 15 + 40 + 12; // margin, badge, gap
    const int right = row.right() - 15;
    const int gap = 10;
    // Never negative, even in rows narrower than the margins.
    const int room = std::max(0, right - left - gap);
    // The 2 extra pixels keep a text of exactly this width from wrapping.
    const int statusNatural = boldMetrics.horizontalAdvance(status) + 2;
    const int textsNatural = std::max(normalMetrics.horizontalAdvance(name), boldMetrics.horizontalAdvance(when)) + 2;
    int statusWidth = statusNatural;
    // When both sides do not fit, the status takes whatever the texts leave, never less than half
    // the room and never more than its natural width. With room 300, status 200 and texts 180, it
    // gets min(200, max(120, 150)) = 150.
    if (statusNatural + textsNatural > room)
        statusWidth = std::min(statusNatural, std::max(room - textsNatural, room / 2));
    // At least 1 px, so the wrapping always has a positive width.
    statusWidth = std::max(statusWidth, 1);

    RowLayout layout;
    // The +1 makes the status rectangle end exactly at `right`, because a QRect's right edge is
    // left + width - 1.
    layout.status = QRect(right - statusWidth + 1, row.top(), statusWidth, row.height());
    // The texts get what remains left of the status, minus the gap.
    layout.texts = QRect(left, row.top(), std::max(0, layout.status.left() - gap - left), row.height());
    layout.statusLines = wrapHistoryStatus(status, boldMetrics, statusWidth);
    return layout;
}

QSize ApiHistoryDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // A status that wraps past what the row holds makes the row taller.
    const auto* view = qobject_cast<const QAbstractItemView*>(parent());
    const int width = view ? view->viewport()->width() : option.rect.width();
    const RowLayout layout
        = layoutOf(QRect(0, 0, width, kRowHeightSynchronizationHistory), index.data(ListRole::Title).toString(),
                   index.data(When).toString(), index.data(Status).toString());
    const int lines = int(layout.statusLines.size()) * QFontMetrics(BaseTheme::font(14, 700)).height();
    // Twenty pixels of padding around the status lines: four lines of 17 px give 88, taller than
    // the base 70.
    return QSize(width, std::max(kRowHeightSynchronizationHistory, lines + 20));
}
