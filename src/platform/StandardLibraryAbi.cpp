/*
 * Defines the one symbol that carries this build's library mode.
 */
#include "platform/StandardLibraryAbi.h"

#if defined(__GLIBCXX__)
extern "C" const int PCB_STANDARD_LIBRARY_ABI = 1;
#endif
