#pragma once
// Hands app-wide objects (controllers, the countdown, services) to whoever needs them, by type:
//
//     bloc::Provider::provideLazy<SignInBloc>([] { return std::make_shared<SignInBloc>(); });
//     bloc::Provider::provide<Timers>(Timers::getInstance());     // not owned
//     SignInBloc& signIn = bloc::Provider::of<SignInBloc>();      // created on first look-up
//
// One object per type; providing a type again replaces the earlier entry. reset() forgets
// everything (tests), destroying owned objects in the reverse order of their provision.
// Everything happens on the one event loop.

#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace bloc {

// of<T>() found nothing provided for T.
class ProviderError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class Provider {
public:
    // Provides an object whose lifetime the provider shares.
    template <class T> static void provide(std::shared_ptr<T> object)
    {
        put(typeid(T), std::static_pointer_cast<void>(std::move(object)), {});
    }

    // Provides an object that lives elsewhere (a singleton); the provider does not own it.
    template <class T> static void provide(T& object)
    {
        put(typeid(T), std::shared_ptr<void>(std::shared_ptr<void>(), static_cast<void*>(&object)), {});
    }

    // Provides an object created by `factory` at its first look-up and kept from then on.
    template <class T> static void provideLazy(std::function<std::shared_ptr<T>()> factory)
    {
        put(typeid(T), {}, [factory = std::move(factory)]() -> std::shared_ptr<void> { return factory(); });
    }

    // The object provided for T; throws ProviderError when there is none.
    template <class T> static T& of()
    {
        if (T* object = maybeOf<T>())
            return *object;
        missing(typeid(T));
    }

    // The object provided for T, or nullptr.
    template <class T> static T* maybeOf() { return static_cast<T*>(get(typeid(T))); }

    // Forgets every entry.
    static void reset();

private:
    static void put(std::type_index type, std::shared_ptr<void> object, std::function<std::shared_ptr<void>()> factory);
    static void* get(std::type_index type);
    [[noreturn]] static void missing(const std::type_info& type);
};

// The one app-wide controller of type T: created (default constructor) at its first look-up and
// kept until Provider::reset(). Screens look their controller up this way; they never create one.
template <class T> T& controller()
{
    if (T* existing = Provider::maybeOf<T>())
        return *existing;
    Provider::provideLazy<T>([] { return std::make_shared<T>(); });
    return Provider::of<T>();
}

} // namespace bloc
