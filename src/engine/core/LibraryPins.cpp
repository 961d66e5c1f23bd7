/*
 * Under the address sanitizer, reopens each named loaded library with a flag that forbids
 * unloading; in other builds the function is empty.
 */
#include "engine/core/LibraryPins.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLMOOR_PIN_LIBRARIES 1
#endif
#endif

#ifdef QUILLMOOR_PIN_LIBRARIES
#include <dlfcn.h>
#include <link.h>
#endif

namespace engine {

void PinLoadedLibraries() {
#ifdef QUILLMOOR_PIN_LIBRARIES
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            // RTLD_NOLOAD finds only what is already loaded. The main program's empty name is
            // skipped.
            if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

}  // namespace engine
