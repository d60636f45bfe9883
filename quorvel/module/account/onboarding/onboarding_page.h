#pragma once
// The last step of a new merchant's self-registration: the business (name, address, province,
// city, business type), the first user (name and password) and an optional referral code, sent
// to the back-office server for the verified phone number and e-mail address. The passwords are
// hidden while typed and emptied when the screen closes.

#include "quorvel/api/endpoint/district/district_response.h"
#include "quorvel/api/endpoint/register/register_request.h"

#include "base/src/widget/spinner_item.h"
#include "platform/router/page.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class BaseForm;
class BaseScaffold;
class OnboardingBloc;
class TextController;

class OnboardingPage : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingPage(const router::RouteState& state = {}, QWidget* parent = nullptr);
    ~OnboardingPage() override;

    // The picker entries the district list gives: each province once, at its first row; the
    // cities of one province in list order.
    static SpinnerItems provincesOf(const api::DistrictResponse& districts);
    static SpinnerItems citiesOf(const api::DistrictResponse& districts, const QString& province);
    static SpinnerItems businessTypes();

    void chooseProvince(const SpinnerItemPtr& item);
    void chooseCity(const SpinnerItemPtr& item);
    void chooseBusinessType(const SpinnerItemPtr& item);

    // The registration the form holds now.
    api::RegisterRequest request() const;
    // What the send button does: validates, asks for confirmation, then sends.
    void submit();

    bool isLoading() const { return m_loading; }
    const std::optional<api::DistrictResponse>& districts() const { return m_districts; }

private:
    QWidget* buildBody();
    void onState();

    OnboardingBloc& m_bloc;
    QString m_phoneNumber;
    QString m_emailAddress;
    TextController* m_businessName;
    TextController* m_businessAddress;
    TextController* m_otherBusinessType;
    TextController* m_userName;
    TextController* m_password;
    TextController* m_confirmation;
    TextController* m_referralCode;
    QVariant m_province;
    QVariant m_city;
    QVariant m_businessType;
    std::optional<api::DistrictResponse> m_districts;
    bool m_loading = true;
    bool m_passwordHidden = true;
    bool m_confirmationHidden = true;
    QPointer<BaseForm> m_form;
    BaseScaffold* m_scaffold = nullptr;
};
