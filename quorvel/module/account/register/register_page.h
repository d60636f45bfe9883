#pragma once
// The first step of a new merchant's self-registration: a mobile number (dial code and digits)
// and an e-mail address, which the back-office server checks before the verification-method
// choice opens for a new registration.

#include "platform/router/page.h"

#include "base/src/widget/spinner_item.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class BaseForm;
class BaseScaffold;
class RegisterBloc;
class TextController;

class RegisterPage : public QWidget {
    Q_OBJECT
public:
    explicit RegisterPage(const router::RouteState& state = {}, QWidget* parent = nullptr);
    ~RegisterPage() override;

    // The phone field's rule: required, then 10 to 12 decimal digits and nothing else.
    static std::optional<QString> checkPhone(const std::optional<QString>& text);

    TextController* phoneController() const { return m_phone; }
    TextController* emailController() const { return m_email; }
    // The dial-code choice (its value a DialCode), Indonesia at first.
    const SpinnerItemPtr& dialCode() const { return m_dialCode; }
    void chooseDialCode(const SpinnerItemPtr& item);

    // What the send button does: validates, then sends the dial code and digits with the e-mail.
    void submit();

private:
    QWidget* buildBody();
    void onState();

    RegisterBloc& m_bloc;
    TextController* m_phone;
    TextController* m_email;
    SpinnerItems m_dialCodes;
    SpinnerItemPtr m_dialCode;
    QPointer<BaseForm> m_form;
    BaseScaffold* m_scaffold = nullptr;
};
