#include "findings/DataSetDiff.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>
#include <vector>

namespace pcb::tool {

namespace fs = std::filesystem;

namespace {

// The data folders with their names under the root: the key a file is
// matched by, independent of the sets' own root, outer and inner names.
std::vector<std::pair<std::string, std::string>> foldersByKey(const DataFolders& folders,
                                                              const std::string& root) {
  const auto key = [&](const std::string& folder) {
    return folder.size() > root.size() ? folder.substr(root.size() + 1) : folder;
  };
  std::vector<std::pair<std::string, std::string>> out;
  const DataFolders& f = folders;
  for (const std::string* folder :
       {&f.calibrationFolder, &f.inspectReferenceFolder, &f.learnReferenceFolder, &f.settingsFolder,
        &f.globalSettingsFolder, &f.learnResultFolder}) {
    out.emplace_back(key(*folder), *folder);
  }
  return out;
}

// Regular files in the folder or its subfolders, by their name relative to
// it. No data folder lies inside another, so no file is listed twice.
std::map<std::string, fs::path> filesUnder(const std::string& folder) {
  std::map<std::string, fs::path> files;
  std::error_code error;
  fs::recursive_directory_iterator it(folder, error), end;
  for (; !error && it != end; it.increment(error)) {
    if (it->is_regular_file(error)) {
      files[fs::relative(it->path(), folder, error).generic_string()] = it->path();
    }
  }
  return files;
}

bool sameBytes(const fs::path& a, const fs::path& b) {
  std::error_code error;
  if (fs::file_size(a, error) != fs::file_size(b, error) || error) return false;
  std::ifstream inA(a, std::ios::binary), inB(b, std::ios::binary);
  return std::equal(std::istreambuf_iterator<char>(inA), std::istreambuf_iterator<char>(),
                    std::istreambuf_iterator<char>(inB), std::istreambuf_iterator<char>());
}

// A member name as a JSON pointer token.
std::string pointerToken(const std::string& name) {
  std::string token;
  for (char c : name) token += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
  return token;
}

// Every leaf of the document by its JSON pointer, as flatten() names them. An
// empty object or array is a leaf of its own value, not the null flatten()
// gives it: a section emptied or turned into null is a change. Walked on a stack of its own,
// with one pointer text grown and cut back: flatten() recurses once per level
// and copies the pointer at each, so a changed document nested some hundred
// thousand levels deep crashed the tool.
std::map<std::string, nlohmann::json> leavesOf(const nlohmann::json& document) {
  struct Level {
    const nlohmann::json* node;
    nlohmann::json::const_iterator next;
    std::size_t index;        // of `next`, named by it in an array
    std::size_t pointerSize;  // of the node's own pointer
  };
  std::map<std::string, nlohmann::json> leaves;
  std::string pointer;
  std::vector<Level> levels;
  const auto enter = [&](const nlohmann::json& node) {
    if (!node.is_structured() || node.empty()) {
      leaves[pointer] = node;
    } else {
      levels.push_back({&node, node.cbegin(), 0, pointer.size()});
    }
  };
  enter(document);
  while (!levels.empty()) {
    Level& level = levels.back();
    if (level.next == level.node->cend()) {
      levels.pop_back();
      continue;
    }
    pointer.resize(level.pointerSize);
    pointer += '/';
    pointer +=
        level.node->is_array() ? std::to_string(level.index) : pointerToken(level.next.key());
    const nlohmann::json& child = *level.next;
    ++level.next;
    ++level.index;
    enter(child);  // may grow `levels`: `level` is not used after it
  }
  return leaves;
}

// The window without its place, for telling a move from a change. Line
// labels are left out: they follow from the copper under the window's new
// place, not from the window itself.
bool sameContent(const WindowGeometry& a, const WindowGeometry& b) {
  if (a.roi.size() != b.roi.size() || a.second != b.second ||
      a.features.size() != b.features.size() || a.lines.lines.size() != b.lines.lines.size() ||
      a.controlPoints.size() != b.controlPoints.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.lines.lines.size(); ++i) {
    const ContourLine& lineA = a.lines.lines[i];
    const ContourLine& lineB = b.lines.lines[i];
    if (lineA.points.size() != lineB.points.size()) return false;
    for (std::size_t j = 0; j < lineA.points.size(); ++j) {
      if (lineA.points[j].pos != lineB.points[j].pos) return false;
    }
  }
  return std::equal(a.controlPoints.begin(), a.controlPoints.end(), b.controlPoints.begin());
}

std::map<std::uint32_t, const WindowGeometry*> windowsById(const ReferenceGeometry& geometry) {
  std::map<std::uint32_t, const WindowGeometry*> byId;
  for (const WindowGeometry& window : geometry.windows) byId.emplace(window.id, &window);
  return byId;
}

bool samePlacements(const RegionTemplate& a, const RegionTemplate& b) {
  if (a.origin != b.origin || a.placements.size() != b.placements.size()) return false;
  for (std::size_t i = 0; i < a.placements.size(); ++i) {
    const cv::Mat& ta = a.placements[i].transform;
    const cv::Mat& tb = b.placements[i].transform;
    if (ta.size() != tb.size() || ta.type() != tb.type() || cv::norm(ta, tb, cv::NORM_INF) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

const char* fileChangeName(FileChange change) {
  switch (change) {
    case FileChange::Same:
      return "same";
    case FileChange::Changed:
      return "changed";
    case FileChange::Added:
      return "added";
    case FileChange::Removed:
      return "removed";
  }
  return "?";
}

std::vector<FileComparison> compareFiles(const DataFolders& a, const std::string& aRoot,
                                         const DataFolders& b, const std::string& bRoot) {
  const auto foldersA = foldersByKey(a, aRoot);
  const auto foldersB = foldersByKey(b, bRoot);
  std::vector<FileComparison> out;
  for (std::size_t i = 0; i < foldersA.size(); ++i) {
    const auto filesA = filesUnder(foldersA[i].second);
    const auto filesB = filesUnder(foldersB[i].second);
    const std::string prefix = foldersA[i].first + "/";
    for (const auto& [name, path] : filesA) {
      const auto other = filesB.find(name);
      const FileChange change = other == filesB.end()            ? FileChange::Removed
                                : sameBytes(path, other->second) ? FileChange::Same
                                                                 : FileChange::Changed;
      out.push_back({prefix + name, change, path.string(),
                     other == filesB.end() ? std::string() : other->second.string()});
    }
    for (const auto& [name, path] : filesB) {
      if (filesA.count(name) == 0) {
        out.push_back({prefix + name, FileChange::Added, std::string(), path.string()});
      }
    }
  }
  std::sort(out.begin(), out.end(),
            [](const FileComparison& x, const FileComparison& y) { return x.name < y.name; });
  return out;
}

std::vector<KeyChange> compareDocuments(const nlohmann::json& a, const nlohmann::json& b) {
  const std::map<std::string, nlohmann::json> leavesA = leavesOf(a);
  const std::map<std::string, nlohmann::json> leavesB = leavesOf(b);
  std::vector<KeyChange> changes;
  for (const auto& [pointer, value] : leavesA) {
    const auto other = leavesB.find(pointer);
    if (other == leavesB.end()) {
      changes.push_back({pointer, value, nullptr});
    } else if (other->second != value) {
      changes.push_back({pointer, value, other->second});
    }
  }
  for (const auto& [pointer, value] : leavesB) {
    if (leavesA.count(pointer) == 0) changes.push_back({pointer, nullptr, value});
  }
  std::sort(changes.begin(), changes.end(),
            [](const KeyChange& x, const KeyChange& y) { return x.pointer < y.pointer; });
  return changes;
}

WindowChanges compareWindows(const ReferenceGeometry& a, const ReferenceGeometry& b) {
  WindowChanges changes;
  changes.countA = a.windows.size();
  changes.countB = b.windows.size();
  const auto byIdA = windowsById(a);
  const auto byIdB = windowsById(b);
  for (const auto& [id, window] : byIdA) {
    const auto other = byIdB.find(id);
    if (other == byIdB.end()) {
      changes.removed.push_back(id);
    } else if (!sameContent(*window, *other->second)) {
      changes.changed.push_back(id);
    } else if (window->roi.tl() != other->second->roi.tl()) {
      changes.moved.push_back(id);
    }
  }
  for (const auto& entry : byIdB) {
    if (byIdA.count(entry.first) == 0) changes.added.push_back(entry.first);
  }
  return changes;
}

ShapeChanges compareShapes(const ReferenceGeometry& a, const ReferenceGeometry& b) {
  ShapeChanges changes;
  changes.drillsA = a.drills.size();
  changes.drillsB = b.drills.size();
  for (std::size_t i = 0; i < std::min(a.drills.size(), b.drills.size()); ++i) {
    const DrillGeometry& x = a.drills[i];
    const DrillGeometry& y = b.drills[i];
    if (x.roi != y.roi || x.center != y.center || x.radius != y.radius) {
      changes.drillsMoved.push_back(i);
    }
  }
  changes.templatesA = a.regionTemplates.size();
  changes.templatesB = b.regionTemplates.size();
  for (std::size_t i = 0; i < std::min(a.regionTemplates.size(), b.regionTemplates.size()); ++i) {
    if (!samePlacements(a.regionTemplates[i], b.regionTemplates[i])) {
      changes.templatesChanged.push_back(i);
    }
  }
  return changes;
}

}  // namespace pcb::tool
