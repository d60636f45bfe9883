#pragma once
// The device choice: the devices (cashier terminals) of the chosen outlet; tapping one binds
// this installation to it and, with the session the server answers, leads on to the first
// synchronisation. Built with the sign-in answer of the route extra "signInResponse".

#include "platform/router/page.h"
#include "quorvel/api/endpoint/device/device_item.h"
#include "quorvel/api/endpoint/select_device/select_device_request.h"
#include "quorvel/api/endpoint/sign_in/sign_in_response.h"

#include <QWidget>

#include <qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

class BaseScaffold;
class SelectDeviceBloc;

class SelectDevicePage : public QWidget {
    Q_OBJECT
public:
    explicit SelectDevicePage(const router::RouteState& state = {}, QWidget* parent = nullptr);
    ~SelectDevicePage() override;

    const std::shared_ptr<api::SignInResponse>& signInResponse() const { return m_response; }
    bool isLoading() const { return m_loading; }
    const std::optional<std::vector<api::DeviceItem>>& devices() const { return m_devices; }

    // What tapping the row of a device does: asks for the push token, then sends the binding.
    QCoro::Task<void> choose(qint64 deviceId);

    // The binding body for a device: the answer's e-mail and outlet, this installation's id and
    // the push token (none when it cannot be had).
    static api::SelectDeviceRequest requestFor(qint64 deviceId, const api::SignInResponse& response,
                                               const QString& installationId, const std::optional<QString>& pushToken);

private:
    QWidget* buildList();
    void onState();
    void moveOn();

    SelectDeviceBloc& m_bloc;
    std::shared_ptr<api::SignInResponse> m_response;
    BaseScaffold* m_scaffold = nullptr;
    bool m_loading = true;
    std::optional<std::vector<api::DeviceItem>> m_devices;
};
