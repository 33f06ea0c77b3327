#include "RecordBinding.h"
#include "RecordBindings.h"
#include "settings/OnlineSettings.h"

namespace pcb::python {

void bindOnlineSettings(py::module_& m) {
  {
    using X = OnlineSettings;
    RecordBinding<X> r0(
        m, "OnlineSettings",
        "The configuration of an inspection run, read from \"PCBOnlineSettings.json\". Members are "
        "named after their JSON keys; each section is a nested record named after its section key. "
        "Fields without a key are never filled by a file and keep their defaults. The record is "
        "filled in place and never reset, so a key removed from the file keeps the value of the "
        "earlier read.");
    r0.field("debug_view", &X::DebugView);
    r0.field("rank_options", &X::RankOptions);
    r0.field("online_panel_info", &X::OnlinePanelInfo);
    r0.field("global_settings", &X::GlobalSettings);
    r0.field("online_align", &X::OnlineAlign);
    r0.field("registration", &X::Registration);
    r0.field("binarization", &X::Binarization);
    r0.field("clearance_detector", &X::ClearanceDetector);
    r0.field("drill_matcher", &X::DrillMatcher);
    r0.field("drill_detector", &X::DrillDetector);
    r0.field("non_circle_drill_detector", &X::NonCircleDrillDetector);
    r0.field("topology_detector", &X::TopologyDetector);
    r0.field("line_detector", &X::LineDetector);
    r0.field("circle_pad_detector", &X::CirclePadDetector);
    r0.field("rectangle_detector", &X::RectangleDetector);
    r0.field("polygon_detector", &X::PolygonDetector);
    r0.field("anomaly_color", &X::AnomalyColor);
    r0.field("poa", &X::POA);
    r0.field("spacing_detector", &X::SpacingDetector);
    r0.field("post_processing", &X::PostProcessing);
    r0.field("summerize", &X::Summerize);
    r0.field("version", &X::Version);
    r0.field("stamp", &X::stamp);
    {
      using X = decltype(OnlineSettings::OnlinePanelInfo);
      RecordBinding<X> r1(r0.handle(), "OnlinePanelInfo", "The \"OnlinePanelInfo\" section.");
      r1.field("laminate_thresh", &X::laminateThresh);
      r1.field("conductor_thresh", &X::conductorThresh);
    }
    {
      using X = decltype(OnlineSettings::GlobalSettings);
      RecordBinding<X> r2(r0.handle(), "GlobalSettings", "The \"GlobalSettings\" section.");
      r2.field("win_border", &X::winBorder);
      r2.field("border", &X::border);
    }
    {
      using X = decltype(OnlineSettings::OnlineAlign);
      RecordBinding<X> r3(r0.handle(), "OnlineAlign", "The \"OnlineAlign\" section.");
      r3.field("ref_offset", &X::refOffset);
      r3.field("init_error_size", &X::initErrorSize);
      r3.field("spare_pair", &X::sparePair);
      r3.field("high_thresh", &X::highThresh);
      r3.field("low_thresh", &X::lowThresh);
      r3.field("low_thresh_size", &X::lowThreshSize);
    }
    {
      using X = decltype(OnlineSettings::Registration);
      RecordBinding<X> r4(r0.handle(), "Registration", "The \"Registration\" section.");
      r4.field("ref_scale", &X::refScale);
      r4.field("match_scale", &X::matchScale);
      r4.field("unique_thresh", &X::uniqueThresh);
      r4.field("mismatch_thresh", &X::mismatchThresh);
      r4.field("erode_kernel", &X::erodeKernel);
      r4.field("offset_thresh", &X::offsetThresh);
    }
    {
      using X = decltype(OnlineSettings::Binarization);
      RecordBinding<X> r5(r0.handle(), "Binarization", "The \"Binarization\" section.");
      r5.field("relative_low_thresh", &X::relativeLowThresh);
      r5.field("relative_high_thresh", &X::relativeHighThresh);
      r5.field("absolute_low_thresh", &X::absoluteLowThresh);
      r5.field("absolute_high_thresh", &X::absoluteHighThresh);
      r5.field("laminate_high_gray_level", &X::laminateHighGrayLevel);
      r5.field("laminate_low_gray_level", &X::laminateLowGrayLevel);
      r5.field("hist_thresh", &X::histThresh);
      r5.field("multi_low_thresh", &X::multiLowThresh);
      r5.field("multi_high_thresh", &X::multiHighThresh);
    }
    {
      using X = decltype(OnlineSettings::ClearanceDetector);
      RecordBinding<X> r6(r0.handle(), "ClearanceDetector", "The \"ClearanceDetector\" section.");
      r6.field("enable", &X::enable);
      r6.field("upper", &X::upper);
      r6.field("lower", &X::lower);
      r6.field("min_size", &X::minSize);
    }
    {
      using X = decltype(OnlineSettings::DrillMatcher);
      RecordBinding<X> r7(r0.handle(), "DrillMatcher", "The \"DrillMatcher\" section.");
      r7.field("shape_miss_thresh", &X::shapeMissThresh);
      r7.field("drill_filter_enable", &X::drillFilterEnable);
      r7.field("laminate_drill_filter_absolute", &X::laminateDrillFilterAbsolute);
      r7.field("laminate_drill_filter_ratio", &X::laminateDrillFilterRatio);
      r7.field("conductor_drill_filter_absolute", &X::conductorDrillFilterAbsolute);
      r7.field("conductor_drill_filter_ratio", &X::conductorDrillFilterRatio);
    }
    {
      using X = decltype(OnlineSettings::DrillDetector);
      RecordBinding<X> r8(r0.handle(), "DrillDetector", "The \"DrillDetector\" section.");
      r8.field("min_drill_radius", &X::minDrillRadius);
      r8.field("max_drill_radius", &X::maxDrillRadius);
      r8.field("missing_enable", &X::missingEnable);
      r8.field("radius_enable", &X::radiusEnable);
      r8.field("radius_lower", &X::radiusLower);
      r8.field("radius_upper", &X::radiusUpper);
      r8.field("nick_prot_enable", &X::nickProtEnable);
      r8.field("nick_absolute", &X::nickAbsolute);
      r8.field("prot_absolute", &X::protAbsolute);
      r8.field("nick_ratio", &X::nickRatio);
      r8.field("prot_ratio", &X::protRatio);
      r8.field("shift_enable", &X::shiftEnable);
      r8.field("shift_thresh", &X::shiftThresh);
      r8.field("breakage_enable", &X::breakageEnable);
      r8.field("breakage_thresh", &X::breakageThresh);
      r8.field("ring_thin_enable", &X::ringThinEnable);
      r8.field("ring_thin_thresh", &X::ringThinThresh);
      r8.field("ring_cut_enable", &X::ringCutEnable);
      r8.field("island_enable", &X::islandEnable);
      r8.field("island_size_absolute", &X::islandSizeAbsolute);
      r8.field("island_size_ratio", &X::islandSizeRatio);
      r8.field("block_enable", &X::blockEnable);
      r8.field("block_area_ratio", &X::blockAreaRatio);
    }
    {
      using X = decltype(OnlineSettings::NonCircleDrillDetector);
      RecordBinding<X> r9(r0.handle(), "NonCircleDrillDetector",
                          "The \"NonCircleDrillDetector\" section.");
      r9.field("missing_enable", &X::missingEnable);
      r9.field("nick_prot_enable", &X::nickProtEnable);
      r9.field("nick_absolute", &X::nickAbsolute);
      r9.field("prot_absolute", &X::protAbsolute);
      r9.field("block_enable", &X::blockEnable);
      r9.field("block_area_ratio", &X::blockAreaRatio);
    }
    {
      using X = decltype(OnlineSettings::TopologyDetector);
      RecordBinding<X> r10(r0.handle(), "TopologyDetector", "The \"TopologyDetector\" section.");
      r10.field("island_enable", &X::islandEnable);
      r10.field("pinhole_enable", &X::pinholeEnable);
      r10.field("spare_switch1", &X::spareSwitch1);
      r10.field("spare_switch2", &X::spareSwitch2);
      r10.field("spare_value1", &X::spareValue1);
      r10.field("spare_value2", &X::spareValue2);
      r10.field("criterions", &X::criterions);
    }
    {
      using X = decltype(OnlineSettings::LineDetector);
      RecordBinding<X> r11(r0.handle(), "LineDetector", "The \"LineDetector\" section.");
      r11.field("nick_enable", &X::nickEnable);
      r11.field("prot_enable", &X::protEnable);
      r11.field("min_size_enable", &X::minSizeEnable);
      r11.field("max_size_enable", &X::maxSizeEnable, "read as a number: true when not 0");
      r11.field("criterions", &X::criterions);
    }
    {
      using X = decltype(OnlineSettings::CirclePadDetector);
      RecordBinding<X> r12(r0.handle(), "CirclePadDetector", "The \"CirclePadDetector\" section.");
      r12.field("nick_enable", &X::nickEnable);
      r12.field("prot_enable", &X::protEnable);
      r12.field("min_size_enable", &X::minSizeEnable);
      r12.field("max_size_enable", &X::maxSizeEnable, "read as a number: true when not 0");
      r12.field("criterions", &X::criterions);
    }
    {
      using X = decltype(OnlineSettings::RectangleDetector);
      RecordBinding<X> r13(r0.handle(), "RectangleDetector", "The \"RectangleDetector\" section.");
      r13.field("nick_enable", &X::nickEnable);
      r13.field("prot_enable", &X::protEnable);
      r13.field("criterions", &X::criterions);
    }
    {
      using X = decltype(OnlineSettings::PolygonDetector);
      RecordBinding<X> r14(r0.handle(), "PolygonDetector", "The \"PolygonDetector\" section.");
      r14.field("high_freq_nick_enable", &X::highFreqNickEnable);
      r14.field("high_freq_prot_enable", &X::highFreqProtEnable);
      r14.field("low_freq_nick_enable", &X::lowFreqNickEnable);
      r14.field("low_freq_prot_enable", &X::lowFreqProtEnable);
      r14.field("low_freq_wh_ratio", &X::lowFreqWHRatio);
      r14.field("criterions", &X::criterions);
    }
    {
      using X = decltype(OnlineSettings::AnomalyColor);
      RecordBinding<X> r15(r0.handle(), "AnomalyColor", "The \"AnomalyColor\" section.");
      r15.field("conductor_enable", &X::conductorEnable);
      r15.field("laminate_enable", &X::laminateEnable);
      r15.field("criterions", &X::criterions);
    }
    {
      using X = decltype(OnlineSettings::POA);
      RecordBinding<X> r16(r0.handle(), "POA", "The \"POA\" section.");
      r16.field("search_size", &X::searchSize);
      r16.field("length_weight", &X::lengthWeight);
    }
    {
      using X = decltype(OnlineSettings::SpacingDetector);
      RecordBinding<X> r17(r0.handle(), "SpacingDetector", "The \"SpacingDetector\" section.");
      r17.field("enable", &X::enable);
      r17.field("criterions", &X::criterions);
    }
    {
      using X = decltype(OnlineSettings::PostProcessing);
      RecordBinding<X> r18(r0.handle(), "PostProcessing", "The \"PostProcessing\" section.");
      r18.field("uncritical_filter", &X::UncriticalFilter);
      r18.field("oxide_filter", &X::OxideFilter);
      {
        using X = decltype(decltype(OnlineSettings::PostProcessing)::UncriticalFilter);
        RecordBinding<X> r19(r18.handle(), "UncriticalFilter", "The \"UncriticalFilter\" section.");
        r19.field("polygon_nick", &X::polygonNick);
        r19.field("polygon_prot", &X::polygonProt);
        r19.field("critical_island", &X::criticalIsland);
        r19.field("cosmetic_island", &X::cosmeticIsland);
        r19.field("critical_pinhole", &X::criticalPinhole);
        r19.field("cosmetic_pinhole", &X::cosmeticPinhole);
        r19.field("critical_island_enable", &X::criticalIslandEnable);
        r19.field("cosmetic_island_enable", &X::cosmeticIslandEnable);
        r19.field("critical_pinhole_enable", &X::criticalPinholeEnable);
        r19.field("cosmetic_pinhole_enable", &X::cosmeticPinholeEnable);
      }
      {
        using X = decltype(decltype(OnlineSettings::PostProcessing)::OxideFilter);
        RecordBinding<X> r20(r18.handle(), "OxideFilter", "The \"OxideFilter\" section.");
        r20.field("circle_nick", &X::circleNick);
        r20.field("line_nick", &X::lineNick);
        r20.field("pinhole", &X::pinhole);
        r20.field("polygon_nick", &X::polygonNick);
      }
    }
    {
      using X = decltype(OnlineSettings::Summerize);
      RecordBinding<X> r21(r0.handle(), "Summerize", "The \"Summerize\" section.");
      r21.field("distance", &X::distance);
      r21.field("mode", &X::mode);
    }
  }
}

}  // namespace pcb::python
