#pragma once
// Runs a task to its end on the event loop and hands back its value, or rethrows what it threw
// (QCoro::waitFor alone never returns from a task that throws).

#include <QCoroTask>

#include <exception>
#include <optional>
#include <utility>

namespace testsupport {

template <typename T> T runTask(QCoro::Task<T>&& task)
{
    std::optional<T> value;
    std::exception_ptr error;
    auto wrapper = [&]() -> QCoro::Task<> {
        try {
            value.emplace(co_await std::move(task));
        } catch (...) {
            error = std::current_exception();
        }
    };
    QCoro::waitFor(wrapper());
    if (error)
        std::rethrow_exception(error);
    return std::move(*value);
}

} // namespace testsupport
