/*
 * Turns reference geometry into tables and tables into CSV text. The three table builders walk the
 * geometry in its stored order and fill JSON rows whose keys match the column list, shifting drill
 * centres and line points by the roi corner. csvText then picks the fields by column name, so a
 * key renamed in a builder must be renamed in its column list too.
 */
#include "findings/GeometryRows.h"

#include <cstdio>
#include <sstream>

namespace pcb::tool {

namespace {

using json = nlohmann::ordered_json;

// Enough digits that every float reads back to itself.
std::string floatText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

json boxOf(const cv::Rect2f& roi) {
  return {{"x", roi.x}, {"y", roi.y}, {"width", roi.width}, {"height", roi.height}};
}

// Recurses into arrays, choosing the separator by the kind of item: [3, 5] becomes "3 5", and [[1,
// 2], [3, 4]] becomes "1 2;3 4". An empty array gives an empty field, as null does.
std::string fieldText(const json& value) {
  if (value.is_array()) {
    std::string text;
    for (const json& item : value) {
      if (!text.empty()) text += item.is_array() ? ";" : " ";
      text += fieldText(item);
    }
    return text;
  }
  if (value.is_number_float()) return floatText(value.get<double>());
  if (value.is_null()) return "";
  // Strings are taken raw because dump() would put quotes around them.
  return value.is_string() ? value.get<std::string>() : value.dump();
}

}  // namespace

GeometryTable windowTable(const ReferenceGeometry& geometry) {
  GeometryTable table{{"id", "x", "y", "width", "height", "parts", "features", "lines", "labels"},
                      {}};
  for (const WindowGeometry& window : geometry.windows) {
    // Starting from an array keeps the labels of a window without lines as [] in JSON, where a
    // default value would be null.
    json labels = json::array();
    for (const ContourLine& line : window.lines.lines) labels.push_back(line.label);
    json row = {{"id", window.id}};
    row.update(boxOf(window.roi));
    row["parts"] = window.lines.lines.size();
    row["features"] = window.features.size();
    row["lines"] = window.lines.lines.size();
    row["labels"] = std::move(labels);
    table.rows.push_back(std::move(row));
  }
  return table;
}

GeometryTable drillTable(const ReferenceGeometry& geometry) {
  GeometryTable table{
      {"index", "id", "x", "y", "width", "height", "centerX", "centerY", "radius", "features"}, {}};
  for (std::size_t i = 0; i < geometry.drills.size(); ++i) {
    const DrillGeometry& drill = geometry.drills[i];
    json row = {{"index", i}, {"id", drill.id}};
    row.update(boxOf(drill.roi));
    row["centerX"] = drill.center.x + drill.roi.x;
    row["centerY"] = drill.center.y + drill.roi.y;
    row["radius"] = drill.radius;
    row["features"] = drill.features.size();
    table.rows.push_back(std::move(row));
  }
  return table;
}

GeometryTable lineTable(const ReferenceGeometry& geometry) {
  GeometryTable table{{"window", "line", "label", "points"}, {}};
  for (const WindowGeometry& window : geometry.windows) {
    for (std::size_t i = 0; i < window.lines.lines.size(); ++i) {
      const ContourLine& line = window.lines.lines[i];
      json points = json::array();
      for (const ContourPoint& p : line.points) {
        // Points are stored relative to the window: x 3.5 in a window whose roi starts at 100
        // becomes 103.5.
        points.push_back({p.pos.x + window.roi.x, p.pos.y + window.roi.y});
      }
      table.rows.push_back({{"window", window.id},
                            {"line", i},
                            {"label", line.label},
                            {"points", std::move(points)}});
    }
  }
  return table;
}

std::string csvText(const GeometryTable& table) {
  std::ostringstream out;
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    out << (i ? "," : "") << table.columns[i];
  }
  out << '\n';
  for (const json& row : table.rows) {
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
      // at() throws when a row lacks a listed column; keys that are not listed are left out.
      out << (i ? "," : "") << fieldText(row.at(table.columns[i]));
    }
    out << '\n';
  }
  return out.str();
}

}  // namespace pcb::tool
