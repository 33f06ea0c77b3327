#include "PathText.h"

namespace pcb::python {

namespace py = pybind11;

std::string pathText(const py::object& path) {
  // fsdecode, not fspath: fspath hands bytes back as they are, and str() of
  // bytes is their repr, a different folder.
  return py::module_::import("os").attr("fsdecode")(path).cast<std::string>();
}

}  // namespace pcb::python
