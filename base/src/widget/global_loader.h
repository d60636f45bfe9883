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

    // The loader as one owner shows it: hidden again when the owner goes while it still shows.
    class Hold {
    public:
        Hold() = default;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold() { hide(); }
        void show()
        {
            m_shown = true;
            instance().show();
        }
        void hide()
        {
            if (m_shown)
                instance().hide();
            m_shown = false;
        }

    private:
        bool m_shown = false;
    };
};
