#pragma once
// The receipt of an order on screen, drawn by the receipt document itself (the same document the
// printers get), with "share" saving it as a PNG image.

#include "base/src/page/page.h"
#include "platform/router/page.h"

#include <memory>
#include <optional>

class OrderPrintHolder;

class ReceiptPage : public Page {
    Q_OBJECT
public:
    explicit ReceiptPage(const router::RouteState& state = {}, QWidget* parent = nullptr);
    ~ReceiptPage() override;

    // The document shown; none when the route brought no order.
    const OrderPrintHolder* document() const { return m_document.get(); }
    // What "share" does: the path of the image written, or none.
    std::optional<QString> share();

protected:
    QWidget* buildDesktop() override;

private:
    std::unique_ptr<OrderPrintHolder> m_document;
};
