#pragma once
// One save of a form, the same on every form: a second press while a save runs does nothing, a
// "no" to the question frees the form again, the controller's loading and finished states drive
// the page's loader, and after a success the form takes no further save while the success
// message shows and the page leaves.
//
//     if (!m_save->idle() || !m_form->validate())
//         return;
//     m_save->confirmThen(i18n::tr("are_you_sure_want_to_save_this_data"), [this] { m_bloc.add(...); });
//     onState: m_save->loading() / m_save->succeeded(listRoute) / m_save->finished()
//
// The flow is a child of its page: when the page goes while the question is open, nothing runs.

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>

#include <functional>

class Page;
class RequestView;

class SaveFlow : public QObject {
    Q_OBJECT
public:
    SaveFlow(Page* page, RequestView* request);

    // Neither running nor done: a save may start.
    bool idle() const { return !m_running && !m_done; }
    // From begin() until the controller finishes without success, or for good after a success.
    bool running() const { return m_running; }
    bool done() const { return m_done; }

    // Claims the form for work that asks its own questions.
    void begin() { m_running = true; }
    // The save did not go ahead (refused before reaching the controller).
    void release() { m_running = false; }
    // Done without the controller (a local delete, say): no further save.
    void complete() { m_done = true; }

    // When idle: claims the form and asks `question`; "yes" runs `proceed`, "no" frees the form.
    void confirmThen(QString question, std::function<void()> proceed);

    void loading();
    // The success message, then away: on a wide layout to `desktopRoute` when one is given and
    // the router is not already there, otherwise back with true.
    void succeeded(QString desktopRoute = {});
    void finished();

private:
    QCoro::Task<> askThen(QString question, std::function<void()> proceed);
    QCoro::Task<> announceAndLeave(QString desktopRoute);

    Page* m_page;
    RequestView* m_request;
    bool m_running = false;
    bool m_done = false;
};
