// Test helper: the addresses of members of the data set behind a Reference,
// read in C++, so a test can tell a view on the library's memory from a copy.

#include <pybind11/pybind11.h>

#include <cstdint>

#include "Anchor.h"
#include "dataset/OfflineData.h"

namespace {

const OfflineData& dataOf(const pcb::python::Anchor& reference) {
  return reference.data(reference.loadCount());
}

std::uintptr_t address(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer); }

}  // namespace

PYBIND11_MODULE(_member_addresses, m) {
  pybind11::module_::import("pcb_offline_data");
  m.def("inspect_panel_image", [](const pcb::python::Anchor& reference) {
    return address(dataOf(reference).inspectReference.panelImage.value.data);
  });
  m.def("inspect_value_image", [](const pcb::python::Anchor& reference) {
    return address(dataOf(reference).inspectReference.geometry.valueImage.data);
  });
  m.def("first_control_points", [](const pcb::python::Anchor& reference) {
    return address(dataOf(reference).inspectReference.geometry.windows.at(0).controlPoints.data());
  });
  m.def("first_line_points", [](const pcb::python::Anchor& reference) {
    return address(
        dataOf(reference).inspectReference.geometry.windows.at(0).lines.lines.at(0).points.data());
  });
  m.def("first_region_mask", [](const pcb::python::Anchor& reference) {
    return address(dataOf(reference).inspectReference.geometry.regionMasks.at(0).mask.data);
  });
}
