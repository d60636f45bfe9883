#pragma once
// The first-use tour of the main screens. Each screen wraps the controls it explains with
// Guidances::get and starts its own steps with Guidances::startShowCase; a step the user has
// completed, or skipped with the rest of its screen's steps, is remembered under the preference
// SHOWED_GUIDANCES and never shown again on this installation.
//
//     layout->addWidget(Guidances::get(saleButton, Guidance::mainSale));
//     Guidances::startShowCase({Guidance::mainSale, Guidance::mainOrder});
//
// The overlay dims the window except the step's control, shows the step's text beside it and
// a skip button at the lower left; a click anywhere completes the step.

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

enum class Guidance {
    mainSale,
    mainOrder,
    mainCashRecapitulation,
    mainCustomer,
    saleCustomer,
    saleStaff,
    saleFacility,
    saleChannel,
    saleFilterCategory,
    saleAllCategory,
    saleFavourite,
    saleScanItem,
    itemModifier,
    itemStaff,
    itemSerialNumber,
    orderDetailSave,
    orderDetailPayment,
    paymentPromotion,
    paymentCoupon,
    paymentLoyalty,
};

// One step's handle for the life of the process: its id and the control currently standing as
// its target (none while that control is not on screen).
class GuidanceKey {
public:
    explicit GuidanceKey(QString id) : m_id(std::move(id)) {}
    const QString& id() const { return m_id; }
    QWidget* target() const { return m_target.data(); }
    void setTarget(QWidget* target) { m_target = target; }

private:
    QString m_id;
    QPointer<QWidget> m_target;
};

// Where the skip button stands while a step is shown, from the window's lower left corner.
struct FloatingActionWidget {
    int left = 15;
    int bottom = 15;
};

struct GuidanceInfo {
    // All steps in their fixed order.
    static const QList<Guidance>& values();
    // "guidance_" + group + step name; also the translation key of the step's text.
    static QString id(Guidance step);
    // The translated text of the step.
    static QString label(Guidance step);
    // The step's key, created at its first request.
    static GuidanceKey& key(Guidance step);
    static std::optional<Guidance> fromId(const QString& id);
};

// The running tour: which step is shown and what the user does with it. The overlay widget
// calls complete() and dismiss(); tests call them directly.
class GuidanceTour : public QObject {
    Q_OBJECT
public:
    explicit GuidanceTour(QObject* parent = nullptr);
    ~GuidanceTour() override;

    bool isRunning() const { return m_index >= 0; }
    // The step being shown, when the tour runs.
    std::optional<Guidance> currentStep() const;
    // Steps of the current run, in order.
    const QList<Guidance>& steps() const { return m_steps; }

    // Starts over the given steps (ends a running tour first); the first step shows after
    // delayMs.
    void start(const QList<Guidance>& steps, qint64 delayMs);
    // The user completed the step shown: it is recorded and the next one shows.
    void complete();
    // The user pressed skip: every step of the shown step's screen is recorded and the tour ends.
    void dismiss();
    // Ends the tour without recording anything.
    void stop();

signals:
    void stepChanged();

private:
    void showAt(int index);
    void removeOverlay();

    QList<Guidance> m_steps;
    int m_index = -1;
    std::function<void()> m_cancelPending;
    QPointer<QWidget> m_overlay;
};

class Guidances {
public:
    // Registers the tour; called once when the root view is created (repeat calls do nothing).
    static void init();
    // Makes `target` the control of `step` and answers it for the caller's layout.
    // `floatingActionWidget` moves the skip button while this step is shown.
    static QWidget* get(QWidget* target, Guidance step,
                        std::optional<FloatingActionWidget> floatingActionWidget = std::nullopt);
    // Shows, after the next frame and a further 500 ms, the given steps not yet done.
    static void startShowCase(const QList<Guidance>& steps);

    // The keys created so far, in creation order.
    static const QList<std::shared_ptr<GuidanceKey>>& keys();
    static GuidanceTour& tour();
    static std::optional<FloatingActionWidget> floatingActionOf(Guidance step);

    // Bookkeeping: record a completed step / every step of the dismissed step's screen.
    static void onComplete(Guidance step);
    static void onDismiss(Guidance step);

    // Tests: forget the tour, the keys and the per-step skip-button places, and cancel the starts
    // still waiting for their frame.
    static void reset();
};
