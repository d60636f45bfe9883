/*
 * Runs coroutine tasks without keeping them: each is wrapped so that its end is counted and any
 * exception it throws is logged by type and swallowed. Also turns type_info into readable names
 * for those logs.
 */
#include "platform/bloc/task_runner.h"

#include <QLoggingCategory>

#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <typeinfo>

Q_LOGGING_CATEGORY(lcTasks, "quorvel.tasks")

namespace bloc {

namespace {

// The counters are shared, so the wrapper can still update them after the runner is gone; pending
// drops on every path.
QCoro::Task<void> guarded(QCoro::Task<void> task, std::shared_ptr<TaskRunner::Counters> counters, QString label)
{
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        ++counters->failed;
        qCWarning(lcTasks).noquote() << label << "failed:" << typeName(typeid(e));
    } catch (...) {
        ++counters->failed;
        qCWarning(lcTasks).noquote() << label << "failed with an exception of unknown type";
    }
    --counters->pending;
}

} // namespace

QString typeName(const std::type_info& type)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // Falls back to the raw mangled name when demangling fails.
    const QString name = QString::fromLatin1(status == 0 && demangled ? demangled : type.name());
    std::free(demangled);
    return name;
}

TaskRunner::TaskRunner() : m_counters(std::make_shared<Counters>()) {}

TaskRunner::~TaskRunner() = default;

TaskRunner& TaskRunner::global()
{
    static TaskRunner runner;
    return runner;
}

void TaskRunner::run(QCoro::Task<void> task, const QString& label)
{
    // Counted before the wrapper starts, because a task that never suspends finishes inside this
    // call: pending goes 0 to 1 and back to 0.
    ++m_counters->pending;
    // The wrapper finishes on its own; its Task object is not needed.
    [[maybe_unused]] auto wrapper = guarded(std::move(task), m_counters, label);
}

} // namespace bloc
