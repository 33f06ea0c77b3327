/*
 * Describes the defect limit records to Python. Each statement binds one C++ struct under a class
 * name and docstring, and its chained calls pair a Python attribute name with a member pointer.
 * Records for a single band, frequency group or material are bound ahead of the criterion that
 * their docstring refers to. The strings are what scripts see, so renaming a C++ member needs only
 * a new pointer here, while changing a string changes the Python interface.
 */
#include "RecordBinding.h"
#include "RecordBindings.h"
#include "settings/CriterionRecords.h"

namespace pcb::python {

// Each binder is a temporary that lives to the end of its statement, so the fields of a record
// have to be chained before the semicolon.
void bindCriterionRecords(py::module_& m) {
  RecordBinding<SizeArea>(m, "SizeArea", "A size and an area limit.")
      .field("size", &SizeArea::size)
      .field("area", &SizeArea::area);
  RecordBinding<TopologyCriterion>(m, "TopologyCriterion", "Island and pinhole limits of one rank.")
      .field("island", &TopologyCriterion::island)
      .field("pinhole", &TopologyCriterion::pinhole);
  RecordBinding<DeviationBand>(m, "DeviationBand", "One band of a nick or prot list.")
      .field("begin", &DeviationBand::begin)
      .field("end", &DeviationBand::end)
      .field("dis_absolute", &DeviationBand::disAbsolute)
      .field("dis_ratio", &DeviationBand::disRatio)
      .field("length", &DeviationBand::length)
      .field("area", &DeviationBand::area);
  RecordBinding<RatioBand>(m, "RatioBand", "One band of a minSize or maxSize list.")
      .field("begin", &RatioBand::begin)
      .field("end", &RatioBand::end)
      .field("ratio", &RatioBand::ratio);
  // Has the four lists of a circle pad plus min_size_absolute, which stands beside min_size and
  // does not replace it.
  RecordBinding<LineCriterion>(m, "LineCriterion", "Line defect limits of one rank.")
      .field("nick", &LineCriterion::nick)
      .field("prot", &LineCriterion::prot)
      .field("min_size", &LineCriterion::minSize)
      .field("max_size", &LineCriterion::maxSize)
      .field("min_size_absolute", &LineCriterion::minSizeAbsolute);
  RecordBinding<CirclePadCriterion>(m, "CirclePadCriterion", "Circle pad limits of one rank.")
      .field("nick", &CirclePadCriterion::nick)
      .field("prot", &CirclePadCriterion::prot)
      .field("min_size", &CirclePadCriterion::minSize)
      .field("max_size", &CirclePadCriterion::maxSize);
  RecordBinding<RectangleCriterion>(m, "RectangleCriterion", "Rectangle limits of one rank.")
      .field("nick", &RectangleCriterion::nick)
      .field("prot", &RectangleCriterion::prot);
  RecordBinding<FrequencyDeviation>(m, "FrequencyDeviation",
                                    "One frequency group of a polygon criterion.")
      .field("dis", &FrequencyDeviation::dis)
      .field("length", &FrequencyDeviation::length)
      .field("area", &FrequencyDeviation::area);
  // The four entries combine high and low frequency with nick and prot. Swapping two pointers of
  // the same type would still compile and silently exchange the limits in Python, so check each
  // name against its member.
  RecordBinding<PolygonCriterion>(m, "PolygonCriterion", "Polygon limits of one rank.")
      .field("high_freq_nick", &PolygonCriterion::highFreqNick)
      .field("high_freq_prot", &PolygonCriterion::highFreqProt)
      .field("low_freq_nick", &PolygonCriterion::lowFreqNick)
      .field("low_freq_prot", &PolygonCriterion::lowFreqProt)
      .field("etch_tolerance", &PolygonCriterion::etchTolerance);
  RecordBinding<ColorThreshold>(m, "ColorThreshold", "One material of an anomaly colour criterion.")
      .field("threshold", &ColorThreshold::threshold)
      .field("size", &ColorThreshold::size)
      .field("area", &ColorThreshold::area);
  RecordBinding<AnomalyColorCriterion>(m, "AnomalyColorCriterion",
                                       "Anomaly colour limits of one rank.")
      .field("conductor", &AnomalyColorCriterion::conductor)
      .field("laminate", &AnomalyColorCriterion::laminate);
  RecordBinding<SpacingCriterion>(m, "SpacingCriterion", "Spacing limit of one rank.")
      .field("distance", &SpacingCriterion::distance);
}

}  // namespace pcb::python
