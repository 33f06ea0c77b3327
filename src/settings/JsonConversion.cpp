/*
 * Turns JSON values into the plain types of the settings fields, leaving the type checks of single
 * values to the library's get. Floating-point numbers take their own path to int32. The list
 * functions check for an array and then convert element by element, so one bad element throws and
 * no list is returned.
 */
#include "settings/JsonConversion.h"

#include <limits>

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

void requireArray(const json& value) {
  // Iterating a lone value yields it once, so without this check 5 would pass as a list of one.
  if (!value.is_array()) {
    throw json::type_error::create(
        302, std::string("type must be array, but is ") + value.type_name(), &value);
  }
}

}  // namespace

std::int32_t toInt32(const json& value) {
  if (value.is_number_float()) {
    return truncateToInt32(value.get<double>());
  }
  return value.get<std::int32_t>();
}

float toFloat(const json& value) { return value.get<float>(); }

double toDouble(const json& value) { return value.get<double>(); }

bool toBool(const json& value) { return value.get<bool>(); }

std::string toText(const json& value) { return value.get<std::string>(); }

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
