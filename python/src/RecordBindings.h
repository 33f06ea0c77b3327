#pragma once

// Registration of the view classes of everything a client reads through
// OfflineData, one function per group of records.

#include <pybind11/pybind11.h>

namespace pcb::python {

void bindCriterionRecords(pybind11::module_& module);
void bindOnlineSettings(pybind11::module_& module);
void bindLearnSettings(pybind11::module_& module);
void bindStageResults(pybind11::module_& module);
void bindGeometryRecords(pybind11::module_& module);
void bindReferenceSet(pybind11::module_& module);
void bindOfflineData(pybind11::module_& module);

}  // namespace pcb::python
