#pragma once
// The receipt of an order on screen, drawn by the receipt document itself (the same document the
// printers get), with "share" saving it as a PNG image and showing where it is.

#include "base/src/page/page.h"
#include "platform/router/page.h"

#include <qcorotask.h>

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
    // What "share" does (into `folder`, the pictures folder when empty): the path of the image
    // written, or none.
    QCoro::Task<std::optional<QString>> share(QString folder = {});

protected:
    QWidget* buildDesktop() override;

private:
    std::unique_ptr<OrderPrintHolder> m_document;
};
