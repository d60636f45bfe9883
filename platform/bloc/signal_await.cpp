#include "platform/bloc/signal_await.h"

#include <QThread>
#include <QTimer>

namespace bloc::detail {

void postToEventLoop(std::function<void()> resume)
{
    // Without a context object the call runs on the calling thread's event loop.
    QTimer::singleShot(0, std::move(resume));
}

bool livesHere(const QObject* object)
{
    return object->thread() == QThread::currentThread();
}

} // namespace bloc::detail
