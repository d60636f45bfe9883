#pragma once
// The app-wide blocking loader as a port: helpers and services show and hide it without a UI
// context of their own. The root view installs the overlay it owns; until then (and in headless
// tests) showing and hiding do nothing.

#include <memory>

class GlobalLoader {
public:
    virtual ~GlobalLoader() = default;
    virtual void show() = 0;
    virtual void hide() = 0;

    static GlobalLoader& instance();
    // Installs the loader; null goes back to the one that does nothing.
    static void install(std::shared_ptr<GlobalLoader> loader);
};
