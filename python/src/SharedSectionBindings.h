#pragma once

#include <string>

#include "RecordBinding.h"

// The view classes of sections that several documents carry in one shape: the
// online and the learn settings share sections by name, and the weights of the
// learn settings' stretching come again in the stage two result. Each record
// keeps section types of its own, so each binding is a template over the
// section type and binds the fields in the order every one of them declares.
namespace pcb::python {

// The view class of one section, nested in the class of what holds it and
// named after its section key, as the record nests its sections.
template <class Section>
RecordBinding<Section> sectionOf(py::handle scope, const char* key) {
  const std::string doc = std::string("The \"") + key + "\" section.";
  return RecordBinding<Section>(scope, key, doc.c_str());
}

template <class Section>
void bindPanelThresholds(py::handle scope, const char* key) {
  using X = Section;
  sectionOf<X>(scope, key)
      .field("laminate_thresh", &X::laminateThresh)
      .field("conductor_thresh", &X::conductorThresh);
}

template <class Section>
void bindGlobalSettings(py::handle scope) {
  using X = Section;
  sectionOf<X>(scope, "GlobalSettings")
      .field("win_border", &X::winBorder)
      .field("border", &X::border);
}

template <class Section>
void bindRegistration(py::handle scope) {
  using X = Section;
  sectionOf<X>(scope, "Registration")
      .field("ref_scale", &X::refScale)
      .field("match_scale", &X::matchScale)
      .field("unique_thresh", &X::uniqueThresh)
      .field("mismatch_thresh", &X::mismatchThresh)
      .field("erode_kernel", &X::erodeKernel)
      .field("offset_thresh", &X::offsetThresh);
}

template <class Section>
void bindPoa(py::handle scope) {
  using X = Section;
  sectionOf<X>(scope, "POA")
      .field("search_size", &X::searchSize)
      .field("length_weight", &X::lengthWeight);
}

template <class Section>
void bindGrayWeight(py::handle scope) {
  using X = Section;
  sectionOf<X>(scope, "GrayWeight").field("gray", &X::gray).field("bias", &X::bias);
}

template <class Section>
void bindColorWeight(py::handle scope) {
  using X = Section;
  sectionOf<X>(scope, "ColorWeight")
      .field("red", &X::red)
      .field("green", &X::green)
      .field("blue", &X::blue)
      .field("bias", &X::bias);
}

// The "OnlineAlign" members both settings documents end with, after their own
// offset pairs.
template <class Section>
RecordBinding<Section>& withAlignThresholds(RecordBinding<Section>& binding) {
  using X = Section;
  return binding.field("spare_pair", &X::sparePair)
      .field("high_thresh", &X::highThresh)
      .field("low_thresh", &X::lowThresh)
      .field("low_thresh_size", &X::lowThreshSize);
}

// The "Binarization" members both settings documents begin with; the online
// one binds its multi-level thresholds after them.
template <class Section>
RecordBinding<Section>& withBinarizationThresholds(RecordBinding<Section>& binding) {
  using X = Section;
  return binding.field("relative_low_thresh", &X::relativeLowThresh)
      .field("relative_high_thresh", &X::relativeHighThresh)
      .field("absolute_low_thresh", &X::absoluteLowThresh)
      .field("absolute_high_thresh", &X::absoluteHighThresh)
      .field("laminate_high_gray_level", &X::laminateHighGrayLevel)
      .field("laminate_low_gray_level", &X::laminateLowGrayLevel)
      .field("hist_thresh", &X::histThresh);
}

}  // namespace pcb::python
