#pragma once
// The network scanner is pushed with {"port": int} and answers with the chosen IPv4 address as
// a QString, or nothing when the user goes back. Forms that offer it ask through pick() so the
// extra and the answer are read in one place.

#include "platform/router/extra.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

class QWidget;

struct NetworkScannerRoute {
    static router::Extra extraOf(int port);
    static int portOf(const router::Extra& extra);

    // Opens the scanner over the router that holds `from`; none when there is no router or
    // the user left without choosing.
    static QCoro::Task<std::optional<QString>> pick(QWidget* from, int port);
};
