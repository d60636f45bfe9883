#pragma once
// The application's main entry, run by the engine once the host has started it.

#include <QStringList>

// Runs the start-up and then the root view (EngineBinding::runApp). `args` are the host's
// command-line arguments; the application takes none and ignores them. Returns 0 once the
// start-up has begun, non-zero when it failed at once (the host then shows nothing and ends).
int quorvelMain(const QStringList& args);
