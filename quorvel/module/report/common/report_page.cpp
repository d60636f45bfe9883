/*
 * Builds the shared report frame: a header band and a body, wrapped in a card on wide windows and
 * shown bare on narrow ones. The frame holds the period, redraws on colour changes and new
 * periods, and fits table columns to the available width. Subclasses supply the title, the
 * information text, extra actions and the body through virtual methods. These are called again on
 * every rebuild, so each widget they return is made anew.
 */
#include "quorvel/module/report/common/report_page.h"

#include "quorvel/constant/route_paths.h"

#include "base/src/theme/app_colors.h"
#include "base/src/util/jiffy.h"
#include "base/src/widget/base_icons.h"
#include "base/src/widget/base_sheets.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/css_color.h"
#include "base/src/widget/rounded_box.h"
#include "platform/i18n/translator.h"
#include "platform/router/router.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Creates a 40×40 icon-only button in the kit's icon style. size sets both the drawn icon and its
// icon size.
QPushButton* iconButtonReport(const QString& name, const QString& icon, const QColor& color, int size = 22)
{
    auto* button = new QPushButton;
    button->setObjectName(name);
    button->setProperty("kit", QStringLiteral("icon"));
    button->setFixedSize(40, 40);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(BaseIcons::namedIcon(icon, color, size));
    button->setIconSize(QSize(size, size));
    return button;
}

// Spreads a report table's columns over the width it is given: each column at least as wide as
// its heading and its cells in view, the width left over shared out evenly, so that a report of
// four columns does not leave its last figure stranded at the far edge. Wider than the view, the
// columns keep their natural widths and the table scrolls sideways.
class ColumnFitter : public QObject {
public:
    explicit ColumnFitter(QTableView* view) : QObject(view), m_view(view)
    {
        QHeaderView* header = view->horizontalHeader();
        // With fixed sections and no stretched last section, fit() alone decides every column
        // width and Qt does not resize them afterwards.
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::Fixed);
        // A resize is caught on the viewport because its width is what fit() shares out.
        view->viewport()->installEventFilter(this);
        QAbstractItemModel* model = view->model();
        // Any change to the rows can change the natural widths, so each of these model signals
        // refits the columns.
        connect(model, &QAbstractItemModel::modelReset, this, &ColumnFitter::fit);
        connect(model, &QAbstractItemModel::layoutChanged, this, &ColumnFitter::fit);
        connect(model, &QAbstractItemModel::rowsInserted, this, &ColumnFitter::fit);
        connect(model, &QAbstractItemModel::dataChanged, this, &ColumnFitter::fit);
    }

    void fit()
    {
        QHeaderView* header = m_view->horizontalHeader();
        const int columns = header->count();
        // A model without columns leaves the header untouched, and this also avoids dividing by
        // zero below.
        if (columns == 0)
            return;
        QList<int> natural;
        int total = 0;
        for (int c = 0; c < columns; ++c) {
            // The natural width is the larger of the heading's hint and the cells' hint, plus 8
            // pixels of breathing room.
            const int w = std::max(header->sectionSizeHint(c),
                                   static_cast<const QAbstractItemView*>(m_view)->sizeHintForColumn(c))
                + 8;
            natural << w;
            total += w;
        }
        // When the columns are wider than the viewport, extra is 0, the columns keep their natural
        // widths, and the table scrolls sideways.
        const int extra = std::max(0, m_view->viewport()->width() - total);
        for (int c = 0; c < columns; ++c)
            header->resizeSection(c, natural[c] + extra / columns + (c == columns - 1 ? extra % columns : 0));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            fit();
        // The event is passed on, never consumed, so the viewport still handles its own resize.
        return QObject::eventFilter(watched, event);
    }

private:
    QTableView* m_view;
};

} // namespace

