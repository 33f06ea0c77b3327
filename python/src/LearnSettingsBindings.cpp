#include "RecordBinding.h"
#include "RecordBindings.h"
#include "settings/LearnSettings.h"

namespace pcb::python {

void bindLearnSettings(py::module_& m) {
  {
    using X = LearnSettings;
    RecordBinding<X> r0(
        m, "LearnSettings",
        "The parameters of learn stage one, read from \"PCBLearnSettings.json\". Every field "
        "starts unset. Members are named after their JSON keys; each section is a nested record "
        "named after its section key. The sections share names with the online settings but are "
        "types of their own. Filled in place, never reset between reads.");
    r0.field("online_panel_info", &X::OnlinePanelInfo);
    r0.field("global_settings", &X::GlobalSettings);
    r0.field("etch", &X::Etch);
    r0.field("online_align", &X::OnlineAlign);
    r0.field("registration", &X::Registration);
    r0.field("binarization", &X::Binarization);
    r0.field("poa", &X::POA);
    r0.field("stretching", &X::Stretching);
    r0.field("color_width", &X::ColorWidth);
    r0.field("drill_thickness", &X::DrillThickness, "directly under the root, not a section");
    r0.field("stamp", &X::stamp);
    {
      using X = decltype(LearnSettings::OnlinePanelInfo);
      RecordBinding<X> r1(r0.handle(), "OnlinePanelInfo", "The \"OnlinePanelInfo\" section.");
      r1.field("laminate_thresh", &X::laminateThresh);
      r1.field("conductor_thresh", &X::conductorThresh);
    }
    {
      using X = decltype(LearnSettings::GlobalSettings);
      RecordBinding<X> r2(r0.handle(), "GlobalSettings", "The \"GlobalSettings\" section.");
      r2.field("win_border", &X::winBorder);
      r2.field("border", &X::border);
    }
    {
      using X = decltype(LearnSettings::Etch);
      RecordBinding<X> r3(r0.handle(), "Etch", "The \"Etch\" section.");
      r3.field("thin_length", &X::thinLength);
    }
    {
      using X = decltype(LearnSettings::OnlineAlign);
      RecordBinding<X> r4(r0.handle(), "OnlineAlign", "The \"OnlineAlign\" section.");
      r4.field("pre_offset", &X::preOffset);
      r4.field("match_window_size", &X::matchWindowSize);
      r4.field("spare_pair", &X::sparePair);
      r4.field("high_thresh", &X::highThresh);
      r4.field("low_thresh", &X::lowThresh);
      r4.field("low_thresh_size", &X::lowThreshSize);
    }
    {
      using X = decltype(LearnSettings::Registration);
      RecordBinding<X> r5(r0.handle(), "Registration", "The \"Registration\" section.");
      r5.field("ref_scale", &X::refScale);
      r5.field("match_scale", &X::matchScale);
      r5.field("unique_thresh", &X::uniqueThresh);
      r5.field("mismatch_thresh", &X::mismatchThresh);
      r5.field("erode_kernel", &X::erodeKernel);
      r5.field("offset_thresh", &X::offsetThresh);
    }
    {
      using X = decltype(LearnSettings::Binarization);
      RecordBinding<X> r6(r0.handle(), "Binarization", "The \"Binarization\" section.");
      r6.field("relative_low_thresh", &X::relativeLowThresh);
      r6.field("relative_high_thresh", &X::relativeHighThresh);
      r6.field("absolute_low_thresh", &X::absoluteLowThresh);
      r6.field("absolute_high_thresh", &X::absoluteHighThresh);
      r6.field("laminate_high_gray_level", &X::laminateHighGrayLevel);
      r6.field("laminate_low_gray_level", &X::laminateLowGrayLevel);
      r6.field("hist_thresh", &X::histThresh);
    }
    {
      using X = decltype(LearnSettings::POA);
      RecordBinding<X> r7(r0.handle(), "POA", "The \"POA\" section.");
      r7.field("search_size", &X::searchSize);
      r7.field("length_weight", &X::lengthWeight);
    }
    {
      using X = decltype(LearnSettings::Stretching);
      RecordBinding<X> r8(r0.handle(), "Stretching", "The \"Stretching\" section.");
      r8.field("mode", &X::mode);
      r8.field("mode_options", &X::modeOptions);
      r8.field("init_gray_weight", &X::initGrayWeight);
      r8.field("init_color_weight", &X::initColorWeight);
      r8.field("default_color_weight", &X::defaultColorWeight);
      r8.field("green_min", &X::greenMin);
      r8.field("green_max", &X::greenMax);
      r8.field("conduct_gl_min", &X::conductGLMin);
      r8.field("conduct_gl_max", &X::conductGLMax);
      {
        using X = decltype(LearnSettings::Stretching)::GrayWeight;
        RecordBinding<X> r9(r8.handle(), "GrayWeight", "The \"GrayWeight\" section.");
        r9.field("gray", &X::gray);
        r9.field("bias", &X::bias);
      }
      {
        using X = decltype(LearnSettings::Stretching)::ColorWeight;
        RecordBinding<X> r10(r8.handle(), "ColorWeight", "The \"ColorWeight\" section.");
        r10.field("red", &X::red);
        r10.field("green", &X::green);
        r10.field("blue", &X::blue);
        r10.field("bias", &X::bias);
      }
    }
    {
      using X = decltype(LearnSettings::ColorWidth);
      RecordBinding<X> r11(r0.handle(), "ColorWidth", "The \"ColorWidth\" section.");
      r11.field("red", &X::red);
      r11.field("green", &X::green);
      r11.field("blue", &X::blue);
    }
  }
}

}  // namespace pcb::python
