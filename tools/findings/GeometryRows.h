#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "geometry/ReferenceGeometry.h"

namespace pcb::tool {

// One table of a reference set's geometry as rows of named columns, in panel
// pixels, for the export command's CSV and JSON and for the diff of two sets.
struct GeometryTable {
  std::vector<std::string> columns;
  std::vector<nlohmann::ordered_json> rows;  // objects keyed by `columns`
};

// One row per window: id, roi (x, y, width, height), parts, features, lines
// and the labels of its lines.
GeometryTable windowTable(const ReferenceGeometry& geometry);

// One row per drill group or class: its index, id, roi, centre and radius in
// panel pixels (groups), and its number of circle items.
GeometryTable drillTable(const ReferenceGeometry& geometry);

// One row per window line: the window id, the line's index in the window,
// its label and its points in panel pixels.
GeometryTable lineTable(const ReferenceGeometry& geometry);

// The table as CSV: a header line, then one line per row. Lists are written
// as space-separated values (points as "x y" pairs joined by ';'), so no
// field needs quoting.
std::string csvText(const GeometryTable& table);

}  // namespace pcb::tool
