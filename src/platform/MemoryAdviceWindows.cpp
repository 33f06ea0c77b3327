#include "platform/MemoryAdvice.h"

namespace pcb::platform {

// Nothing to advise: Windows backs a heap block with large pages only when it
// is reserved as such (VirtualAlloc with MEM_LARGE_PAGES), which needs the
// "lock pages in memory" privilege that a station's user account does not
// hold. The region keeps the ordinary pages.
void adviseLargePages(void*, std::size_t) {}

}  // namespace pcb::platform
