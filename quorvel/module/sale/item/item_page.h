#pragma once
// The order-line editor ("/item"): one line of the open order shaped before it goes into the
// cart (quantity, price, note, modifiers, staff, serial numbers). Nothing is stored here: the
// line reaches the open order through Orders::saveLine and leaves it through Orders::removeLine.
//
// Sections: 0 general, 1 modifier, 2 staff, 3 serial number; a section menu leads between them
// and back.

#include "quorvel/api/endpoint/outlet/outlet_item.h"
#include "quorvel/realm/schemas_item.h"
#include "quorvel/realm/schemas_master.h"
#include "quorvel/realm/schemas_order_detail.h"
#include "quorvel/realm/schemas_pricing.h"

#include "base/src/page/page.h"
#include "platform/router/page.h"

#include <QPointer>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

class ItemBloc;
class TextController;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

class ItemPage : public Page {
    Q_OBJECT
public:
    enum Section { general = 0, modifier = 1, staff = 2, serialNumber = 3 };

    ItemPage(Item item, api::ChannelItem channel, std::optional<qsizetype> line, QWidget* parent = nullptr);
    explicit ItemPage(const router::RouteState& state);
    ~ItemPage() override;

    // --- what the editor holds (read by tests and by its own widgets) ------------------------
    double quantity() const;
    double channelPrice() const;
    // The customer's price rules for the item, looked up anew.
    QList<Price> priceRules() const;
    double unitPrice() const;
    // The line amount (Orders::saveLine gets the same figure).
    double itemAmount() const;
    bool itemValid() const;
    bool modifierValid() const;
    double stockLeft() const { return m_stockLeft; }
    const QStringList& serialNumbers() const { return m_serialNumbers; }
    const QList<Staff>& staffList() const { return m_staff; }
    const Item& item() const { return m_item; }
    int currentSection() const { return m_section; }
    bool existingLine() const { return m_line.has_value(); }

    // --- what the cashier does --------------------------------------------------------------
    void changeQuantity(bool decrease);
    void setSection(int section);
    void toggleModifier(qint64 groupId, qint64 modifierId);
    void toggleStaff(int index);
    // Checks one typed serial number online and adds it; clears and refocuses the field.
    QCoro::Task<void> addSerialNumber(QString text);
    // The scanner's callback: the accepted number, or nothing for a duplicate or a refusal.
    QCoro::Task<std::optional<QString>> addScannedSerialNumber(QString text);
    QCoro::Task<void> removeSerialNumber(int index);
    QCoro::Task<void> save();
    QCoro::Task<void> remove();
    // Redraws what depends on the editor's values.
    void redraw();

protected:
    QWidget* buildDesktop() override;
    QWidget* buildMobile() override;

private:
    QWidget* build(bool narrow);
    QWidget* buildMenu(bool narrow);
    QWidget* buildGeneral();
    QWidget* buildModifierSection();
    QWidget* buildStaffSection();
    QWidget* buildSerialSection();
    QWidget* buildBottomBar();
    void fillPriceRules();
    void fillModifiers();
    void fillStaff();
    void fillSerialNumbers();
    void extract();
    void onBlocState();
    QCoro::Task<void> openScanner();

    ItemBloc& m_bloc;
    Item m_item;
    api::ChannelItem m_channel;
    std::optional<qsizetype> m_line;
    std::optional<OrderDetail> m_stored; // the line as it stood when the editor opened

    TextController* m_quantityText;
    TextController* m_customPriceText;
    TextController* m_noteText;
    TextController* m_serialText;
    double m_stockLeft = 0;
    bool m_customPriceOn = false;
    bool m_percentage = false;
    int m_section = general;
    QStringList m_serialNumbers;
    QList<Staff> m_staff;
    bool m_busy = false; // a save, a removal or a serial-number check is running

    // Widgets of the current build.
    QStackedWidget* m_stack = nullptr;
    QList<QAbstractButton*> m_menuButtons;
    QLabel* m_modifierBadge = nullptr;
    QLabel* m_stockValue = nullptr;
    QAbstractButton* m_customCheck = nullptr;
    QLineEdit* m_customInput = nullptr;
    QPushButton* m_percentButton = nullptr;
    QVBoxLayout* m_rulesBox = nullptr;
    QVBoxLayout* m_modifierBox = nullptr;
    QVBoxLayout* m_staffBox = nullptr;
    QVBoxLayout* m_serialBox = nullptr;
    QLineEdit* m_serialInput = nullptr;
    QLineEdit* m_quantityInput = nullptr;
    QPushButton* m_saveButton = nullptr;
};
