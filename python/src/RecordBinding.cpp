#include "RecordBinding.h"

namespace pcb::python {
namespace {

// Plain Python values of a converted member: views become dicts, lists and
// dicts are converted element by element, arrays and scalars stay.
py::object plain(const py::handle& value) {
  if (py::hasattr(value, "to_dict") && !py::isinstance<py::type>(value)) {
    return value.attr("to_dict")();
  }
  if (py::isinstance<py::list>(value)) {
    py::list items;
    for (const auto& item : value) items.append(plain(item));
    return std::move(items);
  }
  if (py::isinstance<py::dict>(value)) {
    py::dict entries;
    for (const auto& [key, item] : value.cast<py::dict>()) entries[key] = plain(item);
    return std::move(entries);
  }
  return py::reinterpret_borrow<py::object>(value);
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
