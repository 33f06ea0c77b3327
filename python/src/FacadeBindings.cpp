/*
 * Exposes the two data set facades to Python. A DataSet or DataSet2 object is a FacadeHandle; its
 * purpose methods go through runPurpose, which calls the library without the interpreter lock and
 * returns an Anchor, seen in Python as a Reference. Its `data` attribute makes a Node stamped with
 * the current load count. Handle and anchors share one block holding facade and count, so a
 * Reference can outlive its DataSet, and a later call or close() makes older views raise. Failed
 * calls end in raiseLoadError, which needs the lock held.
 */
#include "FacadeBindings.h"

#include <pybind11/stl.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Anchor.h"
#include "CallLog.h"
#include "PathText.h"
#include "api/PCBOfflineData.h"
#include "dataset/OfflineData.h"

namespace pcb::python {

namespace py = pybind11;

namespace {

const char* const kLoadErrorDoc =
    "A purpose call failed. str(error) and `cause` give the cause: the last error line the "
    "call wrote to the library's log. `log` holds every line the call wrote, as (tag, message) "
    "pairs.";

// The Python class LoadError; created once, alive for the process.
py::handle loadErrorType() {
  // The static keeps the reference that the creating call returned and never releases it, so the
  // borrowed handles given out stay valid.
  static PyObject* type = PyErr_NewExceptionWithDoc("pcb_offline_data.LoadError", kLoadErrorDoc,
                                                    PyExc_RuntimeError, nullptr);
  return type;
}

// The lines as (tag, message) pairs, which read in Python as a list of
// tuples; a path in a message reads as os.fsdecode gives it.
std::vector<std::pair<py::str, py::str>> logPairs(const std::vector<LogLine>& lines) {
  std::vector<std::pair<py::str, py::str>> pairs;
  pairs.reserve(lines.size());
  for (const LogLine& line : lines) pairs.emplace_back(osText(line.tag), osText(line.message));
  return pairs;
}

// Raises one prepared LoadError instance. The attributes are set on that very object, so Python
// code catching it finds `cause` and `log` there.
[[noreturn]] void raiseLoadError(const std::string& cause, const std::vector<LogLine>& lines) {
  const py::str text = osText(cause);
  py::object error = loadErrorType()(text);
  error.attr("cause") = text;
  error.attr("log") = py::cast(logPairs(lines));
  // The error has to be set before error_already_set is constructed, since that constructor takes
  // over the interpreter's current error.
  PyErr_SetObject(loadErrorType().ptr(), error.ptr());
  throw py::error_already_set();
}

// A facade as Python holds it, shared with every Reference made through it:
// a Reference keeps its data set alive when the DataSet object is gone (as a
// temporary DataSet is at once), and only close() destroys the facade before
// the last Reference goes. The purpose call in flight keeps its own share, so
// closing the data set while another thread loads frees it only after that
// call, and always with the interpreter lock held.
template <class Facade>
class FacadeHandle {
 public:
  // Each part is checked for NUL while the arguments are prepared, so a bad name raises ValueError
  // before a facade exists. The display name joins the raw bytes: "/d", "a" and "b" give "/d a/b".
  FacadeHandle(const OsText& root, const OsText& outer, const OsText& inner)
      : name_(root.bytes + " " + outer.bytes + "/" + inner.bytes),
        shared_(std::make_shared<Shared>(
            std::make_shared<Facade>(cText(root.bytes), cText(outer.bytes), cText(inner.bytes)))) {}

  // Returns a share of its own, so the facade stays alive for the caller even if close() runs
  // meanwhile.
  std::shared_ptr<Facade> facade() const {
    if (!shared_->facade) throw py::value_error("the data set is closed");
    return shared_->facade;
  }
  // The load count, owning a share of the facade until close().
  std::shared_ptr<LoadCount> loads() const { return {shared_, &shared_->loads}; }
  bool closed() const { return !shared_->facade; }
  // "ROOT OUTER/INNER", the bytes as given.
  const std::string& name() const { return name_; }
  // Empties the pointer inside the shared block, so the anchors lose their share too. The facade
  // is destroyed at once unless a running purpose call still holds it. The load count remains, and
  // a second close() does nothing.
  void close() { shared_->facade.reset(); }

