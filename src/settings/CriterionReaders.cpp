/*
 * Reads JSON criterion objects into the criterion records, over the values already there. Each
 * public reader names the keys of its record and passes them to helpers, one for each shape of
 * value: band lists, size and area pairs, frequency deviations and color thresholds. A band list
 * is replaced as a whole, while single values are updated key by key, so what the JSON leaves out
 * stays as the caller set it.
 */
#include "settings/CriterionReaders.h"

#include <vector>

#include "settings/ParamReading.h"

namespace pcb {

namespace {

using json = nlohmann::json;

// Bands read from a file start here, not at the record defaults.
const DeviationBand kLineDeviationElement{
    {true, 0.0f}, {true, 10.0f}, {true, 0.03f}, {true, 0.2f}, {}, {}};
// Same begin and end as for lines, but with wider limits: disAbsolute 3.0 against 0.03 and
// disRatio 0.33 against 0.2.
const DeviationBand kPadDeviationElement{
    {true, 0.0f}, {true, 10.0f}, {true, 3.0f}, {true, 0.33f}, {}, {}};
const RatioBand kRatioElement{{true, 0.0f}, {true, 10.0f}, {true, 0.33f}};

// The unnamed key is unused; it gives both overloads the same call form, so readBandList can pick
// one by band type.
void readBand(const json& element, const char*, DeviationBand* band) {
  readParam(element, "begin", &band->begin);
  readParam(element, "end", &band->end);
  readParam(element, "disAbsolute", &band->disAbsolute);
  readParam(element, "disRatio", &band->disRatio);
  readParam(element, "length", &band->length);
  readParam(element, "area", &band->area);
}

// The key of the ratio differs between lists, so the caller passes it; the value ends up in
// band->ratio either way.
void readBand(const json& element, const char* ratioKey, RatioBand* band) {
  readParam(element, "begin", &band->begin);
  readParam(element, "end", &band->end);
  readParam(element, ratioKey, &band->ratio);
}

template <class Band>
void readBandList(const json& criterion, const char* key, const Band& elementDefaults,
                  const char* ratioKey, std::vector<Band>* list) {
  const json* bands = findMember(criterion, key);
  if (bands == nullptr || !bands->is_array() || bands->empty()) {
    return;
  }
  // Cleared only after the checks, so an absent key or an empty array keeps the old bands. If a
  // later element throws, the old bands are already lost and the list holds the elements read
  // before it.
  list->clear();
  for (const json& element : *bands) {
    // A fresh copy for each element keeps values of one band from carrying over into the next.
    Band band = elementDefaults;
    readBand(element, ratioKey, &band);
    list->push_back(band);
  }
}

void readDeviationBands(const json& criterion, const char* key,
                        const DeviationBand& elementDefaults, std::vector<DeviationBand>* list) {
  // The null key is never looked up, because the DeviationBand overload of readBand ignores it.
  readBandList(criterion, key, elementDefaults, nullptr, list);
}

void readRatioBands(const json& criterion, const char* key, const char* ratioKey,
                    std::vector<RatioBand>* list) {
  readBandList(criterion, key, kRatioElement, ratioKey, list);
}

// With {"island": {"size": 3}} only the size of the island changes; its area keeps its value, and
// so does the whole pinhole.
void readSizeArea(const json& criterion, const char* key, SizeArea* target) {
  const json* value = findMember(criterion, key);
  if (value == nullptr) {
    return;
  }
  readParam(*value, "size", &target->size);
  readParam(*value, "area", &target->area);
}

void readFrequencyDeviation(const json& criterion, const char* key, FrequencyDeviation* target) {
  const json* value = findMember(criterion, key);
  if (value == nullptr) {
    return;
  }
  readParam(*value, "dis", &target->dis);
  readParam(*value, "length", &target->length);
  readParam(*value, "area", &target->area);
}

void readColorThreshold(const json& criterion, const char* key, ColorThreshold* target) {
  const json* value = findMember(criterion, key);
  if (value == nullptr) {
    return;
  }
  readParam(*value, "threshold", &target->threshold);
  readParam(*value, "size", &target->size);
  readParam(*value, "area", &target->area);
}

}  // namespace

void readTopologyCriterion(const json& value, TopologyCriterion* criterion) {
  readSizeArea(value, "island", &criterion->island);
  readSizeArea(value, "pinhole", &criterion->pinhole);
}

void readLineCriterion(const json& value, LineCriterion* criterion) {
  readDeviationBands(value, "nick", kLineDeviationElement, &criterion->nick);
  readDeviationBands(value, "prot", kLineDeviationElement, &criterion->prot);
  // A plain "ratio" key in these elements is not read, so such a band keeps the default 0.33.
  readRatioBands(value, "minSize", "sizeRatio", &criterion->minSize);
  readRatioBands(value, "maxSize", "ratio", &criterion->maxSize);
  readParam(value, "minSizeAbsolute", &criterion->minSizeAbsolute);
}

void readCirclePadCriterion(const json& value, CirclePadCriterion* criterion) {
  readDeviationBands(value, "nick", kPadDeviationElement, &criterion->nick);
  readDeviationBands(value, "prot", kPadDeviationElement, &criterion->prot);
  readRatioBands(value, "minSize", "ratio", &criterion->minSize);
  readRatioBands(value, "maxSize", "ratio", &criterion->maxSize);
}

void readRectangleCriterion(const json& value, RectangleCriterion* criterion) {
  readDeviationBands(value, "nick", kPadDeviationElement, &criterion->nick);
  readDeviationBands(value, "prot", kPadDeviationElement, &criterion->prot);
}

void readPolygonCriterion(const json& value, PolygonCriterion* criterion) {
  readFrequencyDeviation(value, "highFreqNick", &criterion->highFreqNick);
  readFrequencyDeviation(value, "highFreqProt", &criterion->highFreqProt);
  readFrequencyDeviation(value, "lowFreqNick", &criterion->lowFreqNick);
  readFrequencyDeviation(value, "lowFreqProt", &criterion->lowFreqProt);
  // Read from the criterion object itself, whereas the four deviations above each sit in a nested
  // object.
  readParam(value, "etchTolerance", &criterion->etchTolerance);
}

void readAnomalyColorCriterion(const json& value, AnomalyColorCriterion* criterion) {
  readColorThreshold(value, "conductor", &criterion->conductor);
  readColorThreshold(value, "laminate", &criterion->laminate);
}

void readSpacingCriterion(const json& value, SpacingCriterion* criterion) {
  readParam(value, "distance", &criterion->distance);
}

}  // namespace pcb
