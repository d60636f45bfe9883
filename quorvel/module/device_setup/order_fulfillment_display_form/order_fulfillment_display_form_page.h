#pragma once
// The kitchen-display form: adds a display (no id) or edits a stored one. It works on a detached
// copy of the record; every control writes into the copy at once and only SAVE stores it. The
// display link (quorvel/peripheral/order_fulfillment_displays.h) connects to a stored display by
// itself; CHECK and TEST use connections of their own and leave the link alone.

#include "quorvel/realm/item_dao.h"
#include "quorvel/realm/schemas_device.h"

#include "base/src/page/page.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class OrderFulfillmentDisplayFormBloc;
class QPushButton;
class RequestView;
class SaveFlow;
class TextController;

class OrderFulfillmentDisplayFormPage : public Page {
    Q_OBJECT
public:
    explicit OrderFulfillmentDisplayFormPage(std::optional<QString> displayId = std::nullopt,
                                             QWidget* parent = nullptr);
    ~OrderFulfillmentDisplayFormPage() override;

    // The form's copy; none when the id names no stored display.
    const std::optional<OrderFulfillmentDisplay>& display() const { return m_display; }
    bool isNew() const { return !m_displayId.has_value(); }
    // The catalogue's categories as the form read them when it opened.
    const QList<Category>& categories() const { return m_categories; }

    // A display may be saved and tested once it has a name, an address and a category. Text is
    // taken as typed: a name of blanks counts.
    static bool isValid(const OrderFulfillmentDisplay& display);
    bool valid() const { return m_display && isValid(*m_display); }
    bool testing() const { return m_testing; }

    // What SAVE, TEST, CHECK and the title bar's delete do.
    void save();
    void test();
    void checkConnection();
    void remove();

signals:
    // A test has ended: `sent` when the display confirmed and the sample order went out.
    void testEnded(bool sent);

protected:
    QWidget* buildDesktop() override;

private:
    QWidget* buildForm();
    QWidget* buildCategories();
    void setCategories(QList<qint64> chosen);
    // Re-evaluates what depends on the copy without rebuilding the typed-in fields.
    void refreshControls();
    QCoro::Task<> confirmAndRemove();
    QCoro::Task<> chooseNetworkHost();
    QCoro::Task<> showTestFailure(QString message);
    void onState();

    std::optional<QString> m_displayId;
    OrderFulfillmentDisplayFormBloc& m_bloc;
    RequestView* m_request;
    SaveFlow* m_save;
    std::optional<OrderFulfillmentDisplay> m_display;
    QList<Category> m_categories;
    TextController* m_name;
    TextController* m_address;

    QPointer<QPushButton> m_saveButton;
    QPointer<QPushButton> m_testButton;
    QPointer<QPushButton> m_checkButton;
    bool m_testing = false;
};
