#pragma once
// The thread's apartment: the host enters it before any window exists and leaves it after the
// message loop. Nothing on Linux needs a per-thread component runtime, so entering only records
// that the calling thread is the UI thread; the counts mirror the usual enter/leave pairing so
// that a leave without an enter is harmless.

namespace winshell {

// Enters the apartment on the calling thread (the process's main thread). Always succeeds here.
bool initApartment();

// Leaves the apartment once; does nothing when it was not entered.
void uninitApartment();

// How many enters are not yet matched by a leave.
int apartmentDepth();

} // namespace winshell
