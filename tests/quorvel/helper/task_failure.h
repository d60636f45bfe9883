#pragma once
// Runs a task to its end and hands back what it threw, if anything. (QCoro::waitFor does not
// return when the awaited task throws, so throwing tasks are awaited through this wrapper.)

#include <qcorotask.h>

#include <exception>

struct CaughtFailure {
    std::exception_ptr error;
};

template <class T> QCoro::Task<CaughtFailure> catchingTask(QCoro::Task<T> task)
{
    CaughtFailure caught;
    try {
        co_await std::move(task);
    } catch (...) {
        caught.error = std::current_exception();
    }
    co_return caught;
}

// Rethrows what the task threw, so that EXPECT_THROW can name its type.
template <class T> void runAndRethrow(QCoro::Task<T> task)
{
    const CaughtFailure caught = QCoro::waitFor(catchingTask(std::move(task)));
    if (caught.error)
        std::rethrow_exception(caught.error);
}
