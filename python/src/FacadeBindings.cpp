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
  static PyObject* type = PyErr_NewExceptionWithDoc("pcb_offline_data.LoadError", kLoadErrorDoc,
                                                    PyExc_RuntimeError, nullptr);
  return type;
}

// The lines as (tag, message) pairs, which read in Python as a list of tuples.
std::vector<std::pair<std::string, std::string>> logPairs(const std::vector<LogLine>& lines) {
  std::vector<std::pair<std::string, std::string>> pairs;
  pairs.reserve(lines.size());
  for (const LogLine& line : lines) pairs.emplace_back(line.tag, line.message);
  return pairs;
}

[[noreturn]] void raiseLoadError(const std::string& cause, const std::vector<LogLine>& lines) {
  py::object error = loadErrorType()(cause);
  error.attr("cause") = cause;
  error.attr("log") = py::cast(logPairs(lines));
  PyErr_SetObject(loadErrorType().ptr(), error.ptr());
  throw py::error_already_set();
}

// A facade as Python holds it. The purpose call in flight keeps its own
// share, so closing the data set while another thread loads frees it only
// after that call, and always with the interpreter lock held.
template <class Facade>
class FacadeHandle {
 public:
  FacadeHandle(const py::object& root, const std::string& outer, const std::string& inner)
      : facade_(std::make_shared<Facade>(cText(pathText(root)), cText(outer), cText(inner))),
        loads_(std::make_shared<LoadCount>(0)) {}

  std::shared_ptr<Facade> facade() const {
    if (!facade_) throw py::value_error("the data set is closed");
    return facade_;
  }
  const std::shared_ptr<LoadCount>& loads() const { return loads_; }
  bool closed() const { return !facade_; }
  void close() { facade_.reset(); }

 private:
  // The facades take C strings: a NUL inside would silently cut a name short.
  static const char* cText(const std::string& text) {
    if (text.find('\0') != std::string::npos) {
      throw py::value_error("a data set name or folder must not contain a NUL character");
    }
    return text.c_str();
  }

  std::shared_ptr<Facade> facade_;
  std::shared_ptr<LoadCount> loads_;
};

// Runs one purpose call without the interpreter lock, collecting its log
// lines; a valid reference becomes a Reference, anything else a LoadError.
template <class Facade, class Call>
std::shared_ptr<Anchor> runPurpose(const FacadeHandle<Facade>& handle, Call call) {
  const std::shared_ptr<Facade> facade = handle.facade();
  const std::shared_ptr<LoadCount> loads = handle.loads();
  std::unique_ptr<PCBOfflineDataRef> ref;
  std::vector<LogLine> lines;
  // Set when the call threw; its text may be empty, so the text alone cannot tell.
  std::optional<std::string> thrown;
  {
    py::gil_scoped_release release;
    tool::CallLog log(tool::LogThreads::Calling);
    loads->fetch_add(1);
    try {
      ref.reset(new PCBOfflineDataRef(call(*facade)));
    } catch (const std::exception& error) {
      thrown = error.what();
    } catch (...) {
      thrown = "an exception that is not a std::exception";
    }
    loads->fetch_add(1);
    lines = log.finish();
  }
  if (thrown) raiseLoadError("the purpose call raised " + *thrown, lines);
  if (!ref->valid()) raiseLoadError(causeOf(lines), lines);
  return std::make_shared<Anchor>(std::move(ref), loads, std::move(lines));
}

const char* const kCcdDoc = "Loads, for camera `ccd`, what the purpose needs and returns a "
                            "Reference; raises LoadError when the data set fails.";

template <class Facade>
py::class_<FacadeHandle<Facade>> bindFacade(py::module_& m, const char* name, const char* doc) {
  using Handle = FacadeHandle<Facade>;
  py::class_<Handle> facade(m, name, doc);
  facade
      .def(py::init<const py::object&, const std::string&, const std::string&>(),
           py::arg("root"), py::arg("outer"), py::arg("inner"),
           "Binds a data set: the root folder and the two name levels. No file is read yet.")
      .def("close", &Handle::close,
           "Destroys the data set: every Reference of it is orphaned and its views raise "
           "DataSetGoneError. Deleting the last Python reference to the object does the same.")
      .def_property_readonly("closed", &Handle::closed, "True once closed.")
      .def("__enter__", [](py::object self) { return self; })
      .def("__exit__", [](Handle& handle, py::args) { handle.close(); });
  return facade;
}

