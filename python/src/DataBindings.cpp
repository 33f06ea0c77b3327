/*
 * Describes the loaded data set to Python as a tree: OfflineData leads to the reference sets, the
 * calibration, the stage results and the settings, and a reference set leads to its targets,
 * images and geometry. Most of it pairs attribute names with member pointers, through stamped() or
 * field(). Two attributes of the reference set are computed instead. Their functions receive a
 * Node and read through its get(), which repeats the anchor's check, so they raise once the data
 * set was closed or loaded again.
 */
#include "RecordBinding.h"
#include "RecordBindings.h"
#include "dataset/OfflineData.h"

namespace pcb::python {
namespace {

// Kept apart from the set that uses these classes; bindReferenceSet calls it first.
void bindTargets(py::module_& m) {
  RecordBinding<TargetRecord>(m, "TargetRecord", "One registration or complement target, as read.")
      .field("info", &TargetRecord::info)
      .field("param1", &TargetRecord::param1)
      .field("image1", &TargetRecord::image1)
      .field("param2", &TargetRecord::param2)
      .field("param3", &TargetRecord::param3)
      .field("image2", &TargetRecord::image2);
  RecordBinding<TargetPatch>(m, "TargetPatch", "A patch of the ccd targets.")
      .field("image", &TargetPatch::image)
      .field("param", &TargetPatch::param)
      .field("tag", &TargetPatch::tag);
  RecordBinding<TargetMark>(m, "TargetMark", "A mark of the ccd targets.")
      .field("image", &TargetMark::image)
      .field("param1", &TargetMark::param1)
      .field("param2", &TargetMark::param2)
      .field("tag", &TargetMark::tag);
  // There are two lists of patches and three of marks, each exposed under its own name and not
  // merged, so their order and origin stay visible.
  RecordBinding<CcdTargetSet>(m, "CcdTargetSet", "The content of \"ccd_targets.png\".")
      .field("scale", &CcdTargetSet::scale)
      .field("offset", &CcdTargetSet::offset, "two 32-bit values as read")
      .field("patches1", &CcdTargetSet::patches1)
      .field("patches2", &CcdTargetSet::patches2)
      .field("marks1", &CcdTargetSet::marks1)
      .field("marks2", &CcdTargetSet::marks2)
      .field("marks3", &CcdTargetSet::marks3);
}

}  // namespace

void bindReferenceSet(py::module_& m) {
  // Registers the target classes before the set whose members lead to them.
  bindTargets(m);
  using R = ReferenceSet;
  // The computed attributes `sealed` and `generation` both derive from the geometry's generation
  // text, so they agree: an empty text gives False and None, while a text such as "g1" gives True
  // and "g1".
  RecordBinding<R>(m, "ReferenceSet",
                   "Everything loaded from one reference folder (\"Inspect\" or \"Learn\").")
      .stamped("ccd_targets", &R::ccdTargets, "\"ccd_targets.png\"")
      .stamped("registration_targets", &R::registrationTargets, "\"registration_targets_x2.png\"")
      .stamped("complement_targets", &R::complementTargets, "\"complement_targets_x2.png\"")
      .stamped("panel_image", &R::panelImage,
               "\"panel_image.png\": uint8 0/255 mask, read-only view")
      .stamped("panel_critical_image", &R::panelCriticalImage,
               "\"panel_critical_image.png\": uint8 grayscale, read-only view")
      .field("geometry", &R::geometry, "the reference files in panel pixels, with their own stamp")
      .computed(
          "sealed", [](const Node<R>& set) { return !set.get().geometry.generation.empty(); },
          "bool", "the reference files were loaded with a manifest they matched")
      .computed(
          "generation",
          [](const Node<R>& set) -> py::object {
            // Refers into the data set and is used only within this call; the Python string made
            // from it is a copy that outlives the data.
            const std::string& generation = set.get().geometry.generation;
            // Both branches are wrapped in py::object because the conditional operator needs one
            // common type, and py::none and py::str have none of their own.
            return generation.empty() ? py::object(py::none()) : py::object(py::str(generation));
          },
          "str | None", "the generation of that manifest; None when the set is unsealed");
}

void bindOfflineData(py::module_& m) {
  // The write time is text in local time, so it is to be compared as the recorded string and not
  // as a moment in time.
  RecordBinding<LoadStamp>(m, "LoadStamp", "Change-check state of one file or group of files.")
      .field("loaded", &LoadStamp::loaded, "last read succeeded and nothing failed since")
      .field("path", &LoadStamp::path, "path text at the last successful read")
      .field("write_time", &LoadStamp::writeTime, "\"%Y-%m-%d %H:%M:%S\" local time at that read");
  // As one stamp covers both files, it cannot tell which of the two was read or changed.
  RecordBinding<StationCalibration>(m, "StationCalibration",
                                    "The camera calibration of the station, as parsed JSON.")
      .field("stamp", &StationCalibration::stamp, "one stamp for both files")
      .field("station_config", &StationCalibration::stationConfig, "\"StationConfig.json\"")
      .field("ccd_config", &StationCalibration::ccdConfig, "\"ccd\" N \".json\"");
  using D = OfflineData;
  // Reading an attribute does not load anything; members that the last purpose did not ask for are
  // still readable here, which is why the docstring ties their validity to a purpose.
  RecordBinding<D>(m, "OfflineData",
                   "The data set of a facade, read in place. A member is current for a purpose "
                   "only after a successful call of that purpose.")
      .field("station_calibration", &D::stationCalibration, "the calibration JSON")
      .field("inspect_reference", &D::inspectReference, "from the \"Inspect\" reference folder")
      .field("learn_reference", &D::learnReference, "from the \"Learn\" reference folder")
      .stamped("defect_types", &D::defectTypes, "\"defectTypeDescription.json\"")
      .field("stage1_result", &D::stage1Result, "per camera")
      .field("stage2_result", &D::stage2Result, "per camera")
      .field("stage3_result", &D::stage3Result, "per camera")
      .field("online_settings", &D::onlineSettings, "of the settings folder")
      .field("temporary_online_settings", &D::temporaryOnlineSettings,
             "of the folder given to a temporary inspection")
      .field("learn_settings", &D::learnSettings);
}

}  // namespace pcb::python
