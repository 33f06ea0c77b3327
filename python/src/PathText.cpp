#include "PathText.h"

namespace pcb::python {

namespace py = pybind11;

std::string pathText(const py::object& path) {
  return py::str(py::module_::import("os").attr("fspath")(path)).cast<std::string>();
}

}  // namespace pcb::python
