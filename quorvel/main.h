#pragma once
// The application's entry points, run by the engine once the host has started it.

#include <QCoroTask>
#include <QString>
#include <QStringList>

// Runs the start-up and then the root view App. `args` are the host's command-line arguments;
// the application takes none and ignores them. The start-up runs on the event loop, each step
// after the one before; a step that fails ends it (logged, the root view never starts and the
// event loop is asked to end with code 1). Returns 0 once the start-up has begun.
int quorvelMain(const QStringList& args);

// The start-up itself, for callers that wait for it (tests): completes when the root view has
// been handed to the engine; throws what a failed step threw.
QCoro::Task<void> startUp();

// The deployment's server settings file, read at start-up before the environment's
// QUORVEL_*_SERVER variables (which win): NAME=URL lines in the application's data folder.
QString serverSettingsPath();

// The start-up of the customer display's own engine: preference store, translation tables, the
// display's two fixed colour schemes, then its root view. Returns 0 once the start-up has begun.
int secondaryDisplayMain();
// The start-up itself; completes once the root view is shown.
QCoro::Task<void> runSecondaryDisplay();
