/*
 * Exposes the sample data-set writer to Python as `write_sample`. The call packs its arguments
 * into SampleOptions, runs the writer, and builds the returned dict from the summary and the same
 * folder and names.
 */
#include "SampleBindings.h"

#include "PathText.h"
#include "SampleDataSet.h"

namespace pcb::python {

namespace py = pybind11;

namespace {

py::dict summaryOf(const SampleSummary& summary, const std::string& root,
                   const SampleOptions& options) {
  py::dict described;
  described["root"] = osText(root);
  described["outer"] = osText(options.outerName);
  described["inner"] = osText(options.innerName);
  described["windows"] = summary.windows;
  described["drill_groups"] = summary.drillGroups;
  described["drill_classes"] = summary.drillClasses;
  described["units"] = summary.units;
  described["panel_size"] = py::make_tuple(summary.panelSize.width, summary.panelSize.height);
  described["pixels_per_unit"] = summary.pixelsPerUnit;
  return described;
}

}  // namespace

void bindSampleWriter(py::module_& m) {
  m.def(
      "write_sample",
      [](const OsText& folder, int cameras, int scale, const OsText& outer, const OsText& inner) {
        const std::string& root = folder.bytes;
        const SampleOptions options{cameras, scale, outer.bytes, inner.bytes};
        SampleSummary summary;
        {
          // Other Python threads run while the files are written. The inner block retakes the GIL
          // at its end, also when the writer throws, because summaryOf builds Python objects and
          // needs it. `root` refers into `folder`, which outlives the block.
          py::gil_scoped_release release;
          summary = writeSampleDataSet(root, options);
        }
        return summaryOf(summary, root, options);
      },
      py::arg("folder"), py::arg("cameras") = 2, py::arg("scale") = 1,
      py::arg("outer") = OsText{"boardA"}, py::arg("inner") = OsText{"top"},
      "Writes the synthetic sample data set under `folder` and describes it.");
}

}  // namespace pcb::python
