#include "quorvel/api/interceptor/base_http_overrides.h"

namespace {
BaseHttpOverrides::Factory& current()
{
    static BaseHttpOverrides::Factory factory;
    return factory;
}
} // namespace

void BaseHttpOverrides::install()
{
    current() = nullptr;
}

void BaseHttpOverrides::install(Factory factory)
{
    current() = std::move(factory);
}

std::shared_ptr<api::HttpTransport> BaseHttpOverrides::createHttpClient()
{
    if (current())
        return current()();
    return std::make_shared<api::HttpTransport>(QSslConfiguration::defaultConfiguration());
}
