#pragma once

// The folder arguments of the module: what Python passes as a path, as the
// text the library and the sample writer take.

#include <pybind11/pybind11.h>

#include <string>

namespace pcb::python {

// `path` (a str, bytes or an os.PathLike of either) as text, as os.fsdecode
// gives it; a TypeError for anything else.
std::string pathText(const pybind11::object& path);

}  // namespace pcb::python
