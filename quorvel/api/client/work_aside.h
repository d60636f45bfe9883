#pragma once
// Work too long for the event loop, done on a thread of its own: decoding a large answer, reading
// a large page. The thread owns what the work captured and lets it go there, and its result is
// moved to the awaiting coroutine, never copied: freeing or copying a large parsed document takes
// as long as a frame and more. The work must touch nothing shared.

#include <QFuture>
#include <QPromise>

#include <QCoroFuture>
#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

namespace api {

// `work()`'s result, or its exception, once the thread has run it.
template <class T, class Work> QCoro::Task<T> workAside(Work work)
{
    struct Outcome {
        std::optional<T> value;
        std::exception_ptr failure;
    };
    auto outcome = std::make_shared<Outcome>();
    QPromise<void> promise;
    QFuture<void> done = promise.future();
    std::thread([promise = std::move(promise), job = std::optional<Work>(std::move(work)), outcome]() mutable {
        promise.start();
        try {
            outcome->value.emplace((*job)());
        } catch (...) {
            outcome->failure = std::current_exception();
        }
        job.reset(); // its inputs are let go here, not on the awaiting thread
        promise.finish();
    }).detach();
    co_await std::move(done);
    if (outcome->failure)
        std::rethrow_exception(outcome->failure);
    co_return std::move(*outcome->value);
}

} // namespace api
