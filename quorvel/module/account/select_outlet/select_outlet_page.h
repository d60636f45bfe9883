#pragma once
// The outlet choice: the outlets of the account that signed in; tapping one tells the server
// which outlet this installation works for. Built with the sign-in answer of the route extra
// "signInResponse".

#include "platform/router/page.h"
#include "quorvel/api/endpoint/outlet/outlet_item.h"
#include "quorvel/api/endpoint/sign_in/sign_in_response.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class BaseScaffold;
class SelectOutletBloc;

class SelectOutletPage : public QWidget {
    Q_OBJECT
public:
    explicit SelectOutletPage(const router::RouteState& state = {}, QWidget* parent = nullptr);
    ~SelectOutletPage() override;

    const std::shared_ptr<api::SignInResponse>& signInResponse() const { return m_response; }
    bool isLoading() const { return m_loading; }
    const std::optional<std::vector<api::OutletItem>>& outlets() const { return m_outlets; }

    // What tapping the row of an outlet does.
    void choose(qint64 outletId);

private:
    QWidget* buildList();
    void onState();

    SelectOutletBloc& m_bloc;
    std::shared_ptr<api::SignInResponse> m_response;
    BaseScaffold* m_scaffold = nullptr;
    bool m_loading = true;
    std::optional<std::vector<api::OutletItem>> m_outlets;
};
