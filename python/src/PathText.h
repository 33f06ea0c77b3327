#pragma once

// The folder arguments of the module: what Python passes as a path, as the
// text the library and the sample writer take.

#include <pybind11/pybind11.h>

#include <string>

namespace pcb::python {

// `path` (a str or an os.PathLike) as text, as os.fspath gives it.
std::string pathText(const pybind11::object& path);

}  // namespace pcb::python
