#include "RecordBinding.h"

#include <vector>

namespace pcb::python {
namespace {

bool isView(const py::handle& value) {
  return py::hasattr(value, "to_dict") && !py::isinstance<py::type>(value);
}

// A list or dict being copied: its copy and the position of the next item.
struct PlainCopy {
  py::object source;
  py::object copy;
  py::ssize_t next = 0;
};

// A view's dict, a leaf as it is, or an empty copy of a container, which
// is put on `open` to be filled.
py::object startPlain(const py::handle& value, std::vector<PlainCopy>* open) {
  if (isView(value)) return value.attr("to_dict")();
  py::object copy;
  if (py::isinstance<py::list>(value)) copy = py::list();
  if (py::isinstance<py::dict>(value)) copy = py::dict();
  if (!copy) return py::reinterpret_borrow<py::object>(value);
  open->push_back({py::reinterpret_borrow<py::object>(value), copy});
  return copy;
}

// Moves one item of the innermost open container into its copy; false once
// that container is done.
bool copyNextItem(std::vector<PlainCopy>* open) {
  PlainCopy& top = open->back();
  if (py::isinstance<py::list>(top.source)) {
    const auto source = py::reinterpret_borrow<py::list>(top.source);
    if (top.next >= static_cast<py::ssize_t>(source.size())) return false;
    const py::object copy = top.copy;
    const py::object item = source[static_cast<std::size_t>(top.next++)];
    py::reinterpret_borrow<py::list>(copy).append(startPlain(item, open));
    return true;
  }
  PyObject* key = nullptr;
  PyObject* item = nullptr;
  if (!PyDict_Next(top.source.ptr(), &top.next, &key, &item)) return false;
  const py::object copy = top.copy;
  const py::object kept = py::reinterpret_borrow<py::object>(item);
  py::reinterpret_borrow<py::dict>(copy)[key] = startPlain(kept, open);
  return true;
}

// Plain Python values of a converted member: views become dicts, lists and
// dicts are copied item by item, arrays and scalars stay. A member read from
// JSON may nest as deep as the library reads (a million levels), so the copy
// keeps its own stack instead of recursing.
py::object plain(const py::handle& value) {
  std::vector<PlainCopy> open;
  py::object result = startPlain(value, &open);
  while (!open.empty()) {
    if (!copyNextItem(&open)) open.pop_back();
  }
  return result;
}

}  // namespace

void addToDict(py::handle viewClass) {
  py::cpp_function toDict(
      [](py::object self) {
        py::dict members;
        for (const auto& field : self.attr("_fields")) {
          const py::object name = field.cast<py::tuple>()[0];
          members[name] = plain(self.attr(name));
        }
        return members;
      },
      py::name("to_dict"), py::is_method(viewClass), py::sibling(py::none()),
      "The members as a dict of plain values, nested views as dicts, a field that is not set "
      "as None; arrays stay arrays.");
  py::setattr(viewClass, "to_dict", toDict);
}

}  // namespace pcb::python
