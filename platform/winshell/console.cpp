/*
 * Prepares console output. When neither standard output nor standard error is an open descriptor
 * and a tracer is attached, both are pointed at the controlling terminal, and the C and C++ stream
 * states are reset.
 */
#include "platform/winshell/console.h"

#include <QFile>

#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

namespace winshell {

namespace {

bool isOpen(int fd)
{
    // F_GETFD fails with -1 on a closed descriptor, so this checks only whether fd is open.
    return ::fcntl(fd, F_GETFD) != -1;
}

} // namespace

bool attachParentConsole()
{
    return isOpen(STDOUT_FILENO) || isOpen(STDERR_FILENO);
}

bool isDebuggerPresent()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    while (!status.atEnd()) {
        const QByteArray line = status.readLine();
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed().toLongLong() != 0;
    }
    return false;
}

bool openDebugConsole()
{
    const int tty = ::open("/dev/tty", O_WRONLY | O_CLOEXEC);
    if (tty < 0)
        return false;
    ::dup2(tty, STDOUT_FILENO);
    // If stderr cannot take the terminal, it is made a copy of stdout instead.
    if (::dup2(tty, STDERR_FILENO) == -1)
        ::dup2(STDOUT_FILENO, STDERR_FILENO);
    ::close(tty);
    // The C and C++ streams keep their own state: start them afresh on the new descriptors.
    std::clearerr(stdout);
    std::clearerr(stderr);
    std::ios::sync_with_stdio(true);
    std::cout.clear();
    std::cerr.clear();
    return true;
}

void prepareConsole()
{
    if (!attachParentConsole() && isDebuggerPresent())
        openDebugConsole();
}

} // namespace winshell
