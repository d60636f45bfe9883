#pragma once
// The customer form: edits a stored customer (by id) or makes a new one. As a side sheet it
// always takes its narrow layout. After a successful save it closes answering true.
//
// The form works on a detached copy: gender, birth date and dial code reach the copy at once,
// the text fields only on a confirmed save. Saving stores the form's fields over the stored
// customer (what the upload or a download stored meanwhile stays) with its upload entry.

#include "quorvel/constant/dial_code.h"
#include "quorvel/realm/schemas_master.h"

#include "base/src/page/page.h"

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class BaseForm;
class BaseScaffold;
class CustomerFormBloc;
class QLabel;
class RequestView;
class SaveFlow;
class TextController;

class CustomerFormPage : public Page {
    Q_OBJECT
public:
    explicit CustomerFormPage(std::optional<QString> customerId = std::nullopt, bool sideSheet = false,
                              QWidget* parent = nullptr);
    ~CustomerFormPage() override;

    const std::optional<QString>& customerId() const { return m_customerId; }
    bool isSideSheet() const { return m_sideSheet; }

    // The form's copy of the customer; none when the id names no stored customer.
    const std::optional<Customer>& customer() const { return m_customer; }
    DialCode dialCode() const { return m_dialCode; }
    double point() const { return m_point; }
    double deposit() const { return m_deposit; }

    // What the "save" button does: checks every field, asks for confirmation and stores the
    // customer. A press while a save is under way, or after the customer was saved, does nothing.
    void save();

protected:
    QWidget* buildDesktop() override;
    QWidget* buildMobile() override;

private:
    QWidget* build(bool framed);
    QWidget* buildForm();
    QWidget* buildMembershipCard();
    QWidget* buildMenu();
    void onState();
    void writeFields();
    std::optional<QString> nikCheck(const std::optional<QString>& text) const;
    std::optional<QString> npwpCheck(const std::optional<QString>& text) const;

    std::optional<QString> m_customerId;
    bool m_sideSheet;
    CustomerFormBloc& m_bloc;
    RequestView* m_request;
    SaveFlow* m_save;

    std::optional<Customer> m_customer;
    DialCode m_dialCode = DialCode::ID;
    // The phone as stored and as first shown, so that an untouched phone is saved as stored.
    std::optional<QString> m_storedPhone;
    QString m_shownPhone;
    DialCode m_shownDialCode = DialCode::ID;
    double m_point = 0;
    double m_deposit = 0;

    TextController* m_name;
    TextController* m_nik;
    TextController* m_npwp;
    TextController* m_phone;
    TextController* m_email;
    TextController* m_city;
    TextController* m_zip;
    TextController* m_address;
    TextController* m_note;

    QPointer<BaseForm> m_form;
    // From the press of "save" until the save failed or was declined; a saved form stays busy.
};
