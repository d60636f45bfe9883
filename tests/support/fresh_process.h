#pragma once
// A test whose subject can happen once in a process (a library loaded on first use, a folder
// chosen before the first look) runs its body in a program of its own: the test program starts
// itself again for that one test and reports the result here.
//
//     TEST(Suite, Name)
//     {
//         if (!testsupport::inFreshProcess())
//             return;
//         ... the body, in a process that has done nothing else ...
//     }

namespace testsupport {

// True in the fresh program, where the body is to run. In the calling program: runs the current
// test in a fresh program, records a failure unless it passed, and answers false.
bool inFreshProcess();

} // namespace testsupport
