/*
 * Writes the receipt image through OrderPrintHolder::share. On failure it shows the error and
 * answers nothing. Otherwise it hands the path to FileSharer, tells the cashier the path with
 * native separators and answers the path. Each step is awaited in turn, so the task completes only
 * after the last overlay.
 */
#include "quorvel/widget/receipt_image_share.h"

#include "quorvel/helper/device/file_sharer.h"
#include "quorvel/holder/order_print_holder.h"

#include "base/src/widget/base_overlays.h"
#include "platform/i18n/translator.h"

#include <QDir>

namespace ReceiptImageShare {

QCoro::Task<std::optional<QString>> share(const OrderPrintHolder& document, QString folder)
{
    // Written before the first suspension: the caller's document need not outlive the call.
    const std::optional<QString> path = document.share(folder);
    if (!path) {
        QCoro::Task<> failed = BaseOverlays::error(i18n::tr("receipt_image_not_saved"));
        co_await std::move(failed);
        co_return std::nullopt;
    }
    // The native separators are only for display; the returned path keeps the form that share gave
    // it.
    const QString shown = QDir::toNativeSeparators(*path);
    QCoro::Task<void> handed = FileSharer::instance().share(*path, shown);
    co_await std::move(handed);
    QCoro::Task<> told = BaseOverlays::success(i18n::tr("receipt_image_saved_as", {shown}));
    co_await std::move(told);
    co_return path;
}

} // namespace ReceiptImageShare