 private:
  // Facade and count live in one block so that the pointer from loads() can point at the count
  // while owning the whole block. An Anchor holding that pointer thereby keeps the facade alive
  // without knowing its type.
  struct Shared {
    explicit Shared(std::shared_ptr<Facade> made) : facade(std::move(made)) {}
    std::shared_ptr<Facade> facade;
    LoadCount loads{0};
  };

  // The facades take C strings: a NUL inside would silently cut a name short.
  static const char* cText(const std::string& text) {
    if (text.find('\0') != std::string::npos) {
      throw py::value_error("a data set name or folder must not contain a NUL character");
    }
    // Points into the argument's own buffer, so it may be used only while that string lives, as it
    // does during the construction of the facade.
    return text.c_str();
  }

  std::string name_;
  std::shared_ptr<Shared> shared_;
};

// Runs one purpose call without the interpreter lock, collecting its log
// lines; a valid reference becomes a Reference, anything else a LoadError.
template <class Facade, class Call>
std::shared_ptr<Anchor> runPurpose(const FacadeHandle<Facade>& handle, Call call) {
  // Raises ValueError here if the data set is closed. This share and the count are declared before
  // `ref`, so when a failure is raised below, the reference is destroyed first, while its data set
  // still exists.
  const std::shared_ptr<Facade> facade = handle.facade();
  const std::shared_ptr<LoadCount> loads = handle.loads();
  std::unique_ptr<PCBOfflineDataRef> ref;
  std::vector<LogLine> lines;
  // Set when the call threw; its text may be empty, so the text alone cannot tell.
  std::optional<std::string> thrown;
  {
    // Declared first in the block and so destroyed last: everything up to the closing brace runs
    // without the lock and must not touch Python objects. Failures are therefore kept as plain
    // strings and raised after the block.
    py::gil_scoped_release release;
    // Collects for the calling thread, so it has to be started on the thread that makes the call
    // and before the call.
    tool::CallLog log(tool::LogThreads::Calling);
    // The count goes from 0 to 1 during the first call and to 2 after it. A view made then carries
    // 2 and goes stale as soon as the next call raises the count to 3; a view made during that
    // call carries 3 and goes stale at 4.
    loads->fetch_add(1);
    try {
      // Held on the heap, so the object keeps its address when its owner is moved into the Anchor.
      ref.reset(new PCBOfflineDataRef(call(*facade)));
    } catch (const std::exception& error) {
      thrown = error.what();
    } catch (...) {
      thrown = "an exception that is not a std::exception";
    }
    // Stands after the handlers, so a call that threw is counted as ended too; it may have
    // replaced data before it failed.
    loads->fetch_add(1);
    lines = log.finish();
  }
  // Must come before the validity test, because `ref` is still null when the call threw.
  if (thrown) raiseLoadError("the purpose call raised " + *thrown, lines);
  if (!ref->valid()) raiseLoadError(causeOf(lines), lines);
  return std::make_shared<Anchor>(std::move(ref), loads, std::move(lines));
}

const char* const kCcdDoc =
    "Loads, for camera `ccd`, what the purpose needs and returns a "
    "Reference; raises LoadError when the data set fails.";

// Binds what both facades have in common and returns the class object, so the caller can chain the
// purpose methods of its own facade.
template <class Facade>
py::class_<FacadeHandle<Facade>> bindFacade(py::module_& m, const char* name, const char* doc) {
  using Handle = FacadeHandle<Facade>;
  py::class_<Handle> facade(m, name, doc);
  // __enter__ returns the same Python object, not a copy. __exit__ takes the three exception
  // arguments unread and returns None, so an exception raised inside a `with` block goes on after
  // the data set is closed.
  facade
      .def(py::init<const OsText&, const OsText&, const OsText&>(), py::arg("root"),
           py::arg("outer"), py::arg("inner"),
           "Binds a data set: the root folder and the two name levels, each a str, bytes or "
           "os.PathLike as os.fsencode takes it. No file is read yet.")
      .def("close", &Handle::close,
           "Destroys the data set: every Reference of it is orphaned and its views raise "
           "DataSetGoneError; leaving a `with` block does the same. Without close() the data set "
           "lives as long as this object or any Reference made through it.")
      .def_property_readonly("closed", &Handle::closed, "True once closed.")
      .def(
          "__repr__",
          [name = std::string(name)](const Handle& handle) {
            // Gives "<DataSet /d a/b>" while open and "<DataSet /d a/b, closed>" afterwards. The
            // class name is captured as a copy because this function outlives the binding call.
            return osText("<" + name + " " + handle.name() + (handle.closed() ? ", closed>" : ">"));
          })
      .def("__enter__", [](py::object self) { return self; })
      .def("__exit__", [](Handle& handle, py::args) { handle.close(); });
  return facade;
}

// The purpose's name, as ReferenceType spells it: the library's, but for
// None, a Python keyword.
std::string typeName(PCBOfflineDataRef::Type type) {
  if (type == PCBOfflineDataRef::None) return "None_";
  const char* name = referenceTypeName(type);
  // A value without a library name shows as its number, so the enum binding and __repr__ still get
  // a text.
  return name != nullptr ? name : std::to_string(static_cast<int>(type));
}

void bindReference(py::module_& m) {
  py::enum_<PCBOfflineDataRef::Type> types(m, "ReferenceType",
                                           "The purpose a reference was loaded for.");
  // Relies on the purposes being consecutive from None to Debug; one added after Debug needs a new
  // upper bound to appear in Python.
  for (std::int32_t value = PCBOfflineDataRef::None; value <= PCBOfflineDataRef::Debug; ++value) {
    const auto type = static_cast<PCBOfflineDataRef::Type>(value);
    types.value(typeName(type).c_str(), type);
  }
  // Held by shared_ptr because runPurpose returns one and each view made by `data` keeps a share,
  // so views may outlive the Reference object they came from.
  py::class_<Anchor, std::shared_ptr<Anchor>>(
      m, "Reference",
      "What a successful purpose call returns: the library's reference, registered with its "
      "data set, which it and its views keep alive. Its views (`data` and everything read from "
      "it) raise DataSetGoneError once the data set is closed, and StaleViewError once a later "
      "purpose call of the same data set ran; arrays read from it stay valid.")
      .def_property_readonly(
          "valid", [](const Anchor& a) { return a.ref().valid(); },
          "False once the data set is gone.")
      .def_property_readonly("type", [](const Anchor& a) { return a.ref().type; })
      .def_property_readonly("ccd_index", [](const Anchor& a) { return a.ref().info.ccdIndex; })
      .def_property_readonly("outer_name",
                             [](const Anchor& a) { return osText(a.ref().info.outerName); })
      .def_property_readonly("inner_name",
                             [](const Anchor& a) { return osText(a.ref().info.innerName); })
      .def_property_readonly(
          "root_folder", [](const Anchor& a) { return osText(a.ref().info.rootFolder); },
          "As os.fsdecode gives it: os.fsencode of it is the root as given.")
      .def_property_readonly(
          "log", [](const Anchor& a) { return logPairs(a.log()); },
          "The (tag, message) lines the call wrote to the library's log.")
      .def_property_readonly(
          "data",
          [](const std::shared_ptr<Anchor>& anchor) {
            // Takes the count as it is now, so a Reference can give fresh views after later calls.
            // The same number is then passed to data(): if a call starts in between, this raises
            // StaleViewError instead of returning a view already out of date.
            const Origin origin{anchor, anchor->loadCount()};
            return Node<OfflineData>(origin, &anchor->data(origin.generation));
          },
          "The data set (OfflineData), read in place.")
      .def("__repr__", [](const Anchor& a) {
        // Reads only the reference itself and not the data set, so it works for stale and orphaned
        // references as well.
        return osText("<Reference " + typeName(a.ref().type) + " ccd " +
                      std::to_string(a.ref().info.ccdIndex) +
                      (a.ref().valid() ? "" : ", orphaned") + ">");
      });
}

}  // namespace

void bindFacades(py::module_& m) {
  m.attr("LoadError") = loadErrorType();
  // Both C++ exceptions derive from std::runtime_error, which pybind11 would turn into a plain
  // RuntimeError. Registering them gives Python separate classes that are still caught as
  // RuntimeError.
  py::register_exception<DataSetGone>(m, "DataSetGoneError", PyExc_RuntimeError).attr("__doc__") =
      "A view was read after its data set was closed.";
  py::register_exception<StaleView>(m, "StaleViewError", PyExc_RuntimeError).attr("__doc__") =
      "A view was read after a later purpose call of its data set; read it again from "
      "Reference.data.";
  // Done before the facades, so that Reference is a known class when the purpose methods returning
  // it are bound.
  bindReference(m);

  using One = FacadeHandle<PCBOfflineData>;
  bindFacade<PCBOfflineData>(m, "DataSet",
                             "A data set loaded for classification, inspection, learn stage one "
                             "and debugging (the facade PCBOfflineData). Purpose calls release "
                             "the interpreter lock; calls on one data set run one after the other.")
      .def(
          "classify",
          [](const One& h, int ccd) {
            return runPurpose(h,
                              [ccd](PCBOfflineData& f) { return f.getOfflineData4Classify(ccd); });
          },
          py::arg("ccd"), kCcdDoc)
      .def(
          "inspect",
          [](const One& h, int ccd) {
            return runPurpose(h,
                              [ccd](PCBOfflineData& f) { return f.getOfflineData4Inspect(ccd); });
          },
          py::arg("ccd"), kCcdDoc)
      .def(
          "temporarily_inspect",
          [](const One& h, int ccd, const OsText& settingsFolder) {
            // The folder is captured by reference, which holds because runPurpose makes the call
            // before it returns. Its bytes are a C++ string, so reading them needs no interpreter
            // lock.
            return runPurpose(h, [ccd, &settingsFolder](PCBOfflineData& f) {
              return f.getOfflineData4TemporarilyInspect(ccd, settingsFolder.bytes.c_str());
            });
          },
          py::arg("ccd"), py::arg("settings_folder") = OsText{},
          "Inspection with the online settings of `settings_folder` loaded as the temporary "
          "online settings; an empty folder makes this inspect(). Raises LoadError on failure.")
      .def(
          "learn_stage_one",
          [](const One& h, int ccd) {
            return runPurpose(h, [ccd](PCBOfflineData& f) { return f.getOfflineData4Learn(ccd); });
          },
          py::arg("ccd"), kCcdDoc)
      .def(
          "debug",
          [](const One& h, int ccd) {
            return runPurpose(h, [ccd](PCBOfflineData& f) { return f.getOfflineData4Debug(ccd); });
          },
          py::arg("ccd"), kCcdDoc);

  using Two = FacadeHandle<PCBOfflineData2>;
  // Uses the same handle template with its own facade type. Each handle has its own load count, so
  // calls on a DataSet2 do not make views of a DataSet stale, even for the same folders.
  bindFacade<PCBOfflineData2>(m, "DataSet2",
                              "A data set loaded for learn stages two and three (the facade "
                              "PCBOfflineData2).")
      .def(
          "learn_stage_two",
          [](const Two& h, int ccd) {
            return runPurpose(
                h, [ccd](PCBOfflineData2& f) { return f.getOfflineData4LearnStageTwo(ccd); });
          },
          py::arg("ccd"), kCcdDoc)
      .def(
          "learn_stage_three",
          [](const Two& h, int ccd) {
            return runPurpose(
                h, [ccd](PCBOfflineData2& f) { return f.getOfflineData4LearnStageThree(ccd); });
          },
          py::arg("ccd"), kCcdDoc);
}

}  // namespace pcb::python
