#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace pcbtest {

// A settings document read into fresh default settings, the end of the type
// error it must raise (empty when the read succeeds) and what it must leave.
template <class Settings>
struct DocumentCase {
  const char* name;
  const char* document;
  const char* error;
  std::function<void(const Settings&)> check;
};

template <class Settings, std::size_t N>
void runDocumentCases(const DocumentCase<Settings> (&cases)[N],
                      bool (*read)(const nlohmann::json&, Settings*)) {
  for (const DocumentCase<Settings>& c : cases) {
    SCOPED_TRACE(c.name);
    Settings settings;
    const nlohmann::json document = nlohmann::json::parse(c.document);
    std::string error;
    try {
      EXPECT_TRUE(read(document, &settings));
    } catch (const nlohmann::json::type_error& e) {
      error = e.what();
    }
    const std::string expected = c.error;
    if (expected.empty()) {
      EXPECT_EQ(error, "");
    } else {
      ASSERT_GE(error.size(), expected.size()) << error;
      EXPECT_EQ(error.substr(error.size() - expected.size()), expected);
    }
    c.check(settings);
  }
}

}  // namespace pcbtest
