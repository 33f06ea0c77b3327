#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <opencv2/core/types.hpp>

// Lookups of the learn-stage result readers, for which every key is required.
// They throw the JSON library's type_error when a container is of the wrong
// kind and its out_of_range when a key or an element is missing; conversions
// are those of JsonConversion.h. `readStageResult` turns both into a failed
// read.
namespace pcb {

// type_error 305 when `value` is not an object, out_of_range 403 when the key
// is missing.
const nlohmann::json& requiredMember(const nlohmann::json& value, const char* key);

// type_error 305 when `value` is not an array, out_of_range 401 when it is too
// short.
const nlohmann::json& requiredElement(const nlohmann::json& value, std::size_t index);

// Elements 0 and 1 of the array under `key`, each stored as soon as it is read.
void readRequiredPoint(const nlohmann::json& parent, const char* key, cv::Point2f* point);
void readRequiredPoint(const nlohmann::json& parent, const char* key, cv::Point* point);
void readRequiredSize(const nlohmann::json& parent, const char* key, cv::Size* size);

// Runs `read` on `document` and `result`. A type or out-of-range error of the
// JSON library stops it: `result->state` becomes 0 and the result is false;
// the fields stored before the error keep their new values. Other exceptions
// propagate.
template <class Result>
bool readStageResult(const nlohmann::json& document, Result* result,
                     void (*read)(const nlohmann::json&, Result*)) {
  try {
    read(document, result);
    return true;
  } catch (const nlohmann::json::type_error&) {
  } catch (const nlohmann::json::out_of_range&) {
  }
  result->state = 0;
  return false;
}

}  // namespace pcb
