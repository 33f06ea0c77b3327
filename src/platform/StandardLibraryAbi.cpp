#include "platform/StandardLibraryAbi.h"

extern "C" const int PCB_STANDARD_LIBRARY_ABI = 1;
