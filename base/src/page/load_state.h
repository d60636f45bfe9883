#pragma once
// How a page follows one load of its controller: a Loading state starts it and drops the last
// answer, a Success state brings the answer, a Finished state (which comes last, also after a
// failure) ends it. No answer once the load has ended means it failed.
//
//     if (!applyLoadState<ListLoadLoading, ListLoadSuccess, ListLoadFinished>(
//             m_bloc.state(), m_loading, m_response, [](const ListLoadSuccess& s) { return s.response; }))
//         return;

#include <optional>
#include <variant>

// Applies `state` to the page's flag and answer; false when it is none of the three.
template <class Loading, class Success, class Finished, class State, class T, class Take>
bool applyLoadState(const State& state, bool& loading, std::optional<T>& answer, Take take)
{
    if (std::holds_alternative<Loading>(state)) {
        loading = true;
        answer.reset();
    } else if (const auto* success = std::get_if<Success>(&state)) {
        answer = take(*success);
    } else if (std::holds_alternative<Finished>(state)) {
        loading = false;
    } else {
        return false;
    }
    return true;
}
