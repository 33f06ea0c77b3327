/*
 * Compares two data sets and prints what differs, as text or as one JSON document. The parser
 * fills a shared DiffOptions, and runDiff checks both sets of names, loads side A and then side B,
 * and compares their files. diffResult gathers the findings into one JSON value, which is the
 * single source for both outputs: printResult reads it back by key, and --json wraps it in the
 * tool's document. The exit code comes from its "equal" entry, so it depends on the files and not
 * on whether the loads succeeded.
 */
#include <exception>
#include <iostream>
#include <memory>

#include "cli/CommandLine.h"
#include "cli/ToolDocument.h"
#include "commands/Commands.h"
#include "common/DataFileNames.h"
#include "findings/DataSetDiff.h"
#include "findings/PurposeCall.h"
#include "findings/Purposes.h"
#include "findings/StringEnds.h"
#include "findings/VisibleText.h"
#include "loading/JsonFile.h"
#include "loading/JsonRelease.h"
#include "loading/ReferenceSet.h"

namespace pcb::tool {

namespace {

using json = nlohmann::ordered_json;

struct DiffOptions {
  DataSetNames a;
  DataSetNames b;
  int ccd = 0;
  bool json = false;
};

const char* const kDetails =
    "Compares two data sets, e.g. before and after re-learning: every file of the six\n"
    "data folders as same, changed, added (only in B) or removed (only in A); the keys\n"
    "of each changed JSON document whose values differ, with both values; and, after\n"
    "an inspection load of camera N on both, the windows added, removed, moved or\n"
    "changed by id, the drills whose place changed and the region templates whose\n"
    "placements differ. Exit 0 when every file is the same, 1 when any differs.";

// One side of the comparison: its folders and its inspection load.
struct Side {
  // The final false is the argument that the export command fills from --reference; false asks for
  // the inspection set, not the learn one.
  Side(const DataSetNames& names, int ccd)
      : load(names.root, names.outer, names.inner, ccd, false) {}

  // Null when the load produced no set. The pointer leads into `load`, so it must not outlive this
  // Side.
  const ReferenceGeometry* geometry() const {
    return load.set() == nullptr ? nullptr : &load.set()->geometry;
  }