void bindReference(py::module_& m) {
  py::enum_<PCBOfflineDataRef::Type>(m, "ReferenceType", "The purpose a reference was loaded for.")
      .value("None_", PCBOfflineDataRef::None)
      .value("Classify", PCBOfflineDataRef::Classify)
      .value("Inspect", PCBOfflineDataRef::Inspect)
      .value("TemporarilyInspect", PCBOfflineDataRef::TemporarilyInspect)
      .value("LearnStageOne", PCBOfflineDataRef::LearnStageOne)
      .value("LearnStageTwo", PCBOfflineDataRef::LearnStageTwo)
      .value("LearnStageThree", PCBOfflineDataRef::LearnStageThree)
      .value("Debug", PCBOfflineDataRef::Debug);
  py::class_<Anchor, std::shared_ptr<Anchor>>(
      m, "Reference",
      "What a successful purpose call returns: the library's reference, registered with its "
      "data set. Its views (`data` and everything read from it) raise DataSetGoneError once "
      "the data set is closed or deleted, and StaleViewError once a later purpose call of the "
      "same data set ran; arrays read from it stay valid.")
      .def_property_readonly("valid", [](const Anchor& a) { return a.ref().valid(); },
                             "False once the data set is gone.")
      .def_property_readonly("type", [](const Anchor& a) { return a.ref().type; })
      .def_property_readonly("ccd_index", [](const Anchor& a) { return a.ref().info.ccdIndex; })
      .def_property_readonly("outer_name", [](const Anchor& a) { return a.ref().info.outerName; })
      .def_property_readonly("inner_name", [](const Anchor& a) { return a.ref().info.innerName; })
      .def_property_readonly("root_folder", [](const Anchor& a) { return a.ref().info.rootFolder; })
      .def_property_readonly("log", [](const Anchor& a) { return logPairs(a.log()); },
                             "The (tag, message) lines the call wrote to the library's log.")
      .def_property_readonly(
          "data",
          [](const std::shared_ptr<Anchor>& anchor) {
            const Origin origin{anchor, anchor->loadCount()};
            return Node<OfflineData>(origin, &anchor->data(origin.generation));
          },
          "The data set (OfflineData), read in place.")
      .def("__repr__", [](const Anchor& a) {
        return "<Reference ccd " + std::to_string(a.ref().info.ccdIndex) +
               (a.ref().valid() ? "" : ", orphaned") + ">";
      });
}

}  // namespace

void bindFacades(py::module_& m) {
  m.attr("LoadError") = loadErrorType();
  py::register_exception<DataSetGone>(m, "DataSetGoneError", PyExc_RuntimeError)
      .attr("__doc__") = "A view was read after its data set was closed or deleted.";
  py::register_exception<StaleView>(m, "StaleViewError", PyExc_RuntimeError)
      .attr("__doc__") =
      "A view was read after a later purpose call of its data set; read it again from "
      "Reference.data.";
  bindReference(m);

  using One = FacadeHandle<PCBOfflineData>;
  bindFacade<PCBOfflineData>(m, "DataSet",
                             "A data set loaded for classification, inspection, learn stage one "
                             "and debugging (the facade PCBOfflineData). Purpose calls release "
                             "the interpreter lock; calls on one data set run one after the other.")
      .def("classify",
           [](const One& h, int ccd) {
             return runPurpose(h, [ccd](PCBOfflineData& f) { return f.getOfflineData4Classify(ccd); });
           },
           py::arg("ccd"), kCcdDoc)
      .def("inspect",
           [](const One& h, int ccd) {
             return runPurpose(h, [ccd](PCBOfflineData& f) { return f.getOfflineData4Inspect(ccd); });
           },
           py::arg("ccd"), kCcdDoc)
      .def("temporarily_inspect",
           [](const One& h, int ccd, const std::string& settingsFolder) {
             return runPurpose(h, [ccd, &settingsFolder](PCBOfflineData& f) {
               return f.getOfflineData4TemporarilyInspect(ccd, settingsFolder.c_str());
             });
           },
           py::arg("ccd"), py::arg("settings_folder") = "",
           "Inspection with the online settings of `settings_folder` loaded as the temporary "
           "online settings; an empty folder makes this inspect(). Raises LoadError on failure.")
      .def("learn_stage_one",
           [](const One& h, int ccd) {
             return runPurpose(h, [ccd](PCBOfflineData& f) { return f.getOfflineData4Learn(ccd); });
           },
           py::arg("ccd"), kCcdDoc)
      .def("debug",
           [](const One& h, int ccd) {
             return runPurpose(h, [ccd](PCBOfflineData& f) { return f.getOfflineData4Debug(ccd); });
           },
           py::arg("ccd"), kCcdDoc);

  using Two = FacadeHandle<PCBOfflineData2>;
  bindFacade<PCBOfflineData2>(m, "DataSet2",
                              "A data set loaded for learn stages two and three (the facade "
                              "PCBOfflineData2).")
      .def("learn_stage_two",
           [](const Two& h, int ccd) {
             return runPurpose(
                 h, [ccd](PCBOfflineData2& f) { return f.getOfflineData4LearnStageTwo(ccd); });
           },
           py::arg("ccd"), kCcdDoc)
      .def("learn_stage_three",
           [](const Two& h, int ccd) {
             return runPurpose(
                 h, [ccd](PCBOfflineData2& f) { return f.getOfflineData4LearnStageThree(ccd); });
           },
           py::arg("ccd"), kCcdDoc);
}

}  // namespace pcb::python
