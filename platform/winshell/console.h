#pragma once
// Where the program's standard output and error go.
//
// Started from a terminal, the program writes to that terminal (the streams it inherited from its
// parent). Started without usable streams while a debugger is attached, it opens its controlling
// terminal so that the debugger's user still sees the output. Otherwise the output is lost, as for
// any program started from the desktop.

namespace winshell {

// True when standard output or standard error is an open descriptor inherited from the parent.
bool attachParentConsole();

// True when a tracer (debugger) is attached to this process.
bool isDebuggerPresent();

// Points standard output and error at the controlling terminal. False when there is none; a stream
// that cannot be reopened is made a copy of standard output.
bool openDebugConsole();

// The start-up step: keep the parent's streams, else open the debug console under a debugger.
void prepareConsole();

} // namespace winshell
