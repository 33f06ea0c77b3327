#include "PathText.h"

namespace pcb::python {

namespace py = pybind11;

py::str osText(const std::string& bytes) {
  PyObject* text =
      PyUnicode_DecodeFSDefaultAndSize(bytes.data(), static_cast<Py_ssize_t>(bytes.size()));
  if (text == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(text);
}

}  // namespace pcb::python

namespace pybind11::detail {

bool type_caster<pcb::python::OsText>::load(handle source, bool) {
  // fsencode, not fspath or a cast to a C++ string: a str of surrogate
  // escapes has no UTF-8 form, and str() of bytes is their repr.
  object encoded;
  try {
    encoded = module_::import("os").attr("fsencode")(source);
  } catch (const error_already_set& error) {
    if (!error.matches(PyExc_TypeError)) throw;
    return false;
  }
  value.bytes = encoded.cast<std::string>();
  return true;
}

}  // namespace pybind11::detail
