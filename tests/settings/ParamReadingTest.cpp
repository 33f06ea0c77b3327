/*
 * Pins down how pcb::readParam turns each kind of JSON value into each kind of field. The
 * conversion table is plain text: a target name picks an instance of readAs through kTargets, the
 * value is parsed, and the outcome comes back as a string made by the show overloads. The other
 * tests cover what text can't show, namely that a missing key or a failed conversion leaves an
 * earlier value alone, and how readSwitchFromNumber decides between true and false.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "settings/ParamReading.h"

namespace {

using json = nlohmann::json;

// The overload is picked by the type of the stored field. Pass a std::string and not a bare
// literal: a char pointer converts to bool before it converts to a string, and would print "true".
std::string show(bool value) { return value ? "true" : "false"; }
std::string show(std::int32_t value) { return std::to_string(value); }
std::string show(double value) {
  char text[32];
  // %g drops trailing zeros, so 3.0 prints as 3, and keeps six significant digits, which is enough
  // for the table's values.
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}
std::string show(float value) { return show(static_cast<double>(value)); }
// The quotes keep a stored text apart from the bare words that readAs returns, such as unset.
std::string show(const std::string& value) { return "'" + value + "'"; }
std::string show(const Int32Pair& value) {
  return "(" + show(value.first) + ", " + show(value.second) + ")";
}
std::string show(const std::vector<std::string>& value) {
  std::string text = "[";
  for (const std::string& item : value) {
    // The text holds more than "[" once an item has been added, so the comma goes before later
    // items only: "[", then "['a'", then "['a', 'b'".
    text += (text.size() > 1 ? ", " : "") + show(item);
  }
  return text + "]";
}

// Reads {"k": value} into a fresh field; the stored value, "unset", or
// "error: " and the end of the library's message after its prefix.
template <class T>
std::string readAs(const json& value) {
  Param<T> field;
  try {
    // A braced pair that begins with a string becomes an object member, so this builds {"k":
    // value}.
    pcb::readParam(json{{"k", value}}, "k", &field);
  } catch (const json::type_error& error) {
    const std::string what = error.what();
    const std::string prefix = "[json.exception.type_error.302] ";
    // rfind from position 0 can match only at the start. A type error with another number is thus
    // reported as unexpected and fails the comparison.
    if (what.rfind(prefix, 0) != 0) {
      return "unexpected: " + what;
    }
    return "error: " + what.substr(prefix.size());
  }
  return field.isSet ? show(field.value) : "unset";
}

// Puts the template instances behind one function type so that the table can name its target as
// text. A new target type needs an entry here and a show overload.
const std::map<std::string, std::function<std::string(const json&)>> kTargets = {
    {"bool", readAs<bool>},
    {"int32", readAs<std::int32_t>},
    {"float", readAs<float>},
    {"double", readAs<double>},
    {"string", readAs<std::string>},
    {"pair", readAs<Int32Pair>},
    {"strings", readAs<std::vector<std::string>>},
};

struct ConversionCase {
  const char* target;
  const char* value;  // JSON text
  const char* expected;
};

// Integers are cut toward zero, and 4294967297, which is 2^32 + 1, keeps its low 32 bits and gives
// 1. A float accepts true as 1, but double is the library's own number type and its conversion has
// no boolean case. For a pair, the elements are converted before they are counted: [1, 2, 3] is
// merely unset, while [1, 2, "a"] fails on its third element.
const ConversionCase kConversions[] = {
    {"int32", "null", "error: type must be number, but is null"},
    {"int32", "true", "1"},
    {"int32", "false", "0"},
    {"int32", "-7", "-7"},
    {"int32", "4294967297", "1"},  // unsigned, narrowed to 32 bits
    {"int32", "12.7", "12"},
    {"int32", "-12.7", "-12"},
    {"int32", "1e20", "-2147483648"},
    {"int32", "\"5\"", "error: type must be number, but is string"},
    {"int32", "[1]", "error: type must be number, but is array"},
    {"int32", "{}", "error: type must be number, but is object"},
    {"float", "null", "error: type must be number, but is null"},
    {"float", "true", "1"},
    {"float", "3", "3"},
    {"float", "0.25", "0.25"},
    {"float", "\"0.25\"", "error: type must be number, but is string"},
    {"float", "[]", "error: type must be number, but is array"},
    {"float", "{}", "error: type must be number, but is object"},
    {"double", "null", "error: type must be number, but is null"},
    {"double", "true", "error: type must be number, but is boolean"},
    {"double", "3", "3"},
    {"double", "0.125", "0.125"},
    {"double", "\"x\"", "error: type must be number, but is string"},
    {"double", "[]", "error: type must be number, but is array"},
    {"double", "{}", "error: type must be number, but is object"},
    {"bool", "null", "error: type must be boolean, but is null"},
    {"bool", "true", "true"},
    {"bool", "false", "false"},
    {"bool", "1", "error: type must be boolean, but is number"},
    {"bool", "\"true\"", "error: type must be boolean, but is string"},
    {"bool", "[]", "error: type must be boolean, but is array"},
    {"bool", "{}", "error: type must be boolean, but is object"},
    {"string", "null", "error: type must be string, but is null"},
    {"string", "true", "error: type must be string, but is boolean"},
    {"string", "1", "error: type must be string, but is number"},
    {"string", "\"V3\"", "'V3'"},
    {"string", "[]", "error: type must be string, but is array"},
    {"string", "{}", "error: type must be string, but is object"},
    {"pair", "null", "error: type must be array, but is null"},
    {"pair", "true", "error: type must be array, but is boolean"},
    {"pair", "5", "error: type must be array, but is number"},
    {"pair", "\"ab\"", "error: type must be array, but is string"},
    {"pair", "{}", "error: type must be array, but is object"},
    {"pair", "[2048, 1536]", "(2048, 1536)"},
    {"pair", "[1.9, true]", "(1, 1)"},
    {"pair", "[]", "unset"},
    {"pair", "[5]", "unset"},
    {"pair", "[1, 2, 3]", "unset"},
    {"pair", "[1, \"a\"]", "error: type must be number, but is string"},
    {"pair", "[1, 2, \"a\"]", "error: type must be number, but is string"},
    {"strings", "null", "error: type must be array, but is null"},
    {"strings", "true", "error: type must be array, but is boolean"},
    {"strings", "1", "error: type must be array, but is number"},
    {"strings", "\"a\"", "error: type must be array, but is string"},
    {"strings", "{}", "error: type must be array, but is object"},
    {"strings", "[]", "[]"},
    {"strings", "[\"a\", \"b\"]", "['a', 'b']"},
    {"strings", "[\"a\", 1]", "error: type must be string, but is number"},
};

TEST(ParamReadingTest, ConvertsEachJsonTypeAsItsTargetTypeAllows) {
  for (const ConversionCase& c : kConversions) {
    SCOPED_TRACE(std::string(c.target) + " from " + c.value);
    // at() throws for a target name that kTargets lacks, so a mistyped row can't pass silently.
    EXPECT_EQ(kTargets.at(c.target)(json::parse(c.value)), c.expected);
  }
}

TEST(ParamReadingTest, AbsentKeyOrNonObjectLeavesTheFieldAlone) {
  // An object without the key, an array, a number and null: none of them has a "k" to read, and
  // none may throw.
  const json holders[] = {json::object(), json{{"other", 1}}, json::array({1}), json(3), json()};
  for (const json& holder : holders) {
    SCOPED_TRACE(holder.dump());
    // Starts set, with a value other than zero, so that clearing the flag or resetting the value
    // would both show.
    Param<float> field{true, 2.5f};
    pcb::readParam(holder, "k", &field);
    EXPECT_TRUE(field.isSet);
    EXPECT_EQ(field.value, 2.5f);
  }
}

TEST(ParamReadingTest, FailedConversionKeepsTheEarlierValue) {
  Param<Int32Pair> pair{true, {3, 4}};
  // The 1 converts before "a" fails. Writing straight into the field would leave (1, 4), so the
  // result must be complete before it is stored.
  EXPECT_THROW(pcb::readParam(json{{"k", {1, "a"}}}, "k", &pair), json::type_error);
  EXPECT_EQ(pair.value, Int32Pair(3, 4));
  Param<std::vector<std::string>> list{true, {"keep"}};
  EXPECT_THROW(pcb::readParam(json{{"k", {"a", 1}}}, "k", &list), json::type_error);
  EXPECT_EQ(list.value, std::vector<std::string>{"keep"});
}

TEST(ParamReadingTest, SwitchFromNumberIsTrueWhenNotZero) {
  const struct {
    const char* value;
    bool expected;
  } cases[] = {{"0", false}, {"0.0", false}, {"0.5", true},
               {"-3", true}, {"true", true}, {"false", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // Starts as the opposite of the expected result, so a call that stores nothing fails the test.
    Param<bool> field{true, !c.expected};
    pcb::readSwitchFromNumber(json{{"k", json::parse(c.value)}}, "k", &field);
    EXPECT_TRUE(field.isSet);
    EXPECT_EQ(field.value, c.expected);
  }
  Param<bool> field;
  // The text "1" is refused, not parsed as a number, and the new field must stay unset.
  EXPECT_THROW(pcb::readSwitchFromNumber(json{{"k", "1"}}, "k", &field), json::type_error);
  EXPECT_FALSE(field.isSet);
}

}  // namespace
