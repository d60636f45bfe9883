#include "base/src/widget/global_loader.h"

namespace {

class NoLoader : public GlobalLoader {
public:
    void show() override {}
    void hide() override {}
};

std::shared_ptr<GlobalLoader>& slot()
{
    static std::shared_ptr<GlobalLoader> loader;
    return loader;
}

} // namespace

GlobalLoader& GlobalLoader::instance()
{
    if (!slot())
        slot() = std::make_shared<NoLoader>();
    return *slot();
}

void GlobalLoader::install(std::shared_ptr<GlobalLoader> loader)
{
    slot() = std::move(loader);
}
