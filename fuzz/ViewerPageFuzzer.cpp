// The viewer page's embedding of names and texts: the input, split at its
// NUL bytes, gives the title and the texts of the data (as values and as
// keys). Whatever they hold, the written page must show the HTML parser
// exactly the template's scripts and comments, and its data element must read
// back as the data.

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzTarget.h"
#include "pictures/ViewerPage.h"

namespace {

using nlohmann::json;

std::vector<std::string> textsOf(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> texts(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      texts.emplace_back();
    } else {
      texts.back() += static_cast<char>(data[i]);
    }
  }
  return texts;
}

json dataOf(const std::vector<std::string>& texts) {
  json data = {{"title", texts[0]}, {"layers", json::array()}};
  for (std::size_t i = 1; i < texts.size(); ++i) {
    data["layers"].push_back({{"name", texts[i]}});
    data["named"][texts[i]] = texts[i - 1];
  }
  return data;
}

// How often `needle` (lower case) occurs in `text`, compared without case as
// the HTML parser compares tag names.
std::size_t occurrences(const std::string& text, const std::string& needle) {
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::size_t count = 0;
  for (std::size_t at = lower.find(needle); at != std::string::npos;
       at = lower.find(needle, at + 1)) {
    ++count;
  }
  return count;
}

// The text of the data element.
std::string dataElementOf(const std::string& page) {
  const std::string open = "<script type=\"application/json\" id=\"viewer-data\">";
  const std::size_t start = page.find(open);
  if (start == std::string::npos) std::abort();
  const std::size_t body = start + open.size();
  const std::size_t end = page.find("</script", body);
  if (end == std::string::npos) std::abort();
  return page.substr(body, end - body);
}

void require(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string plain = pcb::tool::viewerPage(json::object());
  const json pageData = dataOf(textsOf(data, size));
  const std::string page = pcb::tool::viewerPage(pageData);
  for (const char* markup : {"<script", "</script", "<!--", "-->"}) {
    require(occurrences(page, markup) == occurrences(plain, markup));
  }
  const json expected = json::parse(pageData.dump(-1, ' ', false, json::error_handler_t::replace));
  require(json::parse(dataElementOf(page)) == expected);
  return 0;
}
