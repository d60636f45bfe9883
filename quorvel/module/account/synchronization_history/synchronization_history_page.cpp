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

#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>

namespace {
constexpr int kRowHeightSynchronizationHistory = 70;
}

SynchronizationHistoryPage::SynchronizationHistoryPage(const router::RouteState&, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("synchronizationHistoryPage"));
    m_model = LiveListModel::over(
        Realms::get().query<ApiHistory>(QStringLiteral("TRUEPREDICATE SORT(date DESC) LIMIT (%1)").arg(kLimit)),
        [](const ApiHistory& row) {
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
                                 m_stack = new QStackedWidget;
                                 m_stack->addWidget(BaseWidgets::noData());
                                 m_list = new BaseListView;
                                 m_list->setObjectName(QStringLiteral("historyList"));
                                 m_list->setItemDelegate(new ApiHistoryDelegate(m_list));
                                 m_list->setRowHeight(kRowHeightSynchronizationHistory);
                                 m_list->setModel(m_model);
                                 m_stack->addWidget(m_list);
                                 showState();
                                 return m_stack;
                             },
                         .scroll = false});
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
    const int code = status.left(3).toInt(&ok);
    return ok && status.size() >= 3 && code >= 200 && code <= 299;
}

void ApiHistoryDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect r = option.rect;
    const bool out = index.data(Type).toString() == QLatin1String("OUT");
    const QColor fill = out ? AppColors::errorContainer() : AppColors::successContainer();
    const QColor ink = out ? AppColors::onErrorContainer() : AppColors::onSuccessContainer();
    const QRectF badge(r.left() + 15, r.center().y() - 20, 40, 40);
    QPainterPath circle;
    circle.addEllipse(badge);
    p->fillPath(circle, fill);
    p->setPen(QPen(ink, 1));
    p->drawEllipse(badge);
    const QPixmap icon = BaseIcons::named(out ? QStringLiteral("logout") : QStringLiteral("login"), ink, 20);
    p->drawPixmap(QPointF(badge.center().x() - 10, badge.center().y() - 10), icon);

    const QString status = index.data(Status).toString();
    const QFont bold = BaseTheme::font(14, 700);
    const QFontMetrics boldMetrics(bold);
    const int statusWidth = qMin(boldMetrics.horizontalAdvance(status) + 2, r.width() / 3);
    const QRect statusRect(r.right() - 15 - statusWidth, r.top(), statusWidth, r.height());
    p->setFont(bold);
    p->setPen(SynchronizationHistoryPage::isSuccess(status) ? AppColors::success() : AppColors::error());
    p->drawText(statusRect, Qt::AlignRight | Qt::AlignVCenter,
                boldMetrics.elidedText(status, Qt::ElideRight, statusWidth));

    const int left = int(badge.right()) + 12;
    const QRect texts(left, r.top(), statusRect.left() - 10 - left, r.height());
    const QFont normal = BaseTheme::font(14, 400);
    const QFontMetrics normalMetrics(normal);
    const int lineHeight = normalMetrics.height();
    const int top = r.center().y() - lineHeight;
    p->setFont(normal);
    p->setPen(AppColors::onSurface());
    p->drawText(QRect(texts.left(), top, texts.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                normalMetrics.elidedText(index.data(ListRole::Title).toString(), Qt::ElideRight, texts.width()));
    p->setFont(bold);
    p->drawText(QRect(texts.left(), top + lineHeight, texts.width(), boldMetrics.height()),
                Qt::AlignLeft | Qt::AlignVCenter,
                boldMetrics.elidedText(index.data(When).toString(), Qt::ElideRight, texts.width()));

    p->setPen(QPen(AppColors::outlineVariant(), 1));
    p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p->restore();
}

QSize ApiHistoryDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), kRowHeightSynchronizationHistory);
}
