#pragma once
// Starts coroutines that nobody awaits ("fire and forget") and makes sure nothing they throw is
// lost or escapes into the event loop.
//
// A QCoro::Task starts running when it is created and finishes on its own even when its Task
// object is dropped; what it throws, though, would vanish with it. run() wraps the task in a
// coroutine that awaits it, catches every exception and logs the task's label and the
// exception's type only: never its message, which may carry a server answer or a secret.

#include <QString>

#include <qcorotask.h>

#include <memory>

namespace bloc {

class TaskRunner {
public:
    TaskRunner();
    // Tasks still running go on to the end; they just stop being counted here.
    ~TaskRunner();
    TaskRunner(const TaskRunner&) = delete;
    TaskRunner& operator=(const TaskRunner&) = delete;

    // A runner for code that is not a controller (background loops, writes nobody awaits).
    static TaskRunner& global();

    // Keeps `task` going until it completes and catches whatever it throws. `label` names the
    // work in the log (for example the controller and event type); keep values out of it.
    void run(QCoro::Task<void> task, const QString& label);

    template <typename T> void run(QCoro::Task<T> task, const QString& label)
    {
        run(discardResult(std::move(task)), label);
    }

    // Tasks started here that have not finished yet.
    int pending() const { return m_counters->pending; }
    // Tasks started here that ended with an exception.
    int failed() const { return m_counters->failed; }

    struct Counters {
        int pending = 0;
        int failed = 0;
    };

private:
    template <typename T> static QCoro::Task<void> discardResult(QCoro::Task<T> task)
    {
        (void)co_await std::move(task);
    }

    // Shared with the running wrappers, which may outlive the runner.
    std::shared_ptr<Counters> m_counters;
};

// The readable name of a C++ type, for log lines ("SignInBloc", "std::runtime_error").
QString typeName(const std::type_info& type);

} // namespace bloc
