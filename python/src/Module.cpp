// The native part of the pcb_offline_data package: the library's facades,
// the views of what they load, and the sample writer.

#include <pybind11/pybind11.h>

#include "FacadeBindings.h"
#include "RecordBindings.h"
#include "SampleBindings.h"
#include "api/Version.h"

PYBIND11_MODULE(_native, m) {
  m.doc() = "Bindings over the PCBOfflineData library; import pcb_offline_data instead.";
  m.attr("__version__") = PCB_OFFLINE_DATA_VERSION;
  pybind11::module_::import("numpy");
  // The view classes first, so the signatures of the facades name them.
  pcb::python::bindOfflineData(m);
  pcb::python::bindReferenceSet(m);
  pcb::python::bindGeometryRecords(m);
  pcb::python::bindCriterionRecords(m);
  pcb::python::bindOnlineSettings(m);
  pcb::python::bindLearnSettings(m);
  pcb::python::bindStageResults(m);
  pcb::python::bindFacades(m);
  pcb::python::bindSampleWriter(m);
}
