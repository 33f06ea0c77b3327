#pragma once

// The Python classes DataSet, DataSet2 and Reference, and the exceptions a
// purpose call and a view raise.

#include <pybind11/pybind11.h>

namespace pcb::python {

void bindFacades(pybind11::module_& module);

}  // namespace pcb::python
