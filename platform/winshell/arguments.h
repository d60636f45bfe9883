#pragma once
// The entry arguments the host hands to the application library: the process's own command line
// without the program path, each argument as UTF-8 text. The command line is read from the
// process itself (not from main's argv, which the toolkit edits), so the library sees exactly what
// the user typed. An argument that is not valid UTF-8 becomes an empty text in its place, so the
// others keep their positions.

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>

namespace winshell {

// The bytes when they are valid UTF-8 (no overlong forms, no encoded surrogates, nothing above
// U+10FFFF), else the empty text. A leading byte-order mark is kept as it is.
QByteArray utf8OrEmpty(QByteArrayView bytes);

// Entry arguments from a command line in the kernel's form: every argument followed by a NUL byte,
// the program path first. Empty input gives an empty list.
QByteArrayList entryArgumentsFromCommandLine(const QByteArray& commandLine);

// Entry arguments of this process (/proc/self/cmdline). Empty when the command line cannot be read.
QByteArrayList collectEntryArguments();

} // namespace winshell
