#include "quorvel/module/shell/guidance/guidance_config.h"

#include "base/src/theme/app_colors.h"
#include "platform/bloc/clock.h"
#include "platform/i18n/translator.h"
#include "quorvel/helper/preference/preferences.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>

#include <map>

namespace {

struct StepInfo {
    Guidance step;
    const char* id;
};

// Ids are translation keys too; the tables hold every one of them.
const StepInfo kSteps[] = {
    {Guidance::mainSale, "guidance_main_sale"},
    {Guidance::mainOrder, "guidance_main_order"},
    {Guidance::mainCashRecapitulation, "guidance_main_cash_recapitulation"},
    {Guidance::mainCustomer, "guidance_main_customer"},
    {Guidance::saleCustomer, "guidance_sale_customer"},
    {Guidance::saleStaff, "guidance_sale_staff"},
    {Guidance::saleFacility, "guidance_sale_facility"},
    {Guidance::saleChannel, "guidance_sale_channel"},
    {Guidance::saleFilterCategory, "guidance_sale_filter_category"},
    {Guidance::saleAllCategory, "guidance_sale_all_category"},
    {Guidance::saleFavourite, "guidance_sale_favourite"},
    {Guidance::saleScanItem, "guidance_sale_scan_item"},
    {Guidance::itemModifier, "guidance_item_modifier"},
    {Guidance::itemStaff, "guidance_item_staff"},
    {Guidance::itemSerialNumber, "guidance_item_serial_number"},
    {Guidance::orderDetailSave, "guidance_order_detail_save"},
    {Guidance::orderDetailPayment, "guidance_order_detail_payment"},
    {Guidance::paymentPromotion, "guidance_payment_promotion"},
    {Guidance::paymentCoupon, "guidance_payment_coupon"},
    {Guidance::paymentLoyalty, "guidance_payment_loyalty"},
};

// Tried in this order when a skip marks a whole screen's steps.
const char* const kGroups[] = {"main", "sale", "item", "order_detail", "payment"};

constexpr int kHighlightRadius = 8;
constexpr qint64 kFirstStepDelayMs = 500;

struct Registry {
    QList<std::shared_ptr<GuidanceKey>> keys;
    std::map<Guidance, FloatingActionWidget> floating;
    std::unique_ptr<GuidanceTour> tour;
    // Starts waiting for their frame: a reset cancels them, so that none starts a tour over
    // screens built after it.
    QList<bloc::TimerHandle> pendingStarts;
    bool initialised = false;
};

Registry& registry()
{
    static Registry r;
    return r;
}

QStringList shownIds()
{
    return Preferences::getStrings().value_or(QStringList{});
}

// Dims the window except the step's control and carries the tooltip and the skip button.
class GuidanceOverlay : public QWidget {
public:
    GuidanceOverlay(QWidget* window, Guidance step, GuidanceTour* tour) : QWidget(window), m_step(step), m_tour(tour)
    {
        setObjectName(QStringLiteral("guidance_overlay"));
        setAttribute(Qt::WA_NoSystemBackground);
        m_tooltip = new QLabel(GuidanceInfo::label(step), this);
        m_tooltip->setTextFormat(Qt::PlainText);
        m_tooltip->setObjectName(QStringLiteral("guidance_tooltip"));
        m_tooltip->setWordWrap(true);
        m_tooltip->setMaximumWidth(320);
        m_tooltip->setMargin(12);
        // The outline keeps the bubble's edge visible where the surface is as dark as the dimming.
        m_tooltip->setStyleSheet(
            QStringLiteral("QLabel{background:%1;color:%2;border:1px solid %3;border-radius:8px;}")
                .arg(AppColors::surface().name(), AppColors::onSurface().name(), AppColors::outline().name()));

        m_skip = new QPushButton(i18n::tr("skip"), this);
        m_skip->setObjectName(QStringLiteral("guidance_skip"));
        m_skip->setCursor(Qt::PointingHandCursor);
        m_skip->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:5px;"
                                             "padding:10px 18px;font-weight:600;}")
                                  .arg(AppColors::error().name(), AppColors::onError().name()));
        m_floating = Guidances::floatingActionOf(step).value_or(FloatingActionWidget{});
        connect(m_skip, &QPushButton::clicked, tour, [tour] { tour->dismiss(); });
        window->installEventFilter(this);
        relayout();
        show();
        raise();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
            relayout();
            // A page that rebuilds for the new width lays out its new controls afterwards.
            QTimer::singleShot(0, this, [this] { relayout(); });
        }
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath dim;
        dim.addRect(rect());
        QPainterPath hole;
        hole.addRoundedRect(targetRect(), kHighlightRadius, kHighlightRadius);
        p.fillPath(dim.subtracted(hole), QColor(0, 0, 0, 160));
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        event->accept();
        // The tour may delete this overlay; leave the event first.
        QMetaObject::invokeMethod(
            m_tour, [tour = m_tour] { tour->complete(); }, Qt::QueuedConnection);
    }

