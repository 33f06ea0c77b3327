/*
 * Registers OnlineSettings and its sections as nested Python view classes. bindOnlineSettings
 * binds the root record first and passes its handle to the section binders, which create their
 * classes inside it; PostProcessing repeats the same pattern one level down for its two filters.
 * Sections shared with the learn settings go through templates or helpers that append the common
 * fields. The Python names are plain strings beside member pointers, so nothing in the compiler
 * checks that a name and its member belong together.
 */
#include "RecordBinding.h"
#include "RecordBindings.h"
#include "SharedSectionBindings.h"
#include "settings/OnlineSettings.h"

// The view classes of the online settings: one function per section, named
// after it, binding its fields in the record's order.

namespace pcb::python {
namespace {

// The section type is reached through its members, so it takes two decltype steps: first the type
// of PostProcessing, then the type of the filter inside it. The scope passed in is the
// PostProcessing class and not the root.
void bindUncriticalFilter(py::handle scope) {
  using X = decltype(decltype(OnlineSettings::PostProcessing)::UncriticalFilter);
  sectionOf<X>(scope, "UncriticalFilter")
      .field("polygon_nick", &X::polygonNick)
      .field("polygon_prot", &X::polygonProt)
      .field("critical_island", &X::criticalIsland)
      .field("cosmetic_island", &X::cosmeticIsland)
      .field("critical_pinhole", &X::criticalPinhole)
      .field("cosmetic_pinhole", &X::cosmeticPinhole)
      .field("critical_island_enable", &X::criticalIslandEnable)
      .field("cosmetic_island_enable", &X::cosmeticIslandEnable)
      .field("critical_pinhole_enable", &X::criticalPinholeEnable)
      .field("cosmetic_pinhole_enable", &X::cosmeticPinholeEnable);
}

// polygon_nick also exists in UncriticalFilter, but the two are members of different types and
// hold separate values.
void bindOxideFilter(py::handle scope) {
  using X = decltype(decltype(OnlineSettings::PostProcessing)::OxideFilter);
  sectionOf<X>(scope, "OxideFilter")
      .field("circle_nick", &X::circleNick)
      .field("line_nick", &X::lineNick)
      .field("pinhole", &X::pinhole)
      .field("polygon_nick", &X::polygonNick);
}

// Only ref_offset and init_error_size are particular to this document; withAlignThresholds adds
// the rest, so a change in that helper also shows in the learn settings' OnlineAlign class.
void bindOnlineAlign(py::handle scope) {
  using X = decltype(OnlineSettings::OnlineAlign);
  auto align = sectionOf<X>(scope, "OnlineAlign");
  align.field("ref_offset", &X::refOffset).field("init_error_size", &X::initErrorSize);
  withAlignThresholds(align);
}

void bindBinarization(py::handle scope) {
  using X = decltype(OnlineSettings::Binarization);
  auto binarization = sectionOf<X>(scope, "Binarization");
  // The helper returns the binding it extended, which lets the chain go on with the two multi
  // thresholds that the learn settings' class does not have.
  withBinarizationThresholds(binarization)
      .field("multi_low_thresh", &X::multiLowThresh)
      .field("multi_high_thresh", &X::multiHighThresh);
}

void bindClearanceDetector(py::handle scope) {
  using X = decltype(OnlineSettings::ClearanceDetector);
  sectionOf<X>(scope, "ClearanceDetector")
      .field("enable", &X::enable)
      .field("upper", &X::upper)
      .field("lower", &X::lower)
      .field("min_size", &X::minSize);
}

// The absolute and ratio limits exist once for laminate and once for conductor, with a single
// drill_filter_enable beside the four values.
void bindDrillMatcher(py::handle scope) {
  using X = decltype(OnlineSettings::DrillMatcher);
  sectionOf<X>(scope, "DrillMatcher")
      .field("shape_miss_thresh", &X::shapeMissThresh)
      .field("drill_filter_enable", &X::drillFilterEnable)
      .field("laminate_drill_filter_absolute", &X::laminateDrillFilterAbsolute)
      .field("laminate_drill_filter_ratio", &X::laminateDrillFilterRatio)
      .field("conductor_drill_filter_absolute", &X::conductorDrillFilterAbsolute)
      .field("conductor_drill_filter_ratio", &X::conductorDrillFilterRatio);
}

// nick_prot_enable is one switch beside separate nick and prot limits, each with an absolute and a
// ratio form. ring_cut_enable is the one switch here without a limit of its own name next to it.
void bindDrillDetector(py::handle scope) {
  using X = decltype(OnlineSettings::DrillDetector);
  sectionOf<X>(scope, "DrillDetector")
      .field("min_drill_radius", &X::minDrillRadius)
      .field("max_drill_radius", &X::maxDrillRadius)
      .field("missing_enable", &X::missingEnable)
      .field("radius_enable", &X::radiusEnable)
      .field("radius_lower", &X::radiusLower)
      .field("radius_upper", &X::radiusUpper)
      .field("nick_prot_enable", &X::nickProtEnable)
      .field("nick_absolute", &X::nickAbsolute)
      .field("prot_absolute", &X::protAbsolute)
      .field("nick_ratio", &X::nickRatio)
      .field("prot_ratio", &X::protRatio)
      .field("shift_enable", &X::shiftEnable)
      .field("shift_thresh", &X::shiftThresh)
      .field("breakage_enable", &X::breakageEnable)
      .field("breakage_thresh", &X::breakageThresh)
      .field("ring_thin_enable", &X::ringThinEnable)
      .field("ring_thin_thresh", &X::ringThinThresh)
      .field("ring_cut_enable", &X::ringCutEnable)
      .field("island_enable", &X::islandEnable)
      .field("island_size_absolute", &X::islandSizeAbsolute)
      .field("island_size_ratio", &X::islandSizeRatio)
      .field("block_enable", &X::blockEnable)
      .field("block_area_ratio", &X::blockAreaRatio);
}

// All six names also occur in DrillDetector, but they belong to a separate type, so setting one
// section leaves the other unchanged. This section has no ratio form of the nick and prot limits.
void bindNonCircleDrillDetector(py::handle scope) {
  using X = decltype(OnlineSettings::NonCircleDrillDetector);
  sectionOf<X>(scope, "NonCircleDrillDetector")
      .field("missing_enable", &X::missingEnable)
      .field("nick_prot_enable", &X::nickProtEnable)
      .field("nick_absolute", &X::nickAbsolute)
      .field("prot_absolute", &X::protAbsolute)
      .field("block_enable", &X::blockEnable)
      .field("block_area_ratio", &X::blockAreaRatio);
}

// The spare members are exposed as well and stand between the switches and criterions, in keeping
// with the record's order. The criterion records are not bound here: the module start-up runs
// bindCriterionRecords before bindOnlineSettings.
void bindTopologyDetector(py::handle scope) {
  using X = decltype(OnlineSettings::TopologyDetector);
  sectionOf<X>(scope, "TopologyDetector")
      .field("island_enable", &X::islandEnable)
      .field("pinhole_enable", &X::pinholeEnable)
      .field("spare_switch1", &X::spareSwitch1)
      .field("spare_switch2", &X::spareSwitch2)
      .field("spare_value1", &X::spareValue1)
      .field("spare_value2", &X::spareValue2)
      .field("criterions", &X::criterions);
}

// max_size_enable differs from its neighbours in how it is read: a 2 in the file gives true and
// only 0 gives false. The field text carries this rule because the Python value alone does not
// show it.
void bindLineDetector(py::handle scope) {
  using X = decltype(OnlineSettings::LineDetector);
  sectionOf<X>(scope, "LineDetector")
      .field("nick_enable", &X::nickEnable)
      .field("prot_enable", &X::protEnable)
      .field("min_size_enable", &X::minSizeEnable)
      .field("max_size_enable", &X::maxSizeEnable, "read as a number: true when not 0")
      .field("criterions", &X::criterions);
}

// The names match those of LineDetector one for one, including the numeric reading of
// max_size_enable, yet the type is separate. A field added to one section does not appear in the
// other.
void bindCirclePadDetector(py::handle scope) {
  using X = decltype(OnlineSettings::CirclePadDetector);
  sectionOf<X>(scope, "CirclePadDetector")
      .field("nick_enable", &X::nickEnable)
      .field("prot_enable", &X::protEnable)
      .field("min_size_enable", &X::minSizeEnable)
      .field("max_size_enable", &X::maxSizeEnable, "read as a number: true when not 0")
      .field("criterions", &X::criterions);
}

// Has the nick and prot switches of the line and circle pad sections but no size switches, so code
// that handles the detectors alike cannot expect min_size_enable here.
void bindRectangleDetector(py::handle scope) {
  using X = decltype(OnlineSettings::RectangleDetector);
  sectionOf<X>(scope, "RectangleDetector")
      .field("nick_enable", &X::nickEnable)
      .field("prot_enable", &X::protEnable)
      .field("criterions", &X::criterions);
}

// Nick and prot each have a high and a low frequency switch in place of the single switch of the
// other shape detectors. low_freq_wh_ratio has no high frequency counterpart.
void bindPolygonDetector(py::handle scope) {
  using X = decltype(OnlineSettings::PolygonDetector);
  sectionOf<X>(scope, "PolygonDetector")
      .field("high_freq_nick_enable", &X::highFreqNickEnable)
      .field("high_freq_prot_enable", &X::highFreqProtEnable)
      .field("low_freq_nick_enable", &X::lowFreqNickEnable)
      .field("low_freq_prot_enable", &X::lowFreqProtEnable)
      .field("low_freq_wh_ratio", &X::lowFreqWHRatio)
      .field("criterions", &X::criterions);
}

// Conductor and laminate have separate switches but share one criterions member.
void bindAnomalyColor(py::handle scope) {
  using X = decltype(OnlineSettings::AnomalyColor);
  sectionOf<X>(scope, "AnomalyColor")
      .field("conductor_enable", &X::conductorEnable)
      .field("laminate_enable", &X::laminateEnable)
      .field("criterions", &X::criterions);
}

void bindSpacingDetector(py::handle scope) {
  using X = decltype(OnlineSettings::SpacingDetector);
  sectionOf<X>(scope, "SpacingDetector")
      .field("enable", &X::enable)
      .field("criterions", &X::criterions);
}

void bindPostProcessing(py::handle scope) {
  using X = decltype(OnlineSettings::PostProcessing);
  // The handle is taken after both fields are bound and becomes the scope of the two filter
  // classes, which puts them at OnlineSettings.PostProcessing and not directly under the root.
  const py::handle section = sectionOf<X>(scope, "PostProcessing")
                                 .field("uncritical_filter", &X::UncriticalFilter)
                                 .field("oxide_filter", &X::OxideFilter)
                                 .handle();
  bindUncriticalFilter(section);
  bindOxideFilter(section);
}

// The spelling is part of the interface: it appears in the member, the Python class name and the
// root's field name, and sections are named after their JSON key. Correcting it in one place would
// break code that uses the present name.
void bindSummerize(py::handle scope) {
  using X = decltype(OnlineSettings::Summerize);
  sectionOf<X>(scope, "Summerize").field("distance", &X::distance).field("mode", &X::mode);
}

}  // namespace

void bindOnlineSettings(py::module_& m) {
  using X = OnlineSettings;
  // The chain must finish before the section binders run, because they need the resulting handle
  // as their scope. The handle owns no reference, so they rely on the registered class staying
  // alive. debug_view, rank_options, version and stamp are fields without a section binder below;
  // the remaining fields have one each.
  const py::handle settings =
      RecordBinding<X>(
          m, "OnlineSettings",
          "The configuration of an inspection run, read from \"PCBOnlineSettings.json\". Members "
          "are named after their JSON keys; each section is a nested record named after its "
          "section key. Fields without a key are never filled by a file and keep their defaults. "
          "The record is filled in place and never reset, so a key removed from the file keeps the "
          "value of the earlier read.")
          .field("debug_view", &X::DebugView)
          .field("rank_options", &X::RankOptions)
          .field("online_panel_info", &X::OnlinePanelInfo)
          .field("global_settings", &X::GlobalSettings)
          .field("online_align", &X::OnlineAlign)
          .field("registration", &X::Registration)
          .field("binarization", &X::Binarization)
          .field("clearance_detector", &X::ClearanceDetector)
          .field("drill_matcher", &X::DrillMatcher)
          .field("drill_detector", &X::DrillDetector)
          .field("non_circle_drill_detector", &X::NonCircleDrillDetector)
          .field("topology_detector", &X::TopologyDetector)
          .field("line_detector", &X::LineDetector)
          .field("circle_pad_detector", &X::CirclePadDetector)
          .field("rectangle_detector", &X::RectangleDetector)
          .field("polygon_detector", &X::PolygonDetector)
          .field("anomaly_color", &X::AnomalyColor)
          .field("poa", &X::POA)
          .field("spacing_detector", &X::SpacingDetector)
          .field("post_processing", &X::PostProcessing)
          .field("summerize", &X::Summerize)
          .field("version", &X::Version)
          .field("stamp", &X::stamp)
          .handle();
  // The shared templates are instantiated with decltype of this record's members. The learn
  // settings pass their own section types, which matters because pybind11 accepts a C++ type only
  // once; equal class names do not clash, since the scopes differ.
  bindPanelThresholds<decltype(X::OnlinePanelInfo)>(settings, "OnlinePanelInfo");
  bindGlobalSettings<decltype(X::GlobalSettings)>(settings);
  bindOnlineAlign(settings);
  bindRegistration<decltype(X::Registration)>(settings);
  bindBinarization(settings);
  bindClearanceDetector(settings);
  bindDrillMatcher(settings);
  bindDrillDetector(settings);
  bindNonCircleDrillDetector(settings);
  bindTopologyDetector(settings);
  bindLineDetector(settings);
  bindCirclePadDetector(settings);
  bindRectangleDetector(settings);
  bindPolygonDetector(settings);
  bindAnomalyColor(settings);
  bindPoa<decltype(X::POA)>(settings);
  bindSpacingDetector(settings);
  // This call also binds the two filter classes, so they need no calls of their own here.
  bindPostProcessing(settings);
  bindSummerize(settings);
}

}  // namespace pcb::python
