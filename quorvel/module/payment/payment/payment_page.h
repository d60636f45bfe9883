#pragma once
// The payment screen: closes one order with a single payment of the chosen type, or with several
// payments added one at a time (split payment). It prices a detached working copy of the order
// with the payment type, the validated coupons, the redeemed loyalty points and the applied
// promotions, shows the amount due on its pay button, and closes the working copy by the road
// the payment type asks for: locally through the order engine, through a QRIS code, on the card
// terminal or online from the customer's deposit. The route's order is never changed.

#include "quorvel/api/endpoint/pay_with_qris/pay_with_qris_response.h"
#include "quorvel/api/endpoint/validate_coupon/validate_coupon_response.h"
#include "quorvel/realm/loyalty_program_dao.h"
#include "quorvel/realm/schemas_master.h"
#include "quorvel/realm/schemas_order.h"
#include "quorvel/realm/schemas_promotion.h"

#include "platform/router/page.h"

#include <QWidget>

#include <qcorotask.h>

#include <functional>
#include <optional>

class PaymentBloc;
struct StoreResult;
class QBoxLayout;
class QLineEdit;
class QPushButton;
class QLabel;

class PaymentPage : public QWidget {
    Q_OBJECT
public:
    enum Section { general = 0, receipt = 1, promotion = 2, coupon = 3, loyaltyPoint = 4 };

    explicit PaymentPage(const router::RouteState& state = {}, QWidget* parent = nullptr);
    ~PaymentPage() override;

    // --- state, for the sections and for tests ---------------------------------------------
    const Order& after() const { return m_after; }
    bool split() const { return !m_paymentType.has_value(); }
    std::optional<double> enteredAmount() const { return m_entered; }
    void setEnteredAmount(std::optional<double> amount);
    const std::optional<QString>& reference() const { return m_reference; }
    void setReference(std::optional<QString> reference);
    double pointBalance() const { return m_pointBalance; }
    QList<LoyaltyPoint>& loyaltyPoints() { return m_loyaltyPoints; }
    const QList<api::ValidateCouponResponse>& coupons() const { return m_coupons; }
    QList<Promotion>& promotions() { return m_promotions; }
    QList<Promotion> appliedPromotions() const;
    qint64 pointUsed() const;
    int section() const { return m_section; }
    void setSection(int section);

    // Rebuilds the working copy from the route's order and prices it.
    void recalculate();
    bool valid() const;
    bool promotionValid() const;
    // The index of the free line of this buy-get promotion whose serialized item lacks serial
    // numbers; -1 when there is none.
    int freeLineWithoutSerials(const Promotion& promotion) const;
    // The serial-number sheet for a line of the working copy.
    QCoro::Task<> openSerialNumbers(int line);
    // Appends digits to the entered amount ("5", "00", "000").
    void append(const QString& digits);
    void backspace();
    // A split part was added or removed: re-prices what the working copy holds.
    void repriceInPlace();
    void removePayment(int index);
    void removeCoupon(int index);
    // A delete button that asks first and then drops entry `index` with `remove`.
    QPushButton* deleteButton(const QString& name, int index, void (PaymentPage::*remove)(int));
    void changeUses(int option, int delta);
    void setPromotionApplied(int index, bool applied);

    // What the pay button does (the question first, where one is asked).
    QCoro::Task<> pressPay();
    // The pay dispatch, without the question.
    QCoro::Task<> pay();
    bool paying() const { return m_paying; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void redraw();
    void followWindowWidth();
    QWidget* menu(bool vertical);
    QWidget* body();
    QWidget* singlePayment();
    QWidget* splitPayment();
    QWidget* receiptSection();
    QWidget* promotionSection();
    QWidget* couponSection();
    QWidget* loyaltySection();
    QWidget* promotionNotice();
    void updateEntry();
    void updatePayButton();
    void onState();
    QCoro::Task<> save();
    // Stores a copy of the order through `pay` while holding it against a second payment; a
    // failed store keeps the page and says so, a stored one leaves for the success screen.
    QCoro::Task<> storeAndFinish(std::function<QCoro::Task<StoreResult>(Order&)> pay);
    QCoro::Task<> payWithCardTerminal();
    QCoro::Task<> payFromDeposit();
    QCoro::Task<> showQris(Order order, double amount, PaymentType type, api::PayWithQrisResponse response);
    QCoro::Task<> addSplitPayment();
    void finish(const Order& paid);

    PaymentBloc& m_bloc;
    Order m_order;
    std::optional<PaymentType> m_paymentType;
    Order m_after;
    QList<PaymentType> m_paymentTypes;
    std::optional<double> m_entered;
    std::optional<QString> m_reference;
    double m_pointBalance = 0;
    QList<api::ValidateCouponResponse> m_coupons;
    QList<LoyaltyPoint> m_loyaltyPoints;
    QList<Promotion> m_promotions;
    bool m_noticeShown = true;
    int m_section = general;
    bool m_paying = false;
    bool m_awaitingQris = false;
    bool m_narrow = false;

    QBoxLayout* m_root = nullptr;
    QWidget* m_menu = nullptr;
    QWidget* m_panel = nullptr;
    QBoxLayout* m_panelLayout = nullptr;
    QWidget* m_section0 = nullptr; // the section shown
    QPushButton* m_payButton = nullptr;
    // The single-payment entry, kept across redraws so typing keeps its focus.
    QLineEdit* m_amountField = nullptr;
    QWidget* m_referenceBox = nullptr;
    QLineEdit* m_couponField = nullptr;
};
