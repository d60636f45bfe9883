/*
 * Holds the process-wide loader in a function-local slot; instance() lazily fills an empty slot,
 * including after install(nullptr), with a loader that does nothing.
 */
#include "base/src/widget/global_loader.h"

namespace {

class NoLoader : public GlobalLoader {
public:
    void show() override {}
    void hide() override {}
};

std::shared_ptr<GlobalLoader>& globalLoaderSlot()
{
    static std::shared_ptr<GlobalLoader> loader;
    return loader;
}

} // namespace

GlobalLoader& GlobalLoader::instance()
{
    if (!globalLoaderSlot())
        globalLoaderSlot() = std::make_shared<NoLoader>();
    return *globalLoaderSlot();
}

void GlobalLoader::install(std::shared_ptr<GlobalLoader> loader)
{
    globalLoaderSlot() = std::move(loader);
}
