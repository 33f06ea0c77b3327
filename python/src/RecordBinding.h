#pragma once

// Declares the Python view class of one record: a read-only property per
// member in snake_case, `to_dict()`, and the member list the stub writer reads.

#include <pybind11/pybind11.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Anchor.h"
#include "Values.h"
#include "common/LoadStamp.h"

namespace pcb::python {

// One member of a view class: its Python name and its annotation (worked out
// when the stubs are written, once every class is registered).
struct FieldText {
  std::string name;
  std::function<std::string()> type;
};

// The members of every view class, for `to_dict()` and the stubs.
void addToDict(py::handle viewClass);

template <class T>
class RecordBinding {
 public:
  using View = Node<T>;

  RecordBinding(py::handle scope, const char* name, const char* doc)
      : class_(scope, name, doc), name_(name), fields_(std::make_shared<std::vector<FieldText>>()) {
    // Names the record without reading it, so a debugger can show a view
    // whose data set is gone.
    class_.def("__repr__", [name = name_](const View&) { return "<" + name + ">"; });
    auto fields = fields_;
    class_.def_property_readonly_static(
        "_fields", [fields](py::object) { return fieldTable(*fields); },
        "The members of this view: (name, annotation) pairs.");
    addToDict(class_);
  }

  // A member read through `member`, converted by its type.
  template <class M>
  RecordBinding& field(const char* name, M T::*member, const char* doc = nullptr) {
    class_.def_property_readonly(
        name, [member](const View& view) { return toPython(view.origin(), view.get().*member); },
        doc != nullptr ? doc : "");
    fields_->push_back({name, [] { return TypeText<M>::text(); }});
    return *this;
  }

  // A stamped member: its value under `name`, its stamp under `name`_stamp.
  template <class M>
  RecordBinding& stamped(const char* name, Stamped<M> T::*member, const char* doc = nullptr) {
    class_.def_property_readonly(
        name,
        [member](const View& view) { return toPython(view.origin(), (view.get().*member).value); },
        doc != nullptr ? doc : "");
    const std::string stampName = std::string(name) + "_stamp";
    class_.def_property_readonly(
        stampName.c_str(),
        [member](const View& view) { return toPython(view.origin(), (view.get().*member).stamp); },
        "The change-check stamp of the member beside it.");
    fields_->push_back({name, [] { return TypeText<M>::text(); }});
    fields_->push_back({stampName, [] { return TypeText<LoadStamp>::text(); }});
    return *this;
  }

  // A member worked out from the view, with its annotation given.
  template <class Read>
  RecordBinding& computed(const char* name, Read read, const char* type, const char* doc) {
    class_.def_property_readonly(
        name, [read](const View& view) { return read(view); }, doc);
    fields_->push_back({name, [type = std::string(type)] { return type; }});
    return *this;
  }

  // A repr that says what the record holds: "<" name " " describe(record) ">",
  // or the bare name once the data set is closed or the view is stale, so a
  // debugger can still show the view.
  template <class Describe>
  RecordBinding& describedAs(Describe describe) {
    // Replaces the bare repr rather than adding an overload after it.
    py::cpp_function repr(
        [name = name_, describe](const View& view) {
          try {
            return "<" + name + " " + describe(view.get()) + ">";
          } catch (const DataSetGone&) {
            return "<" + name + ", data set closed>";
          } catch (const StaleView&) {
            return "<" + name + ", stale>";
          }
        },
        py::name("__repr__"), py::is_method(class_), py::sibling(py::none()));
    py::setattr(class_, "__repr__", repr);
    return *this;
  }

  py::handle handle() const { return class_; }

 private:
  static py::tuple fieldTable(const std::vector<FieldText>& fields) {
    py::tuple table(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
      table[i] = py::make_tuple(fields[i].name, fields[i].type());
    }
    return table;
  }

  py::class_<View> class_;
  std::string name_;
  std::shared_ptr<std::vector<FieldText>> fields_;
};

}  // namespace pcb::python
