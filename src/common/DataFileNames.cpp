#include "common/DataFileNames.h"

namespace pcb::datafiles {

std::string windowFileName(int index) {
  return kWindowFileStem + std::to_string(index) + kWindowFileExtension;
}

}  // namespace pcb::datafiles
