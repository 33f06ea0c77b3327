/*
 * Registers the Python view classes of the three learn-stage results and of the records and
 * sections inside them. Each function makes one RecordBinding and chains its fields; the stage
 * results start with the shared head from bindResultHead, and stages two and three then nest their
 * section classes in the class just made. The order of the field calls is the order of `_fields`,
 * and so of the keys of to_dict(). Values are converted when a property is read and annotations
 * are worked out when `_fields` is read, so a field may be bound before the class of its value.
 */
#include "RecordBinding.h"
#include "RecordBindings.h"
#include "SharedSectionBindings.h"
#include "settings/SpareStageBlock.h"
#include "settings/Stage1Result.h"
#include "settings/Stage2Result.h"
#include "settings/Stage3Result.h"

namespace pcb::python {
namespace {

// The members every learn-stage result begins with, in their order.
template <class X>
void bindResultHead(RecordBinding<X>& r) {
  // Must run before a result's own fields so that these four lead `_fields`. Members added after
  // construction still show up there, because the binding shares its field list with the `_fields`
  // getter by pointer.
  r.field("stamp", &X::stamp);
  r.field("spare_block1", &X::spareBlock1);
  r.field("spare_block2", &X::spareBlock2);
  r.field("state", &X::state, "0 after a failed read");
}

void bindSpareStageBlock(py::module_& m) {
  using X = SpareStageBlock;
  // The binding is a temporary: the class stays alive as an attribute of the module, and the
  // `_fields` getter holds its own reference to the field list.
  RecordBinding<X>(m, "SpareStageBlock",
                   "The block that follows the load stamp of every learn-stage result, twice. "
                   "No reader fills it; clients see these defaults.")
      .field("word", &X::word)
      .field("values", &X::values)
      .field("number", &X::number);
}

void bindStage1Result(py::module_& m) {
  using X = Stage1Result;
  // A named variable here, since bindResultHead takes a non-const reference, which a temporary
  // cannot bind to.
  RecordBinding<X> result(
      m, "Stage1Result",
      "Result of learn stage one (image matching) for one camera, read from "
      "\"Stage1/ccd<N>.json\". Every key is required; fields are plain values.");
  bindResultHead(result);
  // field() returns the binding itself, so this chain goes on filling `result` after the head.
  result.field("spare_value", &X::spareValue)
      .field("camera_center", &X::cameraCenter)
      .field("spare_word1", &X::spareWord1)
      .field("spare_word2", &X::spareWord2)
      .field("match_ref", &X::matchRef)
      .field("match_online", &X::matchOnline);
}

void bindHistStats(py::module_& m) {
  using X = HistStats;
  RecordBinding<X>(m, "HistStats", "\"panelStats\": \"histStats\" of the stage two result.")
      .field("conductor_gl", &X::conductorGL)
      .field("conductor_area_pct", &X::conductorAreaPCT)
      .field("low_laminate_gl", &X::lowLaminateGL)
      .field("low_laminate_area_pct", &X::lowLaminateAreaPCT)
      .field("low_laminate_lower_gl", &X::lowLaminateLowerGL)
      .field("high_laminate_gl", &X::highLaminateGL)
      .field("high_laminate_area_pct", &X::highLaminateAreaPCT)
      .field("high_laminate_upper_gl", &X::highLaminateUpperGL);
}

void bindRegistrationPair(py::module_& m) {
  using X = RegistrationPair;
  RecordBinding<X>(m, "RegistrationPair",
                   "One point pair found between the online image and the reference.")
      .field("id", &X::id)
      .field("online_point", &X::onlinePoint)
      .field("ref_point", &X::refPoint);
}

void bindEtchSize(py::handle scope) {
  using X = decltype(Stage2Result::etchSize);
  // The type comes from decltype on the member, so the class registered here is tied to the type
  // of Stage2Result::etchSize. to_dict() takes its keys from `_fields`, so the trailing underscore
  // of `global_` appears in the dict as well.
  sectionOf<X>(scope, "EtchSize")
      .field("valid", &X::valid)
      .field("global_", &X::global, "\"global\" (a Python keyword, hence the underscore)")
      .field("local", &X::local);
}

void bindStage2Binarization(py::handle scope) {
  using X = decltype(Stage2Result::binarization);
  // Lists its fields itself because withBinarizationThresholds does not fit: that helper starts
  // with the relative thresholds and binds the high laminate level before the low one, while here
  // the low one comes first and spare members stand on both sides.
  sectionOf<X>(scope, "Binarization")
      .field("spare_thresh1", &X::spareThresh1)
      .field("spare_thresh2", &X::spareThresh2)
      .field("absolute_low_thresh", &X::absoluteLowThresh)
      .field("absolute_high_thresh", &X::absoluteHighThresh)
      .field("laminate_low_gray_level", &X::laminateLowGrayLevel)
      .field("laminate_high_gray_level", &X::laminateHighGrayLevel)
      .field("conductor_gray_level", &X::conductorGrayLevel)
      .field("spare_thresh3", &X::spareThresh3)
      .field("spare_count1", &X::spareCount1)
      .field("spare_count2", &X::spareCount2)
      .field("spare_count3", &X::spareCount3)
      .field("spare_count4", &X::spareCount4);
}

void bindStage2Registration(py::handle scope) {
  using X = decltype(Stage2Result::registration);
  // bindRegistration uses the same class name; the two do not clash because each class is an
  // attribute of its own scope, here Stage2Result.
  sectionOf<X>(scope, "Registration").field("valid", &X::valid).field("keys", &X::keys);
}

void bindStage2Result(py::module_& m) {
  using X = Stage2Result;
  RecordBinding<X> result(
      m, "Stage2Result",
      "Result of learn stage two (colour and grey-level model) for one camera, "
      "read from \"Stage2/ccd<N>.json\"; the two histogram images beside it are "
      "read by the stage loader. Every key is required; fields are plain values. "
      "Copies share the pixels of the two images.");
  bindResultHead(result);
  result.field("etch_size", &X::etchSize)
      .field("spare_value", &X::spareValue)
      .field("color_mode", &X::colorMode)
      .field("color_weight", &X::colorWeight)
      .field("spare_weight", &X::spareWeight)
      .field("gray_weight", &X::grayWeight)
      .field("binarizate_thresh", &X::binarizateThresh)
      .field("binarization", &X::binarization)
      .field("panel_info", &X::panelInfo)
      .field("conductor_hist_1d", &X::conductorHist1D,
             "\"ccd<N>_conductorHist1D.png\", empty when missing")
      .field("laminate_hist_1d", &X::laminateHist1D,
             "\"ccd<N>_laminateHist1D.png\", empty when missing")
      .field("hist_stats", &X::histStats)
      .field("condutor_rgb", &X::condutorRGB)
      .field("laminate_rgb", &X::laminateRGB)
      .field("registration", &X::registration);
  // From here the section classes become attributes of the view class, as in
  // Stage2Result.EtchSize. The handle does not own the class; `result` keeps it alive during these
  // calls.
  const py::handle scope = result.handle();
  bindEtchSize(scope);
  bindColorWeight<decltype(X::colorWeight)>(scope);
  bindGrayWeight<decltype(X::grayWeight)>(scope);
  bindStage2Binarization(scope);
  // This helper takes the section key as an argument, while those for the colour and gray weights
  // fix theirs.
  bindPanelThresholds<decltype(X::panelInfo)>(scope, "PanelInfo");
  bindStage2Registration(scope);
}

void bindBoardCorner(py::handle scope) {
  using X = decltype(Stage3Result::boardCorner);
  sectionOf<X>(scope, "BoardCorner")
      .field("valid", &X::valid)
      .field("table_point", &X::tablePoint)
      .field("table_to_image", &X::tableToImage,
             "table-to-image mapping, coefficient k = element k");
}

void bindRefCorner(py::handle scope) {
  using X = decltype(Stage3Result::refCorner);
  sectionOf<X>(scope, "RefCorner").field("valid", &X::valid).field("point", &X::point);
}

void bindStage3Result(py::module_& m) {
  using X = Stage3Result;
  RecordBinding<X> result(
      m, "Stage3Result",
      "Result of learn stage three (registration) for one camera, read from "
      "\"Stage3/ccd<N>.json\". Every key is required; fields are plain values.");
  bindResultHead(result);
  result.field("ref_offset", &X::refOffset)
      .field("ref_offset_rotated", &X::refOffsetRotated)
      .field("thin_length", &X::thinLength)
      .field("drill_thickness", &X::drillThickness)
      .field("image_size", &X::imageSize)
      .field("board_corner", &X::boardCorner)
      .field("ref_corner", &X::refCorner);
  // Nested as in stage two, so Python sees Stage3Result.BoardCorner and Stage3Result.RefCorner.
  bindBoardCorner(result.handle());
  bindRefCorner(result.handle());
}

}  // namespace

void bindStageResults(py::module_& m) {
  // pybind11 refuses to register a C++ type twice, so this function may run once per module, and
  // each record or section type needs exactly one binding.
  bindSpareStageBlock(m);
  bindStage1Result(m);
  bindHistStats(m);
  bindRegistrationPair(m);
  bindStage2Result(m);
  bindStage3Result(m);
}

}  // namespace pcb::python
