#include "pictures/ViewerPage.h"

#include <stdexcept>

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

// JSON inside a script element: "</" would end the element early, and "\/"
// reads back as "/".
std::string scriptSafe(const std::string& json) {
  std::string out;
  out.reserve(json.size());
  for (std::size_t i = 0; i < json.size(); ++i) {
    out += json[i];
    if (json[i] == '<' && i + 1 < json.size() && json[i + 1] == '/') out += '\\';
  }
  return out;
}

// Puts `text` in place of the one `marker` in `page`.
void fill(std::string* page, const std::string& marker, const std::string& text) {
  const std::size_t at = page->find(marker);
  if (at == std::string::npos || page->find(marker, at + 1) != std::string::npos) {
    throw std::runtime_error("the viewer page template needs exactly one " + marker);
  }
  page->replace(at, marker.size(), text);
}

}  // namespace

std::string viewerPage(const nlohmann::json& data) {
  std::string page = viewer_sources::kPageHtml;
  fill(&page, "/*@STYLE@*/", viewer_sources::kViewerCss);
  const bool titled = data.is_object() && data.contains("title") && data["title"].is_string();
  fill(&page, "@TITLE@", escapeHtml(titled ? data["title"].get<std::string>() : "reference set"));
  // The data goes in last: the texts filled in before cannot hold a marker
  // that matches inside it.
  fill(&page, "/*@SCRIPT@*/", viewer_sources::kViewerJs);
  fill(&page, "@DATA@", scriptSafe(data.dump()));
  return page;
}

}  // namespace pcb::tool
