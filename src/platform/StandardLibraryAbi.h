#pragma once

// Every file that includes the client headers refers to one symbol whose
// name spells the mode of GNU's standard library it is compiled in; the
// library defines only the symbol of its own mode. The records hold standard
// containers and strings, whose layout changes with the debug containers
// (_GLIBCXX_DEBUG) and with the string ABI (_GLIBCXX_USE_CXX11_ABI), so a
// client built in another mode fails to link, naming the mode it asked for,
// instead of reading the records through the wrong layout. Microsoft's
// standard library makes the same check of its debug level by itself.
#include <cstddef>

#include "LibraryExport.h"

#if defined(__GLIBCXX__)

#if defined(_GLIBCXX_DEBUG)
#define PCB_ABI_CONTAINERS debug_containers
#else
#define PCB_ABI_CONTAINERS normal_containers
#endif
#if _GLIBCXX_USE_CXX11_ABI
#define PCB_ABI_STRINGS cxx11_strings
#else
#define PCB_ABI_STRINGS old_strings
#endif
#define PCB_ABI_JOIN(containers, strings) \
  PCBOfflineData_standard_library_abi_##containers##_##strings
#define PCB_ABI_NAME(containers, strings) PCB_ABI_JOIN(containers, strings)
#define PCB_STANDARD_LIBRARY_ABI PCB_ABI_NAME(PCB_ABI_CONTAINERS, PCB_ABI_STRINGS)

extern "C" PCBOFFLINEDATA_EXPORT const int PCB_STANDARD_LIBRARY_ABI;

namespace pcb::platform {
namespace {
// Kept by `used` even where nothing reads it, so the reference reaches the
// linker in every build mode.
[[gnu::used]] const int* const standardLibraryAbiCheck = &PCB_STANDARD_LIBRARY_ABI;
}  // namespace
}  // namespace pcb::platform

#endif
