/*
 * Wires the list view's behaviour around TileDelegate and an empty-state label. setModel swaps the
 * model and its connections, and every row change, reset or text change passes through
 * updateEmptyState. Rows are activated through two paths: clicked and Enter go through activate,
 * which checks the enabled flag. A release on a row's action area is handled in mouseReleaseEvent
 * first and never reaches QListView, so it gives actionActivated rather than a click. The label is
 * a child of the view, not of the viewport, so it is placed over the viewport's rectangle and
 * re-fitted on each resize.
 */
#include "base/src/list/base_list_view.h"

#include "base/src/list/list_roles.h"

#include "base/src/navigation/base_scroll_behavior.h"

#include "base/src/widget/base_theme.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

BaseListView::BaseListView(QWidget* parent) : BaseListView(TileDelegate::Shape::Row, parent) {}

BaseListView::BaseListView(TileDelegate::Shape shape, QWidget* parent)
    : QListView(parent), m_delegate(new TileDelegate(shape, this))
{
    // Style sheets and tests tell rows from tiles by this name; the "kit" property marks either as
    // a kit list.
    setObjectName(shape == TileDelegate::Shape::Row ? QStringLiteral("listView") : QStringLiteral("gridView"));
    setProperty("kit", QStringLiteral("list"));
    setItemDelegate(m_delegate);
    // One size for every row: the layout never asks a row for its size, so never decodes it.
    setUniformItemSizes(true);
    // With uniform sizes, one pass costs only arithmetic, so batched layout would gain nothing.
    setLayoutMode(QListView::SinglePass);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    BaseScrollBehavior::apply(this);

    m_empty = new QLabel(this);
    m_empty->setObjectName(QStringLiteral("emptyState"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setFont(BaseTheme::font(15));
    m_empty->setProperty("tone", QStringLiteral("variant"));
    // The label sits over the viewport, so clicks must pass through it to the view.
    m_empty->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_empty->hide();

    // QAbstractItemView emits clicked only when the press and the release fall on the same index.
    connect(this, &QAbstractItemView::clicked, this, &BaseListView::activate);
    // The delegate reads the theme's colours at each paint: a theme change only repaints.
    connect(&BaseTheme::instance(), &BaseTheme::changed, viewport(), qOverload<>(&QWidget::update));
}

void BaseListView::setModel(QAbstractItemModel* model)
{
    // The connections to the previous model are dropped first; otherwise its signals would keep
    // updating this view's empty state.
    for (const auto& c : std::as_const(m_modelConnections))
        disconnect(c);
    m_modelConnections.clear();
    // QListView::setModel makes a new selection model and leaves the old one alive. Only one this
    // view owns is deleted, later, so one a caller set and owns survives.
    QItemSelectionModel* oldSelection = selectionModel();
    QListView::setModel(model);
    if (oldSelection && oldSelection != selectionModel() && oldSelection->parent() == this)
        oldSelection->deleteLater();
    if (model) {
        const auto update = [this] { updateEmptyState(); };
        m_modelConnections << connect(model, &QAbstractItemModel::rowsInserted, this, update)
                           << connect(model, &QAbstractItemModel::rowsRemoved, this, update)
                           << connect(model, &QAbstractItemModel::modelReset, this, update)
                           << connect(model, &QAbstractItemModel::layoutChanged, this, update);
    }
    updateEmptyState();
}

QString BaseListView::emptyText() const
{
    return m_empty->text();
}

void BaseListView::setEmptyText(const QString& text)
{
    m_empty->setText(text);
    updateEmptyState();
}

void BaseListView::setRowHeight(int px)
{
    m_delegate->setRowHeight(px);
    scheduleDelayedItemsLayout();
}

void BaseListView::updateEmptyState()
{
    // No model counts as empty, and the count is read under rootIndex, not the invisible root.
    const bool empty = !model() || model()->rowCount(rootIndex()) == 0;
    m_empty->setGeometry(viewport()->geometry().adjusted(24, 24, -24, -24));
    // An empty text hides the label even with no rows; raising it keeps it above the viewport.
    m_empty->setVisible(empty && !m_empty->text().isEmpty());
    if (m_empty->isVisible())
        m_empty->raise();
}

void BaseListView::activate(const QModelIndex& index)
{
    // A row the model reports without ItemIsEnabled, such as a LiveListModel row with Disabled
    // set, is ignored.
    if (index.isValid() && model() && (model()->flags(index) & Qt::ItemIsEnabled))
        Q_EMIT rowActivated(index.row());
}

void BaseListView::keyPressEvent(QKeyEvent* event)
{
    // Without a valid current index, Enter goes to QListView like any other key.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        activate(currentIndex());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void BaseListView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    // Any nonzero Action, -1 included, claims the release inside the button. A disabled button
    // swallows the tap, and since QListView never sees the release, no clicked and so no
    // rowActivated follows.
    if (index.isValid() && event->button() == Qt::LeftButton && index.data(ListRole::Action).toInt() != 0
        && m_delegate->actionRect(visualRect(index)).contains(at)) {
        event->accept();
        if (index.data(ListRole::Action).toInt() > 0 && (model()->flags(index) & Qt::ItemIsEnabled))
            Q_EMIT actionActivated(index.row());
        return;
    }
    QListView::mouseReleaseEvent(event);
}

void BaseListView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    // The viewport's geometry is final only after QListView has handled the resize, hence the base
    // call first.
    m_empty->setGeometry(viewport()->geometry().adjusted(24, 24, -24, -24));
}
