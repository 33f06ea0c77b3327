#include "settings/StageReading.h"

#include "settings/JsonConversion.h"
#include "settings/RefusalWatch.h"

namespace pcb {

using json = nlohmann::json;

namespace {

// The lookup, the container noted as refused when it throws.
template <class Lookup>
const json& lookedUp(const json& value, Lookup lookup) {
  try {
    return lookup();
  } catch (const json::exception&) {
    noteRefusal(value);
    throw;
  }
}

}  // namespace

// The const subscripts throw type_error 305 for the wrong container kind;
// at() then gives a bounded lookup with out_of_range on a miss.
const json& requiredMember(const json& value, const char* key) {
  return lookedUp(value,
                  [&]() -> const json& { return value.is_object() ? value.at(key) : value[key]; });
}

const json& requiredElement(const json& value, std::size_t index) {
  return lookedUp(
      value, [&]() -> const json& { return value.is_array() ? value.at(index) : value[index]; });
}

void readRequiredPoint(const json& parent, const char* key, cv::Point2f* point) {
  const json& array = requiredMember(parent, key);
  point->x = toFloat(requiredElement(array, 0));
  point->y = toFloat(requiredElement(array, 1));
}

void readRequiredPoint(const json& parent, const char* key, cv::Point* point) {
  const json& array = requiredMember(parent, key);
  point->x = toInt32(requiredElement(array, 0));
  point->y = toInt32(requiredElement(array, 1));
}

void readRequiredSize(const json& parent, const char* key, cv::Size* size) {
  const json& array = requiredMember(parent, key);
  size->width = toInt32(requiredElement(array, 0));
  size->height = toInt32(requiredElement(array, 1));
}

}  // namespace pcb
