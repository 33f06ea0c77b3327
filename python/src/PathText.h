#pragma once

// The folder and name arguments of the module, and the texts it hands back:
// paths are bytes to the operating system, which need not be UTF-8, so they
// cross the module as os.fsencode and os.fsdecode spell them.

#include <pybind11/pybind11.h>

#include <string>

namespace pcb::python {

// A folder or name argument (a str, bytes or an os.PathLike of either) as
// the bytes os.fsencode gives: the text the library and the sample writer
// take. A str of surrogate escapes names the same folder as its bytes.
struct OsText {
  std::string bytes;
};

// Text from the library (a path, a name, a log line) as os.fsdecode reads
// its bytes: what is not UTF-8 becomes surrogate escapes, so handing the text
// back names the same file.
pybind11::str osText(const std::string& bytes);

}  // namespace pcb::python

namespace pybind11::detail {

template <>
struct type_caster<pcb::python::OsText> {
  PYBIND11_TYPE_CASTER(pcb::python::OsText, const_name("str | bytes | os.PathLike"));

  // Anything os.fsencode refuses is not a path: false lets pybind11 raise its
  // TypeError naming the argument.
  bool load(handle source, bool);

  static handle cast(const pcb::python::OsText& text, return_value_policy, handle) {
    return pcb::python::osText(text.bytes).release();
  }
};

}  // namespace pybind11::detail
