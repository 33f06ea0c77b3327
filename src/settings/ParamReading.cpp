#include "settings/ParamReading.h"

#include <string>

#include "settings/JsonConversion.h"
#include "settings/RefusalWatch.h"

namespace pcb {

namespace {

using json = nlohmann::json;

template <class T, class Convert>
void readWith(const json& object, const char* key, Param<T>* field, Convert convert) {
  const json* value = findMember(object, key);
  if (value == nullptr) {
    return;
  }
  // The conversion runs before the field changes, so when it throws, the former value and flag
  // survive. A key holding null counts as present and throws too.
  field->value = convert(*value);
  field->isSet = true;
}

}  // namespace

void requireSettingsObject(const json& document) {
  if (document.is_object()) return;
  noteRefusal(document);
  throw json::type_error::create(
      302, std::string("type must be object, but is ") + document.type_name(), &document);
}

const json* findMember(const json& object, const char* key) {
  if (!object.is_object()) {
    return nullptr;
  }
  const auto member = object.find(key);
  // The pointer refers into the document and is valid only while that lives unchanged.
  return member == object.end() ? nullptr : &*member;
}

void readParam(const json& object, const char* key, Param<bool>* field) {
  readWith(object, key, field, toBool);
}

void readParam(const json& object, const char* key, Param<std::int32_t>* field) {
  readWith(object, key, field, toInt32);
}

void readParam(const json& object, const char* key, Param<float>* field) {
  readWith(object, key, field, toFloat);
}

void readParam(const json& object, const char* key, Param<double>* field) {
  readWith(object, key, field, toDouble);
}

void readParam(const json& object, const char* key, Param<std::string>* field) {
  readWith(object, key, field, toText);
}

void readParam(const json& object, const char* key, Param<Int32Pair>* field) {
  const json* value = findMember(object, key);
  if (value == nullptr) {
    return;
  }
  const std::vector<std::int32_t> numbers = toInt32List(*value);
  // An array of another length, even an empty one, leaves the field alone without an error.
  if (numbers.size() != 2) {
    return;
  }
  field->value = Int32Pair(numbers[0], numbers[1]);
  field->isSet = true;
}

void readParam(const json& object, const char* key, Param<std::vector<std::string>>* field) {
  readWith(object, key, field, toTextList);
}

void readSwitchFromNumber(const json& object, const char* key, Param<bool>* field) {
  readWith(object, key, field, [](const json& value) { return toFloat(value) != 0.0f; });
}

}  // namespace pcb
