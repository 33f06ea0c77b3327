#pragma once

#include <vector>

#include "../platform/LibraryExport.h"
#include "Param.h"

// The per-rank defect criteria of the detector sections of the online
// settings. Record defaults are listed at each member; a band read from a file
// starts from other defaults (see CriterionReaders.h).

struct SizeArea {
  Param<float> size;
  Param<float> area;
};

struct TopologyCriterion {
  SizeArea island{{true, 0.01f}, {true, 0.000025f}};
  SizeArea pinhole{{true, 0.01f}, {true, 0.000025f}};
};

// One band of a nick or prot list, covering the values from begin to end.
struct DeviationBand {
  Param<float> begin;
  Param<float> end;
  Param<float> disAbsolute;
  Param<float> disRatio;
  Param<float> length;
  Param<float> area;
};

// One band of a minSize or maxSize list.
struct RatioBand {
  Param<float> begin;
  Param<float> end;
  Param<float> ratio;  // key "sizeRatio" in the minSize list of LineCriterion
};

namespace pcb {

// The two bands every nick and prot list holds by default.
PCBOFFLINEDATA_EXPORT std::vector<DeviationBand> defaultDeviationBands();

// The two bands every minSize and maxSize list holds by default.
PCBOFFLINEDATA_EXPORT std::vector<RatioBand> defaultRatioBands();

}  // namespace pcb

struct LineCriterion {
  std::vector<DeviationBand> nick = pcb::defaultDeviationBands();
  std::vector<DeviationBand> prot = pcb::defaultDeviationBands();
  std::vector<RatioBand> minSize = pcb::defaultRatioBands();
  std::vector<RatioBand> maxSize = pcb::defaultRatioBands();
  Param<float> minSizeAbsolute{true, 0.05f};
};

struct CirclePadCriterion {
  std::vector<DeviationBand> nick = pcb::defaultDeviationBands();
  std::vector<DeviationBand> prot = pcb::defaultDeviationBands();
  std::vector<RatioBand> minSize = pcb::defaultRatioBands();
  std::vector<RatioBand> maxSize = pcb::defaultRatioBands();
};

struct RectangleCriterion {
  std::vector<DeviationBand> nick = pcb::defaultDeviationBands();
  std::vector<DeviationBand> prot = pcb::defaultDeviationBands();
};

// One frequency group of PolygonCriterion.
struct FrequencyDeviation {
  Param<float> dis;
  Param<float> length;
  Param<float> area;
};

struct PolygonCriterion {
  FrequencyDeviation highFreqNick{{true, 0.02f}, {}, {}};
  FrequencyDeviation highFreqProt{{true, 0.02f}, {}, {}};
  FrequencyDeviation lowFreqNick{{true, 0.04f}, {}, {}};
  FrequencyDeviation lowFreqProt{{true, 0.04f}, {}, {}};
  Param<float> etchTolerance{true, 0.02f};
};

// One material of AnomalyColorCriterion.
struct ColorThreshold {
  Param<std::int32_t> threshold;
  Param<float> size;
  Param<float> area;
};

struct AnomalyColorCriterion {
  ColorThreshold conductor{{true, 80}, {true, 0.01f}, {true, 0.000025f}};
  ColorThreshold laminate{{true, 80}, {true, 0.01f}, {true, 0.000025f}};
};

struct SpacingCriterion {
  Param<float> distance{true, 0.53f};
};
