/*
 * Registers LearnSettings and its sections as nested Python view classes. The root record is bound
 * first, and its handle then serves as the scope in which the section classes are created.
 * Sections with a layout of their own have a function here, while the others come from shared
 * templates instantiated with this document's section types. A section therefore needs two
 * entries: a field on the root for its value and a binder call for its class.
 */
#include "RecordBinding.h"
#include "RecordBindings.h"
#include "SharedSectionBindings.h"
#include "settings/LearnSettings.h"

// The view classes of the learn settings: one function per section of their
// own, the sections shared with other documents bound by the shared templates.

namespace pcb::python {
namespace {

void bindEtch(py::handle scope) {
  using X = decltype(LearnSettings::Etch);
  sectionOf<X>(scope, "Etch").field("thin_length", &X::thinLength);
}

// The online settings have a function of the same name and signature in the same outer namespace;
// the unnamed namespace keeps the two apart at link time.
void bindOnlineAlign(py::handle scope) {
  using X = decltype(LearnSettings::OnlineAlign);
  auto align = sectionOf<X>(scope, "OnlineAlign");
  align.field("pre_offset", &X::preOffset).field("match_window_size", &X::matchWindowSize);
  // Adds the thresholds common to both documents to the same class, after the fields that only the
  // learn settings have.
  withAlignThresholds(align);
}

void bindBinarization(py::handle scope) {
  using X = decltype(LearnSettings::Binarization);
  auto binarization = sectionOf<X>(scope, "Binarization");
  withBinarizationThresholds(binarization);
}

void bindStretching(py::handle scope) {
  using X = decltype(LearnSettings::Stretching);
  const py::handle section = sectionOf<X>(scope, "Stretching")
                                 .field("mode", &X::mode)
                                 .field("mode_options", &X::modeOptions)
                                 .field("init_gray_weight", &X::initGrayWeight)
                                 .field("init_color_weight", &X::initColorWeight)
                                 .field("default_color_weight", &X::defaultColorWeight)
                                 .field("green_min", &X::greenMin)
                                 .field("green_max", &X::greenMax)
                                 .field("conduct_gl_min", &X::conductGLMin)
                                 .field("conduct_gl_max", &X::conductGLMax)
                                 .handle();
  // The weight records take the Stretching class as their scope, so they appear one level deeper
  // than the sections.
  bindGrayWeight<X::GrayWeight>(section);
  bindColorWeight<X::ColorWeight>(section);
}

void bindColorWidth(py::handle scope) {
  using X = decltype(LearnSettings::ColorWidth);
  sectionOf<X>(scope, "ColorWidth")
      .field("red", &X::red)
      .field("green", &X::green)
      .field("blue", &X::blue);
}

}  // namespace

void bindLearnSettings(py::module_& m) {
  using X = LearnSettings;
  // A py::handle owns no reference, and the binding object ends with this statement, so the calls
  // below rely on the registered class staying alive.
  const py::handle settings =
      RecordBinding<X>(
          m, "LearnSettings",
          "The parameters of learn stage one, read from \"PCBLearnSettings.json\". Every field "
          "starts unset. Members are named after their JSON keys; each section is a nested record "
          "named after its section key. The sections share names with the online settings but are "
          "types of their own. Filled in place, never reset between reads.")
          .field("online_panel_info", &X::OnlinePanelInfo)
          .field("global_settings", &X::GlobalSettings)
          .field("etch", &X::Etch)
          .field("online_align", &X::OnlineAlign)
          .field("registration", &X::Registration)
          .field("binarization", &X::Binarization)
          .field("poa", &X::POA)
          .field("stretching", &X::Stretching)
          .field("color_width", &X::ColorWidth)
          .field("drill_thickness", &X::DrillThickness, "directly under the root, not a section")
          .field("stamp", &X::stamp)
          .handle();
  // The section name is an argument here, whereas the other shared templates called below receive
  // only the scope.
  bindPanelThresholds<decltype(X::OnlinePanelInfo)>(settings, "OnlinePanelInfo");
  bindGlobalSettings<decltype(X::GlobalSettings)>(settings);
  bindEtch(settings);
  bindOnlineAlign(settings);
  bindRegistration<decltype(X::Registration)>(settings);
  bindBinarization(settings);
  bindPoa<decltype(X::POA)>(settings);
  bindStretching(settings);
  bindColorWidth(settings);
}

}  // namespace pcb::python
