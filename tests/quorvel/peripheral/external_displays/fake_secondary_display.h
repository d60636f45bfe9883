#pragma once
// A secondary-display port for tests: answers a given display list, records the hide requests
// and hands every message to the receiver registered by the display's page.
#include "quorvel/peripheral/external_displays.h"

#include <QPointer>

class FakeSecondaryDisplay : public SecondaryDisplayPort {
public:
    std::optional<QList<Display>> displays;
    QList<qint64> hidden;
    QVariantList sent;

    QCoro::Task<std::optional<QList<Display>>> getDisplays() override { co_return displays; }
    QCoro::Task<std::optional<bool>> hideSecondaryDisplay(qint64 displayId) override
    {
        hidden.append(displayId);
        co_return true;
    }
    QCoro::Task<void> transferDataToPresentation(const QVariant& data) override
    {
        sent.append(data);
        if (m_context && m_receiver)
            m_receiver(data);
        co_return;
    }
    void listen(QObject* context, std::function<void(const QVariant&)> receiver) override
    {
        m_context = context;
        m_receiver = std::move(receiver);
    }

private:
    QPointer<QObject> m_context;
    std::function<void(const QVariant&)> m_receiver;
};
