#pragma once

#include <QString>

namespace testsupport {

// The private folder this test process writes to (application data, preferences, database).
// Set up by the test main before anything else runs, removed when the process ends.
QString dataRoot();

// A fresh, empty folder below dataRoot(), unique per call.
QString freshDir(const QString& hint = QStringLiteral("dir"));

} // namespace testsupport
