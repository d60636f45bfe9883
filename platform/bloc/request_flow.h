#pragma once
// The Loading -> Success -> Finished convention of controllers that call the server.
//
// Screens show the loader on Loading and hide it on Finished, which therefore always comes last,
// also after an error; Success comes only for an answer with HTTP status 200:
//
//     QCoro::Task<bool> flow = runRequest(
//         SignInSubmitLoading{},
//         [=]() -> QCoro::Task<ApiResponse> { ...; co_return co_await ApiManager::signIn(request); },
//         [this](ApiResponse& response) -> QCoro::Task<SignInState> {
//             ...; co_return SignInSubmitSuccess{parsed};          // may also return the state directly
//         },
//         SignInSubmitFinished{},
//         [](std::exception_ptr) { BaseOverlays::error(...); });   // optional
//     co_await std::move(flow);
//
// Make the flow in one statement and await it in the next: g++ 12 destroys the non-trivial
// temporaries of a co_await full-expression twice, so lambdas with captures written inside
// `co_await runRequest(...)` have their captures freed twice (a memory checker shows it).
//
// Steps:
//   1. emit `loading`;
//   2. call makeRequest() and await what it returns (a QCoro::Task<Response> or any awaitable);
//      it is called only after Loading, so everything it does happens under the loader;
//   3. when the response's status code is 200, call onSuccess(response) (it returns the state,
//      or a QCoro::Task of it) and emit that state; any other status emits nothing here (the HTTP
//      client's own handling reports it);
//   4. when step 2 or 3 throws, call onError(exception) (it returns void or QCoro::Task<void>);
//      without onError the exception is passed on after Finished;
//   5. emit `finished`, also after a failure; when onError itself throws, Finished is emitted
//      first and that exception is passed on.
// The result tells whether the Success state was emitted.
//
// The response's status is read from a member `statusCode` or a method `statusCode()`.
// makeRequest, onSuccess and onError are kept in the flow's coroutine frame until it ends, so
// coroutine lambdas with captures are safe to pass here.

#include <qcorotask.h>

#include <exception>
#include <type_traits>
#include <utility>

namespace bloc {

// The HTTP status code of a response object.
template <class Response> int statusCodeOf(const Response& response)
{
    if constexpr (requires { response.statusCode(); })
        return static_cast<int>(response.statusCode());
    else
        return static_cast<int>(response.statusCode);
}

// Default error handling of requestFlow: pass the exception on (after Finished).
struct RethrowError {
    void operator()(std::exception_ptr error) const { std::rethrow_exception(error); }
};

namespace detail {
template <class T> struct IsTask : std::false_type {
};
template <class T> struct IsTask<QCoro::Task<T>> : std::true_type {
};
} // namespace detail

// The flow described at the top of this file; `emitState` is called with each state.
template <class State, class EmitState, class MakeRequest, class OnSuccess, class OnError = RethrowError>
QCoro::Task<bool> requestFlow(EmitState emitState, State loading, MakeRequest makeRequest, OnSuccess onSuccess,
                              State finished, OnError onError = {})
{
    emitState(std::move(loading));

    bool succeeded = false;
    std::exception_ptr failure;
    try {
        auto response = co_await makeRequest();
        if (statusCodeOf(response) == 200) {
            using Produced = std::invoke_result_t<OnSuccess&, decltype(response)&>;
            if constexpr (detail::IsTask<Produced>::value)
                emitState(State(co_await onSuccess(response)));
            else
                emitState(State(onSuccess(response)));
            succeeded = true;
        }
    } catch (...) {
        failure = std::current_exception();
    }

    if (failure) {
        std::exception_ptr handlerFailure;
        try {
            using Handled = std::invoke_result_t<OnError&, std::exception_ptr>;
            if constexpr (detail::IsTask<Handled>::value)
                co_await onError(failure);
            else
                onError(failure);
        } catch (...) {
            handlerFailure = std::current_exception();
        }
        if (handlerFailure) {
            emitState(std::move(finished));
            std::rethrow_exception(handlerFailure);
        }
    }

    emitState(std::move(finished));
    co_return succeeded;
}

} // namespace bloc
