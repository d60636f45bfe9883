#pragma once
// Records every state a controller emits, for tests that check state sequences without widgets:
//
//     bloc::StateRecorder recorder(signInBloc);
//     signInBloc.add(SignInSubmit{...});
//     QTRY_VERIFY(signInBloc.pendingEvents() == 0);
//     EXPECT_TRUE((recorder.sequenceIs<SignInSubmitLoading, SignInSubmitSuccess, SignInSubmitFinished>()));
//     const auto& success = recorder.at<SignInSubmitSuccess>(1);

#include "platform/bloc/bloc.h"

#include <QObject>

#include <cstddef>
#include <variant>
#include <vector>

namespace bloc {

template <class BlocT> class StateRecorder {
public:
    using State = typename BlocT::StateType;

    // Starts recording the states emitted from now on (the current state is not recorded).
    explicit StateRecorder(BlocT& bloc)
    {
        m_connection
            = QObject::connect(&bloc, &BlocBase::stateChanged, [this, &bloc] { m_states.push_back(bloc.state()); });
    }
    ~StateRecorder() { QObject::disconnect(m_connection); }
    StateRecorder(const StateRecorder&) = delete;
    StateRecorder& operator=(const StateRecorder&) = delete;

    const std::vector<State>& states() const { return m_states; }
    std::size_t size() const { return m_states.size(); }
    void clear() { m_states.clear(); }

    // The recorded states' alternative indices, for readable test failures.
    std::vector<std::size_t> indices() const
    {
        std::vector<std::size_t> out;
        for (const State& s : m_states)
            out.push_back(s.index());
        return out;
    }

    // Whether exactly these alternatives were recorded, in this order.
    template <class... Ts> bool sequenceIs() const
    {
        if (m_states.size() != sizeof...(Ts))
            return false;
        std::size_t i = 0;
        return (std::holds_alternative<Ts>(m_states[i++]) && ...);
    }

    // The i-th recorded state as alternative T (throws std::bad_variant_access otherwise).
    template <class T> const T& at(std::size_t i) const { return std::get<T>(m_states.at(i)); }

    // How many recorded states are alternative T.
    template <class T> std::size_t count() const
    {
        std::size_t n = 0;
        for (const State& s : m_states)
            n += std::holds_alternative<T>(s) ? 1 : 0;
        return n;
    }

private:
    std::vector<State> m_states;
    QMetaObject::Connection m_connection;
};

} // namespace bloc
