#pragma once
// The program's modules: libraries of their own beside the application library (camera.so,
// charts.so), each carrying a part that only some screens need together with the toolkit
// libraries that part brings. Linked into the application, those libraries were loaded by every
// start of the program; a module is opened the first time its part is asked for.

#include <QString>

namespace modules {

// The module fileName (e.g. "charts.so"), opened once and kept open to the end (the toolkit may
// hold code of it until then): from the folder set by setFolder(), else from the folder of the
// program or library this code is part of. Null, with a warning saying why, when it cannot be
// opened; the answer is kept, so a missing module is looked for once in a folder.
void* open(const QString& fileName);

// The entry point symbol of an opened module, or null (with a warning).
void* entry(void* library, const char* symbol);

// The entry point symbol of the module fileName as a function of type Fn; null when the module
// cannot be opened or lacks it.
template <class Fn> Fn entryPoint(const QString& fileName, const char* symbol)
{
    return reinterpret_cast<Fn>(entry(open(fileName), symbol));
}

// Where the modules are looked for instead (tests, which are programs of their own); to be set
// before the first module is opened.
void setFolder(const QString& folder);

} // namespace modules
