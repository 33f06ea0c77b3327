#include <gtest/gtest.h>

#include <string>

#include "pictures/ViewerPage.h"

namespace {

std::string dataElementOf(const std::string& page) {
  const std::string open = "<script type=\"application/json\" id=\"viewer-data\">";
  const std::size_t start = page.find(open);
  if (start == std::string::npos) return {};
  const std::size_t body = start + open.size();
  return page.substr(body, page.find("</script>", body) - body);
}

TEST(ViewerPageTest, InlinesTheStyleTheScriptAndTheData) {
  const std::string page = pcb::tool::viewerPage({{"title", "boardA"}, {"windows", 3}});
  EXPECT_EQ(0u, page.find("<!DOCTYPE html>"));
  EXPECT_NE(std::string::npos, page.find("<title>boardA</title>"));
  EXPECT_NE(std::string::npos, page.find("document.body.dataset.ready = \"1\""));
  EXPECT_NE(std::string::npos, page.find("#tooltip {"));
  for (const char* marker : {"@STYLE@", "@SCRIPT@", "@DATA@", "@TITLE@"}) {
    SCOPED_TRACE(marker);
    EXPECT_EQ(std::string::npos, page.find(marker));
  }
  EXPECT_EQ(R"({"title":"boardA","windows":3})", dataElementOf(page));
}

TEST(ViewerPageTest, TextsThatWouldEndAnElementStayInside) {
  const std::string title = "</script><b>\"a\" & 'b'</title>";
  const std::string page = pcb::tool::viewerPage({{"title", title}});
  EXPECT_NE(
      std::string::npos,
      page.find("<title>&lt;/script&gt;&lt;b&gt;&quot;a&quot; &amp; 'b'&lt;/title&gt;</title>"));
  const nlohmann::json data = nlohmann::json::parse(dataElementOf(page));
  EXPECT_EQ(title, data["title"]);
}

TEST(ViewerPageTest, AMissingTitleNamesTheReferenceSet) {
  EXPECT_NE(std::string::npos, pcb::tool::viewerPage({}).find("<title>reference set</title>"));
}

}  // namespace
