#include "settings/JsonConversion.h"

#include <limits>

#include "settings/RefusalWatch.h"

namespace pcb {

namespace {

using json = nlohmann::json;

std::int32_t truncateToInt32(double number) {
  // Casting a double outside the int32 range is undefined; x64 hardware gives
  // the "integer indefinite" value, so stored files already see that.
  constexpr double kUpperBound = 2147483648.0;
  // Exclusive and one below INT32_MIN, so -2147483648.5 still truncates to -2147483648.
  constexpr double kLowerBound = -2147483649.0;
  // Written as a negation so that NaN, which fails both comparisons, also ends up here.
  if (!(number > kLowerBound && number < kUpperBound)) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(number);
}

// value.get<T>(), the value noted as refused when its type is not converted.
template <class T>
T converted(const json& value) {
  try {
    return value.get<T>();
  } catch (const json::type_error&) {
    noteRefusal(value);
    throw;
  }
}

void requireArray(const json& value) {
  if (!value.is_array()) {
    noteRefusal(value);
    throw json::type_error::create(
        302, std::string("type must be array, but is ") + value.type_name(), &value);
  }
}

}  // namespace

std::int32_t toInt32(const json& value) {
  if (value.is_number_float()) {
    return truncateToInt32(value.get<double>());
  }
  return converted<std::int32_t>(value);
}

float toFloat(const json& value) { return converted<float>(value); }

double toDouble(const json& value) { return converted<double>(value); }

bool toBool(const json& value) { return converted<bool>(value); }

std::string toText(const json& value) { return converted<std::string>(value); }

std::vector<std::int32_t> toInt32List(const json& value) {
  requireArray(value);
  std::vector<std::int32_t> list;
  list.reserve(value.size());
  for (const json& element : value) {
    list.push_back(toInt32(element));
  }
  return list;
}

std::vector<std::string> toTextList(const json& value) {
  requireArray(value);
  std::vector<std::string> list;
  list.reserve(value.size());
  for (const json& element : value) {
    list.push_back(toText(element));
  }
  return list;
}

}  // namespace pcb