private:
    // The control that stands for the step now: a page rebuilt for another width replaces it.
    QRect targetRect() const
    {
        QWidget* target = GuidanceInfo::key(m_step).target();
        if (!target || target->window() != parentWidget()->window())
            return {};
        const QPoint topLeft = target->mapTo(parentWidget(), QPoint(0, 0));
        return QRect(topLeft, target->size()).adjusted(-4, -4, 4, 4);
    }

    void relayout()
    {
        // A relayout queued just before the tour took this overlay down finds it without a window.
        QWidget* window = parentWidget();
        if (!window)
            return;
        setGeometry(window->rect());
        m_skip->adjustSize();
        m_skip->move(m_floating.left, height() - m_floating.bottom - m_skip->height());
        // A wrapping label's adjustSize() keeps the height of a wider line and cuts the last one:
        // its height is asked for the width it gets.
        const int widest = qMin(m_tooltip->maximumWidth(), qMax(40, width() - 20));
        const int natural = m_tooltip->fontMetrics().horizontalAdvance(m_tooltip->text()) + 2 * m_tooltip->margin() + 2;
        const int tipWidth = qMin(widest, natural);
        m_tooltip->resize(tipWidth, m_tooltip->heightForWidth(tipWidth));
        const QRect t = targetRect();
        QPoint at(t.left(), t.bottom() + 10);
        if (at.y() + m_tooltip->height() > height())
            at.setY(t.top() - 10 - m_tooltip->height());
        if (at.x() + m_tooltip->width() > width())
            at.setX(width() - m_tooltip->width() - 10);
        if (t.right() + 10 + m_tooltip->width() <= width() && t.height() > height() / 2)
            at = QPoint(t.right() + 10, t.top());
        m_tooltip->move(qMax(10, at.x()), qMax(10, at.y()));
        update();
    }

    Guidance m_step;
    GuidanceTour* m_tour;
    QLabel* m_tooltip;
    QPushButton* m_skip;
    FloatingActionWidget m_floating;
};

} // namespace

// ---- GuidanceInfo ----

const QList<Guidance>& GuidanceInfo::values()
{
    static const QList<Guidance> all = [] {
        QList<Guidance> list;
        for (const StepInfo& s : kSteps)
            list.append(s.step);
        return list;
    }();
    return all;
}

QString GuidanceInfo::id(Guidance step)
{
    return QString::fromLatin1(kSteps[static_cast<int>(step)].id);
}

QString GuidanceInfo::label(Guidance step)
{
    return i18n::Translator::instance().translate(id(step));
}

GuidanceKey& GuidanceInfo::key(Guidance step)
{
    const QString wanted = id(step);
    auto& keys = registry().keys;
    for (const auto& k : keys) {
        if (k->id() == wanted)
            return *k;
    }
    keys.append(std::make_shared<GuidanceKey>(wanted));
    return *keys.last();
}

std::optional<Guidance> GuidanceInfo::fromId(const QString& id)
{
    for (const StepInfo& s : kSteps) {
        if (id == QLatin1String(s.id))
            return s.step;
    }
    return std::nullopt;
}

// ---- GuidanceTour ----

GuidanceTour::GuidanceTour(QObject* parent) : QObject(parent) {}

GuidanceTour::~GuidanceTour()
{
    if (m_cancelPending)
        m_cancelPending();
    removeOverlay();
}

std::optional<Guidance> GuidanceTour::currentStep() const
{
    if (m_index < 0 || m_index >= m_steps.size())
        return std::nullopt;
    return m_steps[m_index];
}

void GuidanceTour::start(const QList<Guidance>& steps, qint64 delayMs)
{
    stop();
    if (steps.isEmpty())
        return;
    m_steps = steps;
    bloc::TimerHandle handle = bloc::Clock::instance().singleShot(delayMs, [this] {
        m_cancelPending = nullptr;
        showAt(0);
    });
    m_cancelPending = [handle]() mutable { handle.cancel(); };
}

