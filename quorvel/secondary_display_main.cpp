// The customer display's own entry: a second engine with the single route "/external-display".

#include "quorvel/main.h"

#include "quorvel/engine_binding.h"
#include "quorvel/module/customer_display/secondary_display.h"

#include "base/src/storage/base_preferences.h"
#include "platform/bloc/task_runner.h"
#include "platform/i18n/translator.h"

#include <memory>

namespace {

std::unique_ptr<SecondaryDisplayApp>& displayApp()
{
    static std::unique_ptr<SecondaryDisplayApp> app;
    return app;
}

} // namespace

int secondaryDisplayMain()
{
    bloc::TaskRunner::global().run(runSecondaryDisplay(), QStringLiteral("secondaryDisplayMain"));
    return 0;
}

QCoro::Task<void> runSecondaryDisplay()
{
    // Date-formatting data comes with the toolkit; nothing to load.
    BasePreferences::getInstance().init();
    i18n::Translator::instance().init();
    SecondaryDisplayApp::installColorSchemes();
    auto view = std::make_unique<SecondaryDisplayApp>();
    // Started by the host, the display draws into the host's window like the main entry does.
    if (EngineBinding::getInstance().isRunning()) {
        EngineBinding::getInstance().runApp(std::move(view));
        co_return;
    }
    auto& app = displayApp();
    app = std::move(view);
    app->show();
    co_return;
}
