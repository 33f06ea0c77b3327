#pragma once

// The sample data-set writer, for notebooks and tests that need a data set.

#include <pybind11/pybind11.h>

namespace pcb::python {

void bindSampleWriter(pybind11::module_& module);

}  // namespace pcb::python