  ReferenceSetCall load;
};

// Reads a changed JSON file as the library reads the data set's documents
// (regular files only, non-blocking open, the size limit, the first value);
// false when it cannot be read or parsed.
bool readDocument(const std::string& path, nlohmann::json* document) {
  // An exception from the loader counts the same as a plain false, so one unreadable file does not
  // end the whole comparison.
  try {
    return loadJsonFile(path.c_str(), document);
  } catch (const std::exception&) {
    releaseJson(document);
    return false;
  }
}

// Added and removed files are skipped, as they have no counterpart to compare. A file that fails
// to parse on either side still gets an entry, with "parsed" false and no keys; "parsed" true with
// no keys means that compareDocuments found no differing value.
json documentChanges(const std::vector<FileComparison>& files) {
  json documents = json::array();
  for (const FileComparison& file : files) {
    if (file.change != FileChange::Changed || !endsWith(file.name, datafiles::kJsonExtension))
      continue;
    // Both documents are declared before their release guards: locals are destroyed in reverse
    // order, so the guards run while the documents still exist.
    nlohmann::json docA;
    nlohmann::json docB;
    // A deeply nested document must go without the allocation its
    // destruction would take.
    const JsonRelease releaseA(&docA);
    const JsonRelease releaseB(&docB);
    // When A cannot be read, B is not tried and stays null; keys are compared only when both were
    // read.
    const bool parsed = readDocument(file.pathA, &docA) && readDocument(file.pathB, &docB);
    json keysChanged = json::array();
    if (parsed) {
      for (const KeyChange& change : compareDocuments(docA, docB)) {
        keysChanged.push_back({{"key", change.pointer}, {"a", change.a}, {"b", change.b}});
      }
    }
    documents.push_back(
        {{"file", file.name}, {"parsed", parsed}, {"keys", std::move(keysChanged)}});
  }
  return documents;
}

// For a failed call the error must be an object with a "message" string, as printResult reads that
// without a check.
json loadOf(const Side& side) {
  return {{"success", side.load.call().succeeded()}, {"error", callError(side.load.call())}};
}

json windowChanges(const ReferenceGeometry& a, const ReferenceGeometry& b) {
  const WindowChanges c = compareWindows(a, b);
  return {{"countA", c.countA},   {"countB", c.countB}, {"added", c.added},
          {"removed", c.removed}, {"moved", c.moved},   {"changed", c.changed}};
}

// Two groups under one object, because compareShapes finds both in one pass over the arguments;
// diffResult lifts each to the top level.
json shapeChanges(const ReferenceGeometry& a, const ReferenceGeometry& b) {
  const ShapeChanges c = compareShapes(a, b);
  return {{"drills", {{"countA", c.drillsA}, {"countB", c.drillsB}, {"moved", c.drillsMoved}}},
          {"templates",
           {{"countA", c.templatesA}, {"countB", c.templatesB}, {"changed", c.templatesChanged}}}};
}

// Only B's names go in here; A's reach the output through toolDocument in runDiff.
json diffResult(const DiffOptions& options, const Side& a, const Side& b,
                const std::vector<FileComparison>& files) {
  json fileList = json::array();
  bool equal = true;
  for (const FileComparison& file : files) {
    fileList.push_back({{"name", file.name}, {"change", fileChangeName(file.change)}});
    // Once false it stays false: same, changed, same gives true, false, false. With no files at
    // all the sets count as equal.
    equal = equal && file.change == FileChange::Same;
  }
  // The last three entries start as null so that the keys are present, in this order, even when a
  // load failed; they are filled only if both sides have geometry.
  json result = {
      {"equal", equal},
      {"b", {{"root", options.b.root}, {"outer", options.b.outer}, {"inner", options.b.inner}}},
      {"ccd", options.ccd},
      {"files", std::move(fileList)},
      {"documents", documentChanges(files)},
      {"loads", {{"a", loadOf(a)}, {"b", loadOf(b)}}},
      {"windows", nullptr},
      {"drills", nullptr},
      {"templates", nullptr}};
  if (a.geometry() != nullptr && b.geometry() != nullptr) {
    result["windows"] = windowChanges(*a.geometry(), *b.geometry());
    const json shapes = shapeChanges(*a.geometry(), *b.geometry());
    result["drills"] = shapes["drills"];
    result["templates"] = shapes["templates"];
  }
  return result;
}

// Puts a space before each id, so the caller writes its colon without one: numeric ids 5 and 9
// give " 5 9". Twenty ids are shown in full; with 21 the last is replaced by " ...".
std::string idList(const json& ids) {
  std::string text;
  std::size_t shown = 0;
  for (const json& id : ids) {
    if (++shown > 20) return text + " ...";
    text += " " + id.dump();
  }
  return text;
}

// Reading a const JSON object with [] requires the key to exist, so the key names here and in
// diffResult must change together.
void printResult(std::ostream& out, const json& result) {
  std::size_t same = 0;
  out << "files:\n";
  for (const json& file : result["files"]) {
    // This word must match what fileChangeName returns for FileChange::Same, or unchanged files
    // would be listed one by one.
    if (file["change"] == "same") {
      ++same;
      continue;
    }
    out << "  " << file["change"].get<std::string>() << "\t"
        << visibleText(file["name"].get<std::string>()) << "\n";
  }
  out << "  (" << same << " same)\n";
  for (const json& document : result["documents"]) {
    out << visibleText(document["file"].get<std::string>()) << ":\n";
    if (!document["parsed"].get<bool>()) out << "  (not parsed on both sides)\n";
    for (const json& key : document["keys"]) {
      out << "  " << visibleText(key["key"].get<std::string>()) << ": " << key["a"].dump() << " -> "
          << key["b"].dump() << "\n";
    }
  }
  for (const char* side : {"a", "b"}) {
    const json& load = result["loads"][side];
    if (!load["success"].get<bool>()) {
      out << "inspection load of " << (side[0] == 'a' ? "A" : "B")
          << " failed: " << visibleText(load["error"]["message"].get<std::string>()) << "\n";
    }
  }
  // diffResult sets windows, drills and templates together, so a null here means that the other
  // two are null as well.
  if (result["windows"].is_null()) return;
  const json& w = result["windows"];
  out << "windows: " << w["countA"] << " -> " << w["countB"] << "\n";
  for (const char* kind : {"added", "removed", "moved", "changed"}) {
    if (!w[kind].empty())
      out << "  " << kind << " " << w[kind].size() << ":" << idList(w[kind]) << "\n";
  }
  const json& d = result["drills"];
  out << "drills: " << d["countA"] << " -> " << d["countB"] << ", " << d["moved"].size()
      << " moved\n";
  const json& t = result["templates"];
  out << "region templates: " << t["countA"] << " -> " << t["countB"] << ", " << t["changed"].size()
      << " with other placements\n";
}

// Both checks precede the first load, so that neither side is loaded before the arguments of both
// have been looked at.
int runDiff(const DiffOptions& options) {
  checkBeforeLoading(options.a, options.json);
  checkBeforeLoading(options.b, options.json, options.a);
  const Side a(options.a, options.ccd);
  const Side b(options.b, options.ccd);
  const std::vector<FileComparison> files = compareFiles(a.load.runner().folders(), options.a.root,
                                                         b.load.runner().folders(), options.b.root);
  const json result = diffResult(options, a, b, files);
  if (options.json) {
    // A copy, because B's entries are appended to it: the document has one log, A's entries first.
    std::vector<LogEntry> log = a.load.call().log;
    log.insert(log.end(), b.load.call().log.begin(), b.load.call().log.end());
    // Success is passed as true with a null error even if a side did not load; such a failure
    // appears under "loads" in the result.
    std::cout << jsonText(toolDocument("diff", options.a, true, nullptr, log, result)) << '\n';
  } else {
    printResult(std::cout, result);
  }
  return result["equal"].get<bool>() ? kExitOk : kExitDataSetFails;
}

}  // namespace

void addDiffCommand(CLI::App& app) {
  CLI::App* command = addCommand(
      app, "diff", "diff A_ROOT A_OUTER A_INNER B_ROOT B_OUTER B_INNER [--ccd N] [--json]",
      "Shows what changed between two data sets.", kDetails);
  // The parser writes into these options after this function has returned; the copy of the pointer
  // in the action keeps them alive.
  auto options = std::make_shared<DiffOptions>();
  // The prefix also matters to shell completion, which looks for the names A_ROOT and A_OUTER to
  // find where the data sets begin.
  addDataSetArguments(command, &options->a, "A_");
  addDataSetArguments(command, &options->b, "B_");
  addCcdOption(command, &options->ccd);
  addFlag(command, "--json", &options->json, "print the differences as one JSON document");
  setAction(command, [options] { return runDiff(*options); });
}

}  // namespace pcb::tool
