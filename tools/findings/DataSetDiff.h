#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "api/DataFolders.h"
#include "geometry/ReferenceGeometry.h"

namespace pcb::tool {

// How one file of the data folders compares between two data sets.
enum class FileChange { Same, Changed, Added, Removed };

// "same", "changed", "added" (only in B), "removed" (only in A).
const char* fileChangeName(FileChange change);

struct FileComparison {
  std::string name;  // under A's root, '/' separated ("Settings/boardA/top/PCBOnlineSettings.json")
  FileChange change = FileChange::Same;
  std::string pathA;  // as the operating system writes it; empty when only in B
  std::string pathB;  // empty when only in A
};

// Every file under the six data folders of either set, by its name under
// the folder's root with the data set's own names replaced by A's, so that
// two data sets of other names compare file for file. Sorted by name.
std::vector<FileComparison> compareFiles(const DataFolders& a, const std::string& aRoot,
                                         const DataFolders& b, const std::string& bRoot);

// One value of a JSON document that differs: its JSON pointer and both
// values (null where the key is missing on that side).
struct KeyChange {
  std::string pointer;
  nlohmann::json a;
  nlohmann::json b;
};

// The keys whose values differ between two JSON documents, by the pointers of
// their leaves, in pointer order.
std::vector<KeyChange> compareDocuments(const nlohmann::json& a, const nlohmann::json& b);

// How the windows of two reference sets compare, matched by id.
struct WindowChanges {
  std::size_t countA = 0;
  std::size_t countB = 0;
  std::vector<std::uint32_t> added;    // ids only in B
  std::vector<std::uint32_t> removed;  // ids only in A
  std::vector<std::uint32_t> moved;    // same size, lines and points, another place
  std::vector<std::uint32_t> changed;  // its size, lines, points or features differ
};
WindowChanges compareWindows(const ReferenceGeometry& a, const ReferenceGeometry& b);

// Drills and region templates by count and position: the indices of the drill
// groups and classes whose box or centre moved, and of the templates whose
// placements differ.
struct ShapeChanges {
  std::size_t drillsA = 0;
  std::size_t drillsB = 0;
  std::vector<std::size_t> drillsMoved;
  std::size_t templatesA = 0;
  std::size_t templatesB = 0;
  std::vector<std::size_t> templatesChanged;
};
ShapeChanges compareShapes(const ReferenceGeometry& a, const ReferenceGeometry& b);

}  // namespace pcb::tool
