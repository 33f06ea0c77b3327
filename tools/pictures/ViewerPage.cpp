#include "pictures/ViewerPage.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <utility>
#include <vector>

#include "ViewerSources.h"

namespace pcb::tool {

namespace {

// The entity that stands for `c` in HTML text, or null when `c` stands for itself.
const char* entityOf(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    default:
      return nullptr;
  }
}

std::string escapeHtml(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const char* entity = entityOf(c);
    if (entity != nullptr) {
      out += entity;
    } else {
      out += c;
    }
  }
  return out;
}

// What the data's JSON writes for each text the HTML parser would read as
// markup in a script element ("<!--", "</script"), and for U+2028 and
// U+2029, line breaks to a script. JSON has these characters only inside
// its strings, where the escapes read back as the characters.
const std::pair<const char*, const char*> kScriptDataEscapes[] = {
    {"<", "\\u003c"},
    {">", "\\u003e"},
    {"&", "\\u0026"},
    {"\xe2\x80\xa8", "\\u2028"},
    {"\xe2\x80\xa9", "\\u2029"},
};

// The data as JSON the HTML parser reads as plain script data. Bytes that
// are not UTF-8 (a name in the station's legacy code page) are replaced.
std::string scriptData(const nlohmann::json& data) {
  const std::string json = data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // The first bytes of the escaped texts: every other byte is copied as it is.
  std::string firsts;
  for (const auto& entry : kScriptDataEscapes) firsts += entry.first[0];
  std::string out;
  out.reserve(json.size());
  for (std::size_t i = 0; i < json.size();) {
    const std::size_t next = std::min(json.find_first_of(firsts, i), json.size());
    out.append(json, i, next - i);
    if (next == json.size()) break;
    const auto escape = std::find_if(
        std::begin(kScriptDataEscapes), std::end(kScriptDataEscapes), [&](const auto& entry) {
          return json.compare(next, std::strlen(entry.first), entry.first) == 0;
        });
    if (escape == std::end(kScriptDataEscapes)) {
      out += json[next];
      i = next + 1;
    } else {
      out += escape->second;
      i = next + std::strlen(escape->first);
    }
  }
  return out;
}

// A marker of the page template and what goes in its place.
struct Fill {
  const char* marker;
  std::string text;
};

// The template with each marker, found in the template alone, replaced by
// its text: the texts are put together by position and never searched, so a
// name holding a marker stays a name. Throws std::logic_error when the
// template lacks a marker or holds one twice, a fault of the tool's build.
std::string filled(const std::string& page, std::vector<Fill> fills) {
  std::vector<std::pair<std::size_t, const Fill*>> places;
  for (const Fill& fill : fills) {
    const std::size_t at = page.find(fill.marker);
    if (at == std::string::npos || page.find(fill.marker, at + 1) != std::string::npos) {
      throw std::logic_error(std::string("the viewer page template needs exactly one ") +
                             fill.marker);
    }
    places.emplace_back(at, &fill);
  }
  std::sort(places.begin(), places.end());
  std::string out;
  std::size_t from = 0;
  for (const auto& [at, fill] : places) {
    out.append(page, from, at - from);
    out += fill->text;
    from = at + std::strlen(fill->marker);
  }
  out.append(page, from, std::string::npos);
  return out;
}

}  // namespace

std::string viewerPage(const nlohmann::json& data) {
  const bool titled = data.is_object() && data.contains("title") && data["title"].is_string();
  const std::string title = titled ? data["title"].get<std::string>() : "reference set";
  return filled(viewer_sources::kPageHtml, {{"/*@STYLE@*/", viewer_sources::kViewerCss},
                                            {"@TITLE@", escapeHtml(title)},
                                            {"/*@SCRIPT@*/", viewer_sources::kViewerJs},
                                            {"@DATA@", scriptData(data)}});
}

}  // namespace pcb::tool