void GuidanceTour::complete()
{
    const std::optional<Guidance> step = currentStep();
    if (!step)
        return;
    Guidances::onComplete(*step);
    showAt(m_index + 1);
}

void GuidanceTour::dismiss()
{
    const std::optional<Guidance> step = currentStep();
    if (!step)
        return;
    Guidances::onDismiss(*step);
    stop();
}

void GuidanceTour::stop()
{
    if (m_cancelPending) {
        m_cancelPending();
        m_cancelPending = nullptr;
    }
    const bool wasRunning = isRunning();
    m_index = -1;
    m_steps.clear();
    removeOverlay();
    if (wasRunning)
        emit stepChanged();
}

void GuidanceTour::showAt(int index)
{
    removeOverlay();
    // A step whose control is not on screen has nothing to point at: pass over it unrecorded,
    // so it shows the next time its screen has it.
    while (index < m_steps.size()) {
        QWidget* target = GuidanceInfo::key(m_steps[index]).target();
        if (target && target->isVisible())
            break;
        ++index;
    }
    if (index >= m_steps.size()) {
        m_index = -1;
        m_steps.clear();
        emit stepChanged();
        return;
    }
    m_index = index;
    QWidget* target = GuidanceInfo::key(m_steps[index]).target();
    m_overlay = new GuidanceOverlay(target->window(), m_steps[index], this);
    emit stepChanged();
}

void GuidanceTour::removeOverlay()
{
    if (m_overlay) {
        if (QWidget* window = m_overlay->parentWidget())
            window->removeEventFilter(m_overlay);
        m_overlay->hide();
        m_overlay->setParent(nullptr);
        m_overlay->deleteLater();
    }
    m_overlay = nullptr;
}

// ---- Guidances ----

void Guidances::init()
{
    Registry& r = registry();
    if (r.initialised)
        return;
    r.initialised = true;
    tour();
}

QWidget* Guidances::get(QWidget* target, Guidance step, std::optional<FloatingActionWidget> floatingActionWidget)
{
    GuidanceInfo::key(step).setTarget(target);
    if (floatingActionWidget)
        registry().floating[step] = *floatingActionWidget;
    else
        registry().floating.erase(step);
    return target;
}

void Guidances::startShowCase(const QList<Guidance>& steps)
{
    const QStringList shown = shownIds();
    QList<bloc::TimerHandle>& starts = registry().pendingStarts;
    starts.removeIf([](const bloc::TimerHandle& start) { return !start.isActive(); });
    // Wait for the frame that puts the screen's controls in place, then filter and start.
    starts << bloc::Clock::instance().singleShot(0, [steps, shown] {
        QList<Guidance> pending;
        for (Guidance step : steps) {
            if (!shown.contains(GuidanceInfo::id(step)))
                pending.append(step);
        }
        if (pending.isEmpty())
            return;
        tour().start(pending, kFirstStepDelayMs);
    });
}

const QList<std::shared_ptr<GuidanceKey>>& Guidances::keys()
{
    return registry().keys;
}

GuidanceTour& Guidances::tour()
{
    Registry& r = registry();
    if (!r.tour)
        r.tour = std::make_unique<GuidanceTour>();
    return *r.tour;
}

std::optional<FloatingActionWidget> Guidances::floatingActionOf(Guidance step)
{
    const auto& floating = registry().floating;
    const auto it = floating.find(step);
    if (it == floating.end())
        return std::nullopt;
    return it->second;
}

void Guidances::onComplete(Guidance step)
{
    QStringList list = shownIds();
    const QString id = GuidanceInfo::id(step);
    if (!list.contains(id))
        list.append(id);
    Preferences::setStrings(list);
}

void Guidances::onDismiss(Guidance step)
{
    QStringList list = shownIds();
    const QString id = GuidanceInfo::id(step);
    for (const char* group : kGroups) {
        const QString prefix = QStringLiteral("guidance_") + QLatin1String(group);
        if (!id.startsWith(prefix))
            continue;
        for (Guidance other : GuidanceInfo::values()) {
            const QString otherId = GuidanceInfo::id(other);
            if (otherId.startsWith(prefix) && !list.contains(otherId))
                list.append(otherId);
        }
        break;
    }
    Preferences::setStrings(list);
}

void Guidances::reset()
{
    Registry& r = registry();
    for (bloc::TimerHandle& start : r.pendingStarts)
        start.cancel();
    r.pendingStarts.clear();
    r.tour.reset();
    r.keys.clear();
    r.floating.clear();
    r.initialised = false;
}
