#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "pictures/ViewerPage.h"

namespace {

std::string dataElementOf(const std::string& page) {
  const std::string open = "<script type=\"application/json\" id=\"viewer-data\">";
  const std::size_t start = page.find(open);
  if (start == std::string::npos) return {};
  const std::size_t body = start + open.size();
  // The data ends at the first closing tag, as it does for a browser, so an unescaped one inside a
  // JSON string would cut the text short.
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
  // Within the title element the angle brackets, double quotes and ampersand are escaped; single
  // quotes stay as they are.
  EXPECT_NE(
      std::string::npos,
      page.find("<title>&lt;/script&gt;&lt;b&gt;&quot;a&quot; &amp; 'b'&lt;/title&gt;</title>"));
  // Whatever escaping the data uses must be undone by a JSON parser, giving the same title back.
  const nlohmann::json data = nlohmann::json::parse(dataElementOf(page));
  EXPECT_EQ(title, data["title"]);
}

// How often `needle` occurs in `text`, ASCII letters compared without case,
// as the HTML parser compares tag names.
std::size_t occurrences(const std::string& text, const std::string& needle) {
  const auto lower = [](std::string value) {
    for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return value;
  };
  const std::string haystack = lower(text);
  const std::string wanted = lower(needle);
  std::size_t count = 0;
  for (std::size_t at = haystack.find(wanted); at != std::string::npos;
       at = haystack.find(wanted, at + 1)) {
    ++count;
  }
  return count;
}

// The page of a data set whose names hold `text`, as title and as a text
// deep in the data.
nlohmann::json dataHolding(const std::string& text) {
  return {{"title", "boardA" + text + " / top" + text},
          {"layers", {{{"name", text}, {"ids", {1, 2}}}}},
          {text, text}};
}

// Every text a name can hold that the page template or the HTML parser
// could take for something else.
const char* const kHostileTexts[] = {
    "@DATA@",       "/*@SCRIPT@*/", "/*@STYLE@*/", "@TITLE@",  "<!--<script>", "<!--",
    "<script",      "</script",     "</SCRIPT >",  "]]>",      "-->",          "\xe2\x80\xa8",
    "\xe2\x80\xa9", "&lt;",         "\"'\\",       "\xff\xfe",
};

TEST(ViewerPageTest, NamesAreDataNeverTemplateOrMarkup) {
  const std::string plain = pcb::tool::viewerPage(dataHolding("x"));
  for (const char* text : kHostileTexts) {
    SCOPED_TRACE(text);
    const nlohmann::json data = dataHolding(text);
    const std::string page = pcb::tool::viewerPage(data);
    // The parser sees the template's scripts and nothing more.
    EXPECT_EQ(occurrences(plain, "<script"), occurrences(page, "<script"));
    EXPECT_EQ(occurrences(plain, "</script"), occurrences(page, "</script"));
    EXPECT_EQ(occurrences(plain, "<!--"), occurrences(page, "<!--"));
    // The data reads back as it went in (bytes that are not UTF-8 replaced),
    // with no character a script would take for a line break.
    const std::string element = dataElementOf(page);
    EXPECT_EQ(std::string::npos, element.find("\xe2\x80\xa8"));
    EXPECT_EQ(std::string::npos, element.find("\xe2\x80\xa9"));
    EXPECT_EQ(
        nlohmann::json::parse(data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)),
        nlohmann::json::parse(element));
    EXPECT_EQ(std::string::npos, element.find('<'));
  }
}

TEST(ViewerPageTest, AMissingTitleNamesTheReferenceSet) {
  EXPECT_NE(std::string::npos, pcb::tool::viewerPage({}).find("<title>reference set</title>"));
}

}  // namespace
