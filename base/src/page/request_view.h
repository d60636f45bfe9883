#pragma once
// How a page shows its controller's server work, the same way on every page: the global loader
// from a request's Loading state until its Finished state (which comes last, also after a
// failure), and the error overlay for a failure state, its message as plain text, with a "try
// again" action when the page can start the request again.
//
//     RequestView::watch(this, m_bloc,
//                        RequestReactions<SignInState>::between<SignInSubmitLoading, SignInSubmitFinished>());
//
// The page goes on listening to the controller itself for what only it knows (lists, where to
// go after a success). The view is a child of the page: a loader it still shows goes away with
// the page.

#include "base/src/widget/global_loader.h"

#include "platform/bloc/bloc.h"
#include "platform/router/route_entry.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

// What the states of one controller mean to RequestView. Each member may be left empty.
template <class State> struct RequestReactions {
    std::function<bool(const State&)> isLoading;
    std::function<bool(const State&)> isFinished;
    // The message of a failure state; none for every other state.
    std::function<std::optional<QString>(const State&)> failure;
    // Starts the failed request again; given, the error overlay offers "try again".
    std::function<void()> retry;

    // The test "the state is the alternative T" of a std::variant state.
    template <class T> static std::function<bool(const State&)> is()
    {
        return [](const State& state) { return std::holds_alternative<T>(state); };
    }

    // The loader from the state Loading to the state Finished, nothing else.
    template <class Loading, class Finished> static RequestReactions between()
    {
        RequestReactions reactions;
        reactions.isLoading = is<Loading>();
        reactions.isFinished = is<Finished>();
        return reactions;
    }
};

class RequestView : public QObject {
    Q_OBJECT
public:
    explicit RequestView(QObject* owner, std::function<void()> retry = {});

    // A view owned by `owner` that reacts to every state `controller` emits from now on.
    template <class BlocT>
    static RequestView* watch(QObject* owner, BlocT& controller, RequestReactions<typename BlocT::StateType> reactions)
    {
        auto* view = new RequestView(owner, std::move(reactions.retry));
        QObject::connect(&controller, &bloc::BlocBase::stateChanged, view,
                         [view, &controller, isLoading = std::move(reactions.isLoading),
                          isFinished = std::move(reactions.isFinished), failure = std::move(reactions.failure)] {
                             const auto& state = controller.state();
                             if (isLoading && isLoading(state))
                                 view->loading();
                             if (failure) {
                                 if (std::optional<QString> message = failure(state))
                                     view->failed(*message);
                             }
                             if (isFinished && isFinished(state))
                                 view->finished();
                         });
        return view;
    }

    // What the states mean; watch() calls these, a page without a controller may too.
    void loading();
    void finished();
    // Shows the error overlay and hands back its route (null without a navigation context).
    router::RouteHandle failed(const QString& message);

    bool showsLoader() const { return m_showsLoader; }

private:
    std::function<void()> m_retry;
    GlobalLoader::Hold m_loader;
    bool m_showsLoader = false;
};
