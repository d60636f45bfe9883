/*
 * Each event is dispatched from handle and, except the point check, runs as one request through
 * runRequest. runRequest is given a loading state, the request, a handler that turns the answer
 * into a state, a finished state and an error callback. The handlers here throw on an empty
 * answer, so the error path shows the generic failure overlay. The point check bypasses runRequest
 * and emits its success state directly. Results are only states: the page reads them and decides
 * what to change.
 */
#include "quorvel/module/payment/payment/payment_bloc.h"

#include "quorvel/module/payment/common/payment_roads.h"

#include "quorvel/api/api_manager.h"
#include "quorvel/api/endpoint/versioning/versioning_promotion.h"
#include "quorvel/helper/format/formats.h"
#include "quorvel/order/decimal128_extension.h"
#include "quorvel/realm/loyalty_program_dao.h"
#include "quorvel/realm/promotion_dao.h"
#include "quorvel/realm/version_dao.h"
#include "quorvel/service/versioned_pages.h"

#include "base/src/widget/base_overlays.h"
#include "platform/i18n/translator.h"

using api::ApiResponse;
using D = Decimal128Extension;

PaymentBloc::PaymentBloc(QObject* parent) : Bloc(PaymentInitial{}, parent) {}

QCoro::Task<void> PaymentBloc::handle(PaymentEvent event)
{
    // The variant holds exactly one alternative, so the last branch takes what remains:
    // PaymentGenerateQris.
    if (auto* coupon = std::get_if<PaymentValidateCoupon>(&event))
        co_await validateCoupon(std::move(*coupon));
    else if (auto* point = std::get_if<PaymentCheckPoint>(&event))
        co_await checkPoint(*point);
    else if (std::holds_alternative<PaymentLoyaltyProgramLoad>(event))
        co_await loadLoyaltyPrograms();
    else if (std::holds_alternative<PaymentPromotionLoad>(event))
        co_await loadPromotions();
    else
        co_await generateQris(std::get<PaymentGenerateQris>(std::move(event)));
}

QCoro::Task<void> PaymentBloc::validateCoupon(PaymentValidateCoupon event)
{
    // The request and handler lambdas capture event by reference. It is a parameter of this
    // coroutine and lives in its frame until flow is done.
    QCoro::Task<bool> flow = runRequest(
        PaymentValidateCouponLoading{}, [&event] { return api::ApiManager::validateCoupon(event.code); },
        [&event](ApiResponse& answer) -> QCoro::Task<PaymentState> {
            if (!answer.hasBody())
                throw std::runtime_error("empty coupon answer");
            api::ValidateCouponResponse coupon;
            coupon.parse(answer.json);
            // Both sides are compared as doubles. A subtotal of 40000 against a minimum of 50000
            // shows the minimum here and ends in Finished, so the page never lists the coupon.
            if (D::numValue(event.order.subTotal()) < coupon.minimumAmount.toDouble()) {
                // The minimum is not met: said here, and no success state.
                const QString text = i18n::tr("coupon_can_only_be_used_for_minimum_amount") + QLatin1Char(' ')
                    + Formats::spell(coupon.minimumAmount.toDouble());
                auto shown = BaseOverlays::error(text);
                Q_UNUSED(shown);
                co_return PaymentValidateCouponFinished{};
            }
            co_return PaymentValidateCouponSuccess{coupon};
        },
        PaymentValidateCouponFinished{}, [](std::exception_ptr) { payment_requests::showFailure(); });
    co_await std::move(flow);
}

QCoro::Task<void> PaymentBloc::checkPoint(PaymentCheckPoint event)
{
    // A failed balance request is not reported here: the balance keeps its value.
    try {
        // No loading or finished state is emitted, so the page shows no loader for a balance
        // refresh.
        QCoro::Task<ApiResponse> request = api::ApiManager::customerCheckPointAndDeposit(event.customerServerId);
        const ApiResponse answer = co_await std::move(request);
        if (answer.isOk() && answer.hasBody()) {
            // An answer without a "point" field gives a balance of 0.
            const double point = answer.json.is_object() && answer.json.contains("point")
                ? api::json::tryParseNumber(answer.json["point"]).toDouble()
                : 0.0;
            // A non-OK or empty answer emits nothing.
            emitState(PaymentCheckPointSuccess{point});
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << "point balance not read:" << e.what();
    }
}

QCoro::Task<void> PaymentBloc::loadLoyaltyPrograms()
{
    // Asks only for what follows the last version stored under the loyalty-programme key;
    // storePulledPage takes the answer for that key, and the page reads the active programmes
    // again on success.
    QCoro::Task<bool> flow = runRequest(
        PaymentLoyaltyProgramLoadLoading{},
        [] { return api::ApiManager::versioningLoyaltyProgram(VersionDao::last(VersionKey::LOYALTY_PROGRAM)); },
        [](ApiResponse& answer) -> PaymentState {
            // A throw while storing the page ends in the failure overlay and the Finished state,
            // with no success state.
            api::storePulledPage<api::VersioningLoyaltyProgramResponse, LoyaltyProgramDao>(answer,
                                                                                           VersionKey::LOYALTY_PROGRAM);
            return PaymentLoyaltyProgramLoadSuccess{};
        },
        PaymentLoyaltyProgramLoadFinished{}, [](std::exception_ptr) { payment_requests::showFailure(); });
    co_await std::move(flow);
}

QCoro::Task<void> PaymentBloc::loadPromotions()
{
    // Same pull as for loyalty programmes, keyed on the promotion version; on success the page
    // reloads promotions for its order.
    QCoro::Task<bool> flow = runRequest(
        PaymentPromotionLoadLoading{},
        [] { return api::ApiManager::versioningPromotion(VersionDao::last(VersionKey::PROMOTION)); },
        [](ApiResponse& answer) -> PaymentState {
            api::storePulledPage<api::VersioningPromotionResponse, PromotionDao>(answer, VersionKey::PROMOTION);
            return PaymentPromotionLoadSuccess{};
        },
        PaymentPromotionLoadFinished{}, [](std::exception_ptr) { payment_requests::showFailure(); });
    co_await std::move(flow);
}

QCoro::Task<void> PaymentBloc::generateQris(PaymentGenerateQris event)
{
    QCoro::Task<bool> flow = runRequest(
        PaymentGenerateQrisLoading{},
        [&event]() -> QCoro::Task<ApiResponse> {
            // Only the wallet types have a method. Any other type, or an order without a number,
            // throws and ends in the failure overlay and Finished.
            const auto method = payment_roads::walletMethod(payment_roads::nameOf(event.paymentType));
            if (!method || !event.order.number())
                throw std::runtime_error("no QRIS for this payment");
            QCoro::Task<ApiResponse> request
                = api::ApiManager::payWithQris(event.amount, *method, *event.order.number());
            co_return co_await std::move(request);
        },
        [&event](ApiResponse& answer) -> PaymentState {
            if (!answer.hasBody())
                throw std::runtime_error("empty QRIS answer");
            api::PayWithQrisResponse response;
            response.parse(answer.json);
            // The success carries back the request's own order, amount and type, so the page opens
            // the QRIS screen for exactly what was asked.
            return PaymentGenerateQrisSuccess{event.order, event.amount, event.paymentType, response};
        },
        PaymentGenerateQrisFinished{}, [](std::exception_ptr) { payment_requests::showFailure(); });
    co_await std::move(flow);
}
