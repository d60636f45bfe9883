/*
 * Opens a page, or a navigator for a multi-step task, as a modal route that slides in from the
 * right over a half-transparent black barrier. pushSheet wraps the content in a SideSheetHost and
 * pushes it on the navigation context. The host places a rounded box at the right edge and places
 * it again on every resize. showRight puts the page under an app bar. showRightFlow builds a
 * Navigator and records it in Navigators::sideSheetNavigatorState, so later flow calls push onto
 * it instead of opening a second sheet; the record is cleared when that sheet's route completes.
 * The awaiting forms wait on the route through router::awaitResult.
 */
#include "base/src/widget/base_side_sheet.h"

#include "base/src/widget/base_app_bar.h"
#include "base/src/widget/base_theme.h"
#include "base/src/widget/rounded_box.h"

#include "base/src/navigation/dimensions.h"
#include "base/src/navigation/navigation_context.h"
#include "base/src/navigation/navigators.h"
#include "base/src/theme/app_colors.h"
#include "platform/router/navigator.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

// The transparent route page that places the sheet at the right edge: 400 wide with margins
// and rounded corners on a wide window, the whole window on a narrow one.
class SideSheetHost : public QWidget {
public:
    // The content is reparented into the rounded box by its layout, so the host owns the content
    // from here on.
    SideSheetHost(QWidget* content, QMargins wideMargins) : m_wideMargins(wideMargins)
    {
        setObjectName(QStringLiteral("sideSheetHost"));
        m_sheet = new RoundedBox([] { return AppColors::surface(); }, [] { return AppColors::outline(); }, 20,
                                 RoundedBox::all, this);
        m_sheet->setObjectName(QStringLiteral("sideSheet"));
        auto* column = new QVBoxLayout(m_sheet);
        // A 1-pixel inset on each side keeps the content inside the box's edge on a wide window;
        // place() overrides these margins on every call.
        column->setContentsMargins(1, 1, 1, 1);
        column->addWidget(content);
        // Placed once at construction so the sheet has a geometry before the first resize event
        // arrives.
        place();
    }

    QWidget* sheet() const { return m_sheet; }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    void place()
    {
        // Narrow or wide is decided by the top-level window's width, not by the host's own size.
        const bool narrow = Dimensions::isMobileWidth(window()->width());
        // The "narrow" dynamic property lets style rules keyed on it, such as the borderless sheet
        // rule, tell the two layouts apart.
        m_sheet->setProperty("narrow", narrow);
        if (narrow) {
            m_sheet->setRadius(0);
            m_sheet->setEdge(RoundedBox::none);
            m_sheet->layout()->setContentsMargins(0, 0, 0, 0);
            m_sheet->setGeometry(rect());
            return;
        }
        m_sheet->setRadius(20);
        m_sheet->setEdge(RoundedBox::all);
        m_sheet->layout()->setContentsMargins(1, 10, 1, 10);
        // For example, a 1200 × 800 host with 15-pixel margins gives an area from (15,15) to
        // (1184,784), so the area is 1170 wide and w is 400. The x position is 1184 + 1 − 400 =
        // 785, and the sheet covers x 785 to 1184, leaving 15 pixels free on the right. The + 1 is
        // needed because QRect::right() is left + width − 1.
        const QRect area = rect().marginsRemoved(m_wideMargins);
        const int w = qMin(400, area.width());
        m_sheet->setGeometry(area.right() + 1 - w, area.top(), w, area.height());
    }

    RoundedBox* m_sheet;
    QMargins m_wideMargins;
};

// Expects a navigation context; both callers return early when there is none. The label serves as
// both the barrier label and the route name.
router::RouteHandle pushSheet(QWidget* content, const QString& label, QMargins margins)
{
    router::Navigator* context = NavigationContext::context();
    auto* host = new SideSheetHost(content, margins);
    router::PageOptions options
        = router::PageOptions::modal(QColor(0, 0, 0, 128), true, router::Transition::slideFromRight, 300);
    options.barrierLabel = label;
    return context->push(router::Page(host, options, label));
}

// Gives the runtime class name from the meta-object, so a plain QWidget reports "QWidget" and only
// Q_OBJECT subclasses report their own name.
QString typeName(const QWidget* page)
{
    return QString::fromLatin1(page->metaObject()->className());
}

} // namespace

router::RouteHandle BaseSideSheet::showRight(QWidget* page, const std::optional<QString>& title)
{
    // With no navigator, nothing would ever own the page, so it is deleted here and an empty
    // handle is returned.
    if (!NavigationContext::context()) {
        delete page;
        return {};
    }
    const QString label = typeName(page);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("sideSheetPage"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    BaseAppBar::Options bar;
    bar.title = title.value_or(QString());
    bar.backgroundColor = [] { return AppColors::surface(); };
    bar.borderColor = [] { return QColor(Qt::transparent); };
    column->addWidget(new BaseAppBar(bar));
    // A stretch of 1 gives the page all of the height below the app bar.
    column->addWidget(page, 1);
    return pushSheet(content, label, QMargins(15, 15, 15, 15));
}

QCoro::Task<router::Value> BaseSideSheet::right(QWidget* page, const std::optional<QString>& title)
{
    co_return co_await router::awaitResult(showRight(page, title));
}

router::RouteHandle BaseSideSheet::showRightFlow(QWidget* page)
{
    // While a flow sheet is open, the page becomes the next route of that sheet's navigator and no
    // new sheet is opened.
    if (router::Navigator* flow = Navigators::sideSheetNavigatorState)
        return Navigators::pushRoute(page, flow);
    if (!NavigationContext::context()) {
        delete page;
        return {};
    }
    const QString label = typeName(page);
    auto* flow = new router::Navigator;
    flow->setObjectName(QStringLiteral("sideSheetNavigator"));
    router::PageOptions first;
    flow->push(router::Page(page, first, QStringLiteral("/")));
    // The navigator is recorded before the sheet is pushed, so a flow call made during the push
    // already finds it.
    Navigators::sideSheetNavigatorState = flow;
    router::RouteHandle route = pushSheet(flow, label, QMargins(10, 20, 10, 20));
    // The flow sheet exists until its route is closed, not until its widgets are gone.
    QObject::connect(route.get(), &router::RouteEntry::completed, flow, [flow] {
        if (Navigators::sideSheetNavigatorState == flow)
            Navigators::sideSheetNavigatorState = nullptr;
    });
    return route;
}

QCoro::Task<router::Value> BaseSideSheet::rightFlow(QWidget* page)
{
    co_return co_await router::awaitResult(showRightFlow(page));
}
