#pragma once
// Keeps every shared library loaded so far in memory until the process ends. Only sanitizer builds do anything:
// graphics drivers are loaded and unloaded at run time, and what they never free would otherwise be reported from
// code that is gone, with no name that a suppression could match.

namespace engine {

void PinLoadedLibraries();

}  // namespace engine
