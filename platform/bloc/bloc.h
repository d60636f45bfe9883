#pragma once
// Event-to-state controllers ("blocs").
//
// A controller takes events and emits states. Events and states are small structs grouped per
// module in std::variant types; the controller holds the current state, and screens listen to
// stateChanged and read state():
//
//     struct SignInSubmit { QString email; QString password; };
//     using SignInEvent = std::variant<SignInSubmit>;
//     struct SignInInitial {};  struct SignInSubmitLoading {};  ...
//     using SignInState = std::variant<SignInInitial, SignInSubmitLoading, ...>;
//
//     class SignInBloc : public bloc::Bloc<SignInEvent, SignInState> {
//     public:
//         SignInBloc() : Bloc(SignInInitial{}) {}
//     protected:
//         QCoro::Task<void> handle(SignInEvent event) override
//         {
//             const auto& submit = std::get<SignInSubmit>(event);
//             emitState(SignInSubmitLoading{});
//             ...
//         }
//     };
//
//     connect(&signInBloc, &bloc::BlocBase::stateChanged, this, [&] { draw(signInBloc.state()); });
//     signInBloc.add(SignInSubmit{email, password});
//
// add() starts handle() at once (it runs synchronously up to its first co_await) through the
// controller's TaskRunner: events are handled concurrently, each handler is kept alive until it
// finishes, and an exception that escapes a handler is logged (controller and event type only)
// and swallowed, so the controller goes on taking events.
//
// Every emitState() changes state() and emits stateChanged synchronously, even when the new
// state equals the old one; listeners see each state in order.
//
// A controller should outlive its running handlers: app-wide controllers live as long as the
// application; a test waits for pendingEvents() == 0 (or pendingEventsOfAll() == 0) before
// destroying one. A request flow (runRequest) that still runs when its controller goes (the root
// view closed while a server call was on its way) emits nothing more.
//
// The method is emitState(), not emit(): "emit" is a Qt keyword macro.

#include "platform/bloc/request_flow.h"
#include "platform/bloc/task_runner.h"

#include <QObject>
#include <QPointer>

#include <qcorotask.h>

#include <typeinfo>
#include <utility>
#include <variant>

namespace bloc {

// Lets std::visit take one lambda per alternative:
//     std::visit(bloc::overloaded{[](const A&) {...}, [](const B&) {...}}, state);
template <class... Fs> struct overloaded : Fs... {
    using Fs::operator()...;
};
template <class... Fs> overloaded(Fs...) -> overloaded<Fs...>;

// The QObject part of every controller: moc cannot handle class templates, so the signal lives
// here and Bloc<Event, State> adds the typed part.
class BlocBase : public QObject {
    Q_OBJECT
public:
    explicit BlocBase(QObject* parent = nullptr);
    ~BlocBase() override;

    // Handlers started by add() that have not finished yet.
    int pendingEvents() const { return m_runner.pending(); }
    // Handlers that ended with an exception (logged and swallowed).
    int failedEvents() const { return m_runner.failed(); }
    // The handlers still running in every controller that exists now.
    static int pendingEventsOfAll();

signals:
    // A new state was emitted; read it with state().
    void stateChanged();

protected:
    TaskRunner& runner() { return m_runner; }
    QString typeLabel() const;

private:
    TaskRunner m_runner;
};

namespace detail {
template <class T> QString alternativeName(const T& value)
{
    if constexpr (requires { std::visit([](const auto&) {}, value); })
        return std::visit([](const auto& v) { return typeName(typeid(v)); }, value);
    else
        return typeName(typeid(T));
}
} // namespace detail

template <class Event, class State> class Bloc : public BlocBase {
public:
    using EventType = Event;
    using StateType = State;

    explicit Bloc(State initial, QObject* parent = nullptr) : BlocBase(parent), m_state(std::move(initial)) {}

    const State& state() const { return m_state; }

    // Starts handling `event`; see the top of this file.
    void add(Event event)
    {
        const QString label = typeLabel() + QLatin1Char('/') + detail::alternativeName(event);
        runner().run(handle(std::move(event)), label);
    }

protected:
    // The handler of every event. The event is taken by value: it lives in the coroutine's frame.
    virtual QCoro::Task<void> handle(Event event) = 0;

    // Makes `state` the current state and tells the listeners.
    void emitState(State state)
    {
        m_state = std::move(state);
        Q_EMIT stateChanged();
    }

    // The Loading -> Success -> Finished convention for one server call, emitting on this
    // controller; see bloc::requestFlow in request_flow.h for the rules.
    template <class MakeRequest, class OnSuccess, class OnError = RethrowError>
    QCoro::Task<bool> runRequest(State loading, MakeRequest makeRequest, OnSuccess onSuccess, State finished,
                                 OnError onError = {})
    {
        return requestFlow<State>(
            [self = QPointer<BlocBase>(this), this](State&& s) {
                if (self)
                    emitState(std::move(s));
            },
            std::move(loading), std::move(makeRequest), std::move(onSuccess), std::move(finished), std::move(onError));
    }

private:
    State m_state;
};

} // namespace bloc