ReportPage::ReportPage(const QString& objectName, const QDate& start, const QDate& end, QWidget* parent)
    : Page(parent), m_start(start), m_end(end)
{
    setObjectName(objectName);
    setProperty("kit", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    // Switching between light and dark rebuilds the whole page, so every colour is read again from
    // AppColors.
    connect(&BaseTheme::instance(), &BaseTheme::changed, this, [this] { rebuild(); });
}

QString ReportPage::periodText(const QDate& start, const QDate& end)
{
    // "d MMM 'yy" with its apostrophe printed as such, in the locale "id" as every other date
    // of the reports and the order list's period.
    const QString pattern = QStringLiteral("d MMM ''yy");
    const QString locale = QStringLiteral("id");
    return Jiffy(start.startOfDay()).format(pattern, locale) + QStringLiteral(" - ")
        + Jiffy(end.startOfDay()).format(pattern, locale);
}

void ReportPage::setRange(const QDate& start, const QDate& end)
{
    // An invalid date on either end leaves the period untouched, with no notification and no
    // redraw.
    if (!start.isValid() || !end.isValid())
        return;
    m_start = start;
    m_end = end;
    // The report hears about the new period before the redraw, so a report that reloads from the
    // server can first show its loading state.
    rangeChanged();
    rebuild();
}

void ReportPage::chooseRange()
{
    // The range sheet can outlive the page, so the callback only sets the range while the page
    // still exists.
    QPointer<ReportPage> self(this);
    BaseSheets::showDateRange(
        Jiffy(m_start.startOfDay()),
        [self](const Jiffy& start, const Jiffy& end) {
            if (self)
                self->setRange(start.dateTime().date(), end.dateTime().date());
        },
        Jiffy(m_end.startOfDay()));
}

QWidget* ReportPage::header()
{
    auto* band = new RoundedBox([] { return AppColors::surfaceContainerLowest(); }, [] { return AppColors::outline(); },
                                0, RoundedBox::bottom);
    band->setObjectName(QStringLiteral("reportHeader"));
    band->setFixedHeight(72);
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(6);
    // A way back while the router can pop. A narrow window's full page reached with nothing below
    // it (a width change, a direct link) leads home instead, so that no one is stuck on it.
    if (router::Router::canPopFrom(this) || isMobileLayout()) {
        QPushButton* back
            = iconButtonReport(QStringLiteral("back"), QStringLiteral("turn_left"), AppColors::onSurface(), 26);
        back->setToolTip(i18n::tr("back"));
        connect(back, &QPushButton::clicked, this, [this] {
            // Whether the router can pop is checked again on click, since the stack may have
            // changed since the header was built.
            if (router::Router::canPopFrom(this))
                router::Router::popFrom(this);
            else if (auto* r = router::Router::of(this))
                r->go(routes::shell::home);
        });
        row->addWidget(back);
    }
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(4);
    QLabel* titleLabel = BaseTheme::label(title(), 18, 700);
    titleLabel->setObjectName(QStringLiteral("title"));
    titleLabel->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(cssColor(AppColors::onSurface())));
    titleRow->addWidget(titleLabel);
    // information() is asked at every redraw, so its text can follow the current data.
    if (const std::optional<QString> info = information()) {
        // A tooltip that a tap opens too: a touch screen has no hover.
        QPushButton* icon
            = iconButtonReport(QStringLiteral("information"), QStringLiteral("info"), AppColors::warning(), 18);
        icon->setFixedSize(28, 28);
        icon->setToolTip(*info);
        connect(icon, &QPushButton::clicked, icon,
                [icon] { QToolTip::showText(icon->mapToGlobal(QPoint(0, icon->height())), icon->toolTip(), icon); });
        titleRow->addWidget(icon);
    }
    titleRow->addStretch(1);
    titles->addLayout(titleRow);
    QLabel* period = BaseTheme::label(periodText(m_start, m_end), 12);
    period->setObjectName(QStringLiteral("period"));
    period->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(cssColor(AppColors::onSurfaceVariant())));
    titles->addWidget(period);
    // The titles column takes the spare width, which pushes the date-range button and the report's
    // actions to the end of the row.
    row->addLayout(titles, 1);
    QPushButton* range
        = iconButtonReport(QStringLiteral("dateRange"), QStringLiteral("date_range"), AppColors::onSurface());
    range->setToolTip(i18n::tr("date"));
    connect(range, &QPushButton::clicked, this, &ReportPage::chooseRange);
    row->addWidget(range);
    for (QWidget* action : actions())
        row->addWidget(action);
    return band;
}

QWidget* ReportPage::build(bool mobile)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("reportContent"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header());
    QWidget* body = buildBody(mobile);
    // The body keeps the object name the report gave it, and gets "reportBody" only when it has
    // none.
    body->setObjectName(body->objectName().isEmpty() ? QStringLiteral("reportBody") : body->objectName());
    column->addWidget(body, 1);
    return page;
}

QWidget* ReportPage::buildDesktop()
{
    // On a wide window the content sits in the catalogue's framed card; a narrow window shows it
    // as is.
    return catalogue::framed(build(false), QStringLiteral("reportFrame"));
}

QWidget* ReportPage::buildMobile()
{
    return build(true);
}

QTableView* ReportPage::table(QAbstractItemModel* rows, const QStringList& keys, int firstRole, int rightAlignedFrom)
{
    QList<RoleColumnsModel::Column> columns = catalogue::columnsOf(keys, firstRole);
    // The loop bounds keep the index in range: a negative rightAlignedFrom aligns no column, and 2
    // with four columns aligns columns 2 and 3.
    for (int i = rightAlignedFrom; i >= 0 && i < columns.size(); ++i)
        columns[i].alignment = Qt::AlignRight | Qt::AlignVCenter;
    QTableView* view = catalogue::table(rows, columns);
    view->setObjectName(QStringLiteral("reportTable"));
    // The fitter is parented to the view, so it lives and dies with the table.
    auto* fitter = new ColumnFitter(view);
    // The model is already set and no signal fires for it, so the first fit is done here by hand.
    fitter->fit();
    return view;
}
