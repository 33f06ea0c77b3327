/*
 * Prints the summary object as indented text: a heading line from the call's keys, then a
 * recursive walk over the members. The shape of a value decides its form: objects with "loaded"
 * become aligned, wrapped lines, other objects become nested groups, and the rest become "name:
 * value".
 */
#include "cli/SummaryPrinter.h"

#include <iomanip>
#include <string>

#include "findings/VisibleText.h"

namespace pcb::tool {

namespace {

using json = nlohmann::ordered_json;

// The least width of indent and name together; a longer name pushes its own state and counts to
// the right.
constexpr std::size_t kNameColumn = 26;
constexpr std::size_t kLineWidth = 100;

// A long list (the ids of 132,000 windows) would bury the summary: its
// first items and how many more; the JSON document holds them all.
constexpr std::size_t kListedItems = 10;

// Needs a list longer than kListedItems, as scalarText checks; a shorter one would be read past
// its end and the difference would wrap. A list of 14 shows 10 items "and 4 more".
std::string shortList(const json& list) {
  std::string text = "[";
  for (std::size_t i = 0; i < kListedItems; ++i) {
    text += (i == 0 ? "" : ",") + list[i].dump(-1, ' ', false, json::error_handler_t::replace);
  }
  return text + "] and " + std::to_string(list.size() - kListedItems) + " more";
}

// An object with width and height is taken for an image and shown like "640x480 (12 set)". The
// replace handler matters in the dumps of lists and other values, since dump() otherwise throws on
// invalid UTF-8.
std::string scalarText(const json& value) {
  if (value.is_string()) return visibleText(value.get<std::string>());
  if (value.is_null()) return "unset";
  if (value.is_object() && value.contains("width") && value.contains("height")) {
    std::string text = value["width"].dump() + "x" + value["height"].dump();
    if (value.contains("nonZeroPixels") && value["nonZeroPixels"].is_number()) {
      text += " (" + value["nonZeroPixels"].dump() + " set)";
    }
    return text;
  }
  if (value.is_array() && value.size() > kListedItems) return shortList(value);
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// These keys are left out of the name=value pairs. The state and path are printed separately by
// printStamped; write times appear only in the JSON.
bool isStampKey(const std::string& key) {
  return key == "loaded" || key == "path" || key == "pathText" || key == "writeTime" ||
         key == "files";
}

// Where a member was read from: its file, or the first file of a reference
// set standing for the set.
std::string shownPath(const json& member) {
  if (member.contains("files")) {
    const json& files = member["files"];
    if (files.empty()) return std::string();
    std::string path = files[0]["path"].get<std::string>();
    if (files.size() > 1) path += " and the rest of the set";
    return path;
  }
  const json& path = member["path"];
  // The path is null when nothing was read, and the empty result then suppresses the "from" line.
  return path.is_string() ? path.get<std::string>() : std::string();
}

// "name  loaded  a=1 b=2 ..." wrapped under the counts column.
void printStamped(std::ostream& out, const std::string& indent, const std::string& name,
                  const json& member) {
  std::string line = indent + visibleText(name);
  // Pads to column 26 but leaves at least one space after a long name. Both state words below are
  // 11 characters wide, so the counts normally begin at column 37.
  line.resize(std::max(line.size() + 1, kNameColumn), ' ');
  line += member["loaded"].get<bool>() ? "loaded     " : "not loaded ";
  const std::size_t countsColumn = line.size();
  for (const auto& [key, value] : member.items()) {
    if (isStampKey(key)) continue;
    const std::string pair = visibleText(key) + "=" + scalarText(value);
    // The 1 is the separating space. The second condition keeps a pair too wide for any line from
    // leaving an empty line before it; such a pair simply runs over the limit.
    if (line.size() + pair.size() + 1 > kLineWidth && line.size() > countsColumn) {
      out << line << '\n';
      line = std::string(countsColumn, ' ');
    }
    if (line.size() > countsColumn) line += ' ';
    line += pair;
  }
  out << line << '\n';
  const std::string path = shownPath(member);
  if (!path.empty()) out << std::string(countsColumn, ' ') << "from " << visibleText(path) << '\n';
}

void printMember(std::ostream& out, const std::string& indent, const std::string& name,
                 const json& value) {
  // Must be tested before the plain object case, as a stamped member is an object too.
  if (value.is_object() && value.contains("loaded")) {
    printStamped(out, indent, name, value);
  } else if (value.is_object()) {
    out << indent << visibleText(name);
    if (value.contains("folder")) {
      out << "  (" << visibleText(value["folder"].get<std::string>()) << ")";
    }
    out << '\n';
    for (const auto& [key, member] : value.items()) {
      if (key != "folder") printMember(out, indent + "  ", key, member);
    }
  } else {
    out << indent << visibleText(name) << ": " << scalarText(value) << '\n';
  }
}

}  // namespace

// `summary` must hold the four heading keys, because reading a missing key of a const JSON object
// is undefined.
void printSummary(std::ostream& out, const json& summary) {
  out << "purpose " << summary["purpose"].get<std::string>() << ", ccd " << summary["ccd"] << ": "
      << (summary["success"].get<bool>() ? "success" : "FAILED") << ", type "
      << summary["type"].get<std::string>() << '\n';
  for (const auto& [key, value] : summary.items()) {
    if (key == "purpose" || key == "ccd" || key == "success" || key == "type" || key == "log") {
      continue;
    }
    printMember(out, "", key, value);
  }
}

}  // namespace pcb::tool
