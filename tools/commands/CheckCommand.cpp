/*
 * Judges one data set in this process, or each data set under a root in a child process of the
 * tool, and turns the outcome into text or a JSON document plus an exit code. Command-line values
 * land in one shared options object, which the action reads once parsing is done. For a single
 * set, the arguments are checked first, then the purpose calls run and the seals are read, and one
 * writer reports both. For a whole root, the options given are rebuilt as arguments for each
 * child, and the captured outputs are merged in list order. Seals are matched to reference sets,
 * and child runs to data sets, by index alone, so those vectors must keep the same order and
 * length.
 */
#include <algorithm>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>

#include "api/DataFolders.h"
#include "cli/CommandLine.h"
#include "cli/OwnWords.h"
#include "cli/Progress.h"
#include "cli/ToolDocument.h"
#include "commands/Commands.h"
#include "findings/CallLog.h"
#include "findings/DataSetCheck.h"
#include "findings/DataSetFleet.h"
#include "findings/DataSetListing.h"
#include "findings/DataSetPresence.h"
#include "findings/PurposeCall.h"
#include "findings/Purposes.h"
#include "findings/ReferenceSeal.h"
#include "findings/VisibleText.h"

namespace pcb::tool {

namespace {

using json = nlohmann::ordered_json;

// Each initial value is the default of its option: a field keeps it when the option is not on the
// command line. The camera stays text because it may be a number or "all"; it is turned into an
// index only when the check runs.
struct CheckOptions {
  DataSetNames names;
  std::string ccd = "all";
  std::string purpose = "all";
  std::string settingsFolder;
  double offCopperWarnPercent = 10.0;
  bool json = false;
  bool verbose = false;
  bool requireSealed = false;
  bool all = false;  // every data set under the root, each in a child
  unsigned jobs = coreCount();
};

// The help text states the exit codes, the defaults and which findings are only warnings, so a
// change to any of these in the code below has to be made here too. Adjacent literals are joined
// into one string, which is why each line carries its own line break.
const char* const kDetails =
    "Runs each purpose call (all of them by default) for the chosen camera or\n"
    "every camera the calibration folder holds: a purpose is sound exactly when\n"
    "its call succeeds, and a failed call names the file its cause names with its\n"
    "state (refused: geometry budget, refused: coordinate bound, refused: scale,\n"
    "conversion error). Then judges every file those purposes read: a file a\n"
    "successful call read is ok; any other is read through the library's own\n"
    "readers and judged: ok, missing, unreadable image, decode error with its\n"
    "reason, JSON error with the key path, refused version, refused by a budget\n"
    "(refused: budget, naming the variable that sets it); the files that are ok\n"
    "are listed only with --verbose. Damage of a file the load ignores (a damaged\n"
    "complement target file) is a warning.\n"
    "A reference set whose files are sound shows its windows per window file and\n"
    "the share of its lines that lie on no copper (from the call that loaded it,\n"
    "else from a load of its own), with a warning\n"
    "above --warn-off-copper percent. Each reference set is sealed and verified,\n"
    "sealed and mismatched (naming the file) or unsealed (see seal); a mismatched\n"
    "seal fails, and with --require-sealed an unsealed set does too. Exit 0 when\n"
    "every purpose call succeeds and every seal is accepted, 1 when not, 2 for\n"
    "bad arguments.\n"
    "With --all, judges every data set list finds under ROOT, each in a process\n"
    "of its own, --jobs at a time (default: the core count), with the other\n"
    "options for each: a block per set and a summary, or with --json one\n"
    "document whose result holds each set's own document. Exit 1 when any set\n"
    "fails or ROOT holds none.";

// The camera --ccd names; refuses any text but a camera index or "all".
int givenCamera(const CheckOptions& options) {
  // stoi stops at the first character that is not part of a number and puts its position in `end`.
  // For "7x" that is 1 while the text has 2 characters, so the text is refused below. Empty text,
  // plain words and numbers too large for an int throw instead, and `end` is then 0.
  std::size_t end = 0;
  int ccd = 0;
  try {
    ccd = std::stoi(options.ccd, &end);
  } catch (const std::exception&) {
    end = 0;
  }
  // Both conditions on `end` are needed: 0 means nothing was read, and any value short of the size
  // means trailing text. The limits are inclusive, so 1000000 passes and 1000001 does not, and
  // negative indexes are accepted.
  if (end == 0 || end != options.ccd.size() || ccd < -1000000 || ccd > 1000000) {
    throw ArgumentError("--ccd needs a camera index or all, not \"" + options.ccd + "\"");
  }
  return ccd;
}

// "all" takes whatever cameras the calibration folder holds, which may be none; the reports treat
// an empty list as a failure. A camera given by number is passed on without looking whether the
// folder has it.
std::vector<int> camerasOf(const CheckOptions& options, const DataFolders& folders) {
  if (options.ccd == "all") return camerasInFolder(folders.calibrationFolder);
  return {givenCamera(options)};
}

// The name is dereferenced without a test, which relies on the option's validator having let
// through only known purpose names and "all". A settings folder is refused with any single purpose
// other than temporarily-inspect, but accepted with "all". The fleet check also calls this just
// for the exceptions it throws.
std::vector<Purpose> purposesOf(const CheckOptions& options) {
  if (options.purpose == "all") return allPurposes();
  const Purpose purpose = *purposeNamed(options.purpose);
  if (!options.settingsFolder.empty() && purpose != Purpose::TemporarilyInspect) {
    throw ArgumentError("--settings-folder is read by temporarily-inspect only");
  }
  return {purpose};
}

// One decimal, so 12.34 becomes "12.3 %" and a small share such as 0.04 reads "0.0 %". It is for
// display only; the warning compares the unrounded value.
std::string percentText(double percent) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(1) << percent << " %";
  return text.str();
}

// "windows with lines on no copper: 3 5 8 ... and 120 more": the first ids
// of the windows that fail, to look at in the viewer or with render.
std::string offCopperWindowsText(const CheckedReferenceSet& set) {
  // The list is capped so that a badly damaged set still gives one readable line. With 130 ids the
  // first ten are printed, followed by "and 120 more"; with exactly ten there is no tail.
  constexpr std::size_t kShownIds = 10;
  const std::vector<std::int32_t>& ids = set.offCopperWindowIds;
  std::string text = "windows with lines on no copper:";
  for (std::size_t i = 0; i < ids.size() && i < kShownIds; ++i)
    text += " " + std::to_string(ids[i]);
  if (ids.size() > kShownIds) text += " and " + std::to_string(ids.size() - kShownIds) + " more";
  return text;
}

// The comparison is strict: a share equal to the threshold does not warn, and a threshold of 0
// warns for any share above zero. A set that was not loaded never warns, since it has no counted
// lines to judge.
bool offCopperWarns(const CheckedReferenceSet& set, double threshold) {
  return set.loaded && set.offCopperPercent() > threshold;
}

// "STATE PATH[: REASON]", how an unsound file is named on standard error and
// in the document's error.
std::string unsoundText(const CheckedFile& file) {
  // The path and reason go in as they are. Callers that print to a terminal pass the result
  // through visibleText, while the JSON document takes the raw text.
  std::string text = fileStateName(file.verdict.state) + std::string(" ") + file.path();
  if (!file.verdict.reason.empty()) text += ": " + file.verdict.reason;
  return text;
}

// ---- text ------------------------------------------------------------------

std::string stateLabel(const CheckedFile& file) {
  // An optional file that is missing is no fault, so it gets a lower-case word of its own. The
  // other states except ok are put in capitals below, which makes them stand out in a long list.
  if (file.verdict.state == FileState::Missing && file.optional) return "absent";
  std::string label = fileStateName(file.verdict.state);
  if (file.verdict.state != FileState::Ok) {
    // toupper is undefined for negative values other than EOF, and a plain char may be negative,
    // hence the cast to unsigned char first.
    for (char& c : label) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return label;
}

void printFile(std::ostream& out, const CheckedFile& file) {
  std::string line = "  " + stateLabel(file);
  // Pads the label so that paths start in one column. "  ok" is 4 characters and grows to 20; a
  // label that already takes 19 becomes 21, since at least two spaces must separate it from the
  // path.
  line.resize(std::max<std::size_t>(line.size() + 2, 20), ' ');
  line += visibleText(file.path());
  if (!file.verdict.reason.empty()) line += ": " + visibleText(file.verdict.reason);
  // A negative count means the file has no window count to show. Zero is a real count and is
  // printed.
  if (file.verdict.windows >= 0) line += "  (" + std::to_string(file.verdict.windows) + " windows)";
  if (!file.verdict.version.empty())
    line += "  (version " + visibleText(file.verdict.version) + ")";
  if (file.optional) line += "  (optional)";
  if (file.ignoredDamage) line += "  WARNING: the load ignores it";
  out << line << '\n';
}

// The seal of each checked reference set, in their order.
std::vector<SealCheck> sealsOf(const DataSetCheck& check) {
  // One entry is added for every reference set, including those that were not loaded. The reports
  // index this vector with the position of the set, so skipping a set here would pair the later
  // seals with the wrong folders.
  std::vector<SealCheck> seals;
  for (const CheckedReferenceSet& set : check.referenceSets) seals.push_back(checkSeal(set.folder));
  return seals;
}

// The first seal check does not accept, as standard error and the document's
// error name it; empty when it accepts them all.
std::string sealFailure(const DataSetCheck& check, const std::vector<SealCheck>& seals,
                        bool requireSealed) {
  // Only the first refusal is returned, which is enough to fail the check; the text report prints
  // the seal of every set separately. `requireSealed` is handed on to sealAccepted, so that option
  // alone changes which seals pass.
  for (std::size_t i = 0; i < seals.size(); ++i) {
    if (sealAccepted(seals[i], requireSealed)) continue;
    return "reference set " + check.referenceSets[i].folder + ": " + sealText(seals[i]);
  }
  return {};
}

void printReferenceSet(std::ostream& out, const CheckedReferenceSet& set, double threshold) {
  out << "reference set " << visibleText(set.folder) << ": ";
  // The counts mean something only after a load, so nothing more is printed without one. The two
  // wordings tell a load that failed although the files are sound from one prevented by an unsound
  // file.
  if (!set.loaded) {
    out << (set.filesSound ? "not loaded, as its load fails\n"
                           : "not loaded, as a file of it is not sound\n");
    return;
  }
  out << "windows per file";
  for (long long windows : set.windowsPerFile) out << ' ' << windows;
  out << ", " << set.lines << " lines, " << percentText(set.offCopperPercent()) << " on no copper";
  // The threshold as it was given: rounded to a tenth, 0.05 would read 0.1.
  if (offCopperWarns(set, threshold))
    out << "  WARNING: above " << shortNumberText(threshold) << " %";
  out << '\n';
  // The windows are listed whenever there are any, even when the share stays below the threshold
  // and no warning is printed.
  if (!set.offCopperWindowIds.empty()) out << "  " << offCopperWindowsText(set) << '\n';
}

// "sound", or "FAILS[ on N file(s)]: STATE: CAUSE".
std::string verdictText(const PurposeVerdict& verdict) {
  // A failed call need not involve an unsound file. With two such files the text starts "FAILS on
  // 2 file(s): ", with none it starts "FAILS: ", and the state and cause follow in both cases.
  if (verdict.succeeded) return "sound";
  std::string text = "FAILS";
  if (!verdict.unsoundFiles.empty()) {
    text += " on " + std::to_string(verdict.unsoundFiles.size()) + " file(s)";
  }
  return text + ": " + fileStateName(verdict.state) + ": " + visibleText(verdict.cause.message);
}

void printVerdicts(std::ostream& out, const DataSetCheck& check) {
  out << "purposes:\n";
  for (const PurposeVerdict& verdict : check.verdicts) {
    // setw applies to the next item only, so it pads the purpose name and not the camera number.
    // `left` stays set on the stream afterwards.
    out << "  " << std::left << std::setw(20) << purposeName(verdict.purpose) << "ccd "
        << verdict.ccd << ": " << verdictText(verdict) << '\n';
  }
}

// A failed call whose cause names none of the files it reads, as standard
// error and the document's error name it.
std::string failedCallText(const PurposeVerdict& verdict) {
  // Left unescaped like the text for unsound files, because the JSON error uses it too; the text
  // report applies visibleText itself.
  return purposeName(verdict.purpose) + std::string(" ccd ") + std::to_string(verdict.ccd) + ": " +
         fileStateName(verdict.state) + ": " + verdict.cause.message;
}

// The report goes to standard output and the complaints to standard error, so either can be
// redirected alone. The exit code depends on the cameras, on check.sound() and on the seals; a
// share of lines on no copper never changes it.
int printText(const CheckOptions& options, const DataSetCheck& check,
              const std::vector<SealCheck>& seals) {
  std::cout << "check " << visibleText(options.names.root) << " "
            << visibleText(options.names.outer) << " " << visibleText(options.names.inner) << ":\n";
  std::size_t okFiles = 0;
  for (const CheckedFile& file : check.files) {
    // Sound files are only counted unless --verbose is given, so that a file with a problem is not
    // lost among them. With --verbose the count stays 0 and the closing "more file(s)" line is
    // left out.
    if (file.verdict.state == FileState::Ok && !options.verbose) {
      ++okFiles;
    } else {
      printFile(std::cout, file);
    }
  }
  if (okFiles != 0)
    std::cout << "  ok                " << okFiles << " more file(s) (--verbose lists them)\n";
  // The same index reads the set and its seal. The seal is printed even for a set that was not
  // loaded, because it was checked from the folder and does not depend on the load.
  for (std::size_t i = 0; i < check.referenceSets.size(); ++i) {
    printReferenceSet(std::cout, check.referenceSets[i], options.offCopperWarnPercent);
    std::cout << "reference set " << visibleText(check.referenceSets[i].folder) << ": "
              << visibleText(sealText(seals[i])) << '\n';
  }
  printVerdicts(std::cout, check);
  for (const CheckedReferenceSet& set : check.referenceSets) {
    if (offCopperWarns(set, options.offCopperWarnPercent)) {
      std::cerr << "check: warning: " << percentText(set.offCopperPercent()) << " of the lines of "
                << visibleText(set.folder) << " lie on no copper\n";
    }
  }
  // Without cameras the check fails here, whatever the files and seals say. The return comes
  // before the complaints about files, calls and seals, so this is the one cause given. The JSON
  // error tests the cameras first as well.
  if (check.cameras.empty()) {
    std::cerr << "check: no camera calibration (ccd<N>.json) in " << visibleText(options.names.root)
              << "/" << datafolders::kCalibration << "\n";
    return kExitDataSetFails;
  }
  std::size_t unsound = 0;
  for (const CheckedFile& file : check.files) {
    // A damaged file that the load ignores gets a warning, but that does not decide whether it
    // counts as a failure. The sound() test below does, separately.
    if (file.ignoredDamage) {
      std::cerr << "check: warning: " << visibleText(unsoundText(file))
                << " (the load ignores it)\n";
    }
    if (file.sound()) continue;
    ++unsound;
    std::cerr << "check: " << visibleText(unsoundText(file)) << '\n';
  }
  for (const PurposeVerdict& verdict : check.verdicts) {
    // Only a failure that names no file gets a line here. One that names a file is left to the
    // complaints about files above, which avoids reporting one cause twice.
    if (!verdict.succeeded && verdict.file.empty()) {
      std::cerr << "check: " << visibleText(failedCallText(verdict)) << '\n';
    }
  }
  const std::string unacceptedSeal = sealFailure(check, seals, options.requireSealed);
  if (!unacceptedSeal.empty()) std::cerr << "check: " << visibleText(unacceptedSeal) << '\n';
  // Success needs both the check and the seals. The closing line then names one cause, with the
  // check itself before the seals: if a file is unsound and a seal is refused, the last line
  // speaks of the file, while standard error has both.
  if (check.sound() && unacceptedSeal.empty()) {
    std::cout << "every file is sound\n";
    return kExitOk;
  }
  if (check.sound()) {
    std::cout << "a reference set's seal is not accepted\n";
    return kExitDataSetFails;
  }
  // The check can fail with every file sound, when a purpose call fails for another cause. "0
  // file(s) are not sound" would mislead there, so that case has its own sentence.
  if (unsound == 0) {
    std::cout << "a purpose call fails\n";
  } else {
    std::cout << unsound << " file(s) are not sound\n";
  }
  return kExitDataSetFails;
}

// ---- JSON ------------------------------------------------------------------

json textOrNull(const std::string& text) { return text.empty() ? json(nullptr) : json(text); }

// Starts from the two path members and adds the rest, so the paths come first in the ordered
// object. Empty texts and a negative window count become null, which keeps every key present; a
// count of 0 stays 0.
json fileJson(const CheckedFile& file) {
  json entry = pathMembers(file.pathText());
  entry.update({{"state", fileStateName(file.verdict.state)},
                {"sound", file.sound()},
                {"optional", file.optional},
                {"reason", textOrNull(file.verdict.reason)},
                {"keyPath", textOrNull(file.verdict.keyPath)},
                {"windows", file.verdict.windows >= 0 ? json(file.verdict.windows) : json(nullptr)},
                {"version", textOrNull(file.verdict.version)},
                {"purposes", file.purposes}});
  return entry;
}

// A braced list of pairs that each begin with a string becomes a JSON object. If one entry lost
// its string key, the whole list would turn into an array instead.
json sealJson(const SealCheck& seal) {
  return {{"state", sealStateName(seal.state)},
          {"generation", textOrNull(seal.generation)},
          {"file", textOrNull(seal.file)},
          {"reason", textOrNull(seal.reason)}};
}

// For a set that was not loaded the measured values are null rather than 0, so a reader cannot
// take "not measured" for "no lines off copper". The warning stays a boolean and is false then.
// Both branches of each choice are wrapped in json because the conditional operator needs one
// common type.
json referenceSetJson(const CheckedReferenceSet& set, const SealCheck& seal, double threshold) {
  const bool loaded = set.loaded;
  return {{"folder", set.folder},
          {"loaded", loaded},
          {"windowsPerFile", loaded ? json(set.windowsPerFile) : json(nullptr)},
          {"lines", loaded ? json(set.lines) : json(nullptr)},
          {"linesOffCopper", loaded ? json(set.linesOffCopper) : json(nullptr)},
          {"offCopperPercent", loaded ? json(set.offCopperPercent()) : json(nullptr)},
          {"offCopperWindows", loaded ? json(set.offCopperWindowIds) : json(nullptr)},
          {"offCopperWarning", offCopperWarns(set, threshold)},
          {"seal", sealJson(seal)}};
}

json checkResultJson(const CheckOptions& options, const DataSetCheck& check,
                     const std::vector<SealCheck>& seals) {
  // Each list starts as an explicit array. A default-constructed json value is null, so a check
  // without files or warnings would otherwise write null where readers expect [].
  json purposes = json::array();
  for (Purpose purpose : check.purposes) purposes.push_back(purposeName(purpose));
  json files = json::array();
  for (const CheckedFile& file : check.files) files.push_back(fileJson(file));
  json sets = json::array();
  for (std::size_t i = 0; i < check.referenceSets.size(); ++i) {
    sets.push_back(
        referenceSetJson(check.referenceSets[i], seals[i], options.offCopperWarnPercent));
  }
  json warnings = json::array();
  for (const CheckedFile& file : check.files) {
    // This list holds only damage that the load ignores. Too many lines on no copper are reported
    // as "offCopperWarning" inside the reference set they concern.
    if (!file.ignoredDamage) continue;
    json warning = pathMembers(file.pathText());
    warning.update({{"state", fileStateName(file.verdict.state)},
                    {"reason", textOrNull(file.verdict.reason)},
                    {"message", unsoundText(file) + " (the load ignores it)"}});
    warnings.push_back(warning);
  }
  json verdicts = json::array();
  for (const PurposeVerdict& verdict : check.verdicts) {
    const bool failed = !verdict.succeeded;
    // "state", "file" and "cause" are null for a call that succeeded. For a failed call "file" can
    // still be null, when its cause names no file; "cause" is then what tells the reader why.
    verdicts.push_back({{"purpose", purposeName(verdict.purpose)},
                        {"ccd", verdict.ccd},
                        {"sound", verdict.succeeded},
                        {"unsoundFiles", verdict.unsoundFiles},
                        {"state", failed ? json(fileStateName(verdict.state)) : json(nullptr)},
                        {"file", failed ? textOrNull(verdict.file) : json(nullptr)},
                        {"cause", failed ? json(verdict.cause.message) : json(nullptr)}});
  }
  return {{"cameras", check.cameras},
          {"purposes", purposes},
          {"offCopperWarnPercent", options.offCopperWarnPercent},
          {"files", files},
          {"referenceSets", sets},
          {"purposeVerdicts", verdicts},
          {"warnings", warnings}};
}

// The first unsound file, else the first failed call, as the document's error.
json checkError(const DataSetCheck& check) {
  // The order sets which cause is reported when several apply: no cameras, then unsound files,
  // then failed calls. A refused seal is not looked at here; the caller adds it when nothing else
  // is wrong. The null at the end means no error.
  if (check.cameras.empty()) return errorObject("check", "no camera calibration found");
  for (const CheckedFile& file : check.files) {
    if (!file.sound()) return errorObject("check", unsoundText(file));
  }
  for (const PurposeVerdict& verdict : check.verdicts) {
    if (!verdict.succeeded) return errorObject("check", failedCallText(verdict));
  }
  return nullptr;
}

int runCheck(const CheckOptions& options) {
  const DataFolders folders =
      makeDataFolders(options.names.root, options.names.outer, options.names.inner);
  // Purposes and cameras are worked out before anything is loaded, so a bad --ccd or a misplaced
  // --settings-folder ends the run as an argument error without the cost of a check.
  const std::vector<Purpose> purposes = purposesOf(options);
  const std::vector<int> cameras = camerasOf(options, folders);
  checkBeforeLoading(options.names, options.json);
  PurposeRunner runner(options.names.root, options.names.outer, options.names.inner);
  // A folder given on the command line replaces the data set's own settings folder entirely; the
  // two are not combined.
  const std::string settingsFolder =
      options.settingsFolder.empty() ? folders.settingsFolder : options.settingsFolder;
  // Created before the calls run, so that it is in place for what they log. The entries are taken
  // with finish() only when the JSON document is built.
  CallLog log(LogThreads::All);
  DataSetCheck check;
  {
    // The inner block ends the progress display before any report is written. The lambda holds a
    // reference to it, which is valid because checkDataSet returns inside the block.
    Progress progress("check");
    check = checkDataSet(runner, cameras, purposes, settingsFolder,
                         [&progress](const std::string& step) { progress.show(step); });
  }
  const std::vector<SealCheck> seals = sealsOf(check);
  if (!options.json) return printText(options, check, seals);
  const std::string unacceptedSeal = sealFailure(check, seals, options.requireSealed);
  const bool sound = check.sound() && unacceptedSeal.empty();
  // A seal becomes the document's error only when the check itself is sound; otherwise the file or
  // call that failed is named. With a sound check and accepted seals checkError returns null,
  // which matches "success": true.
  const json error =
      check.sound() && !sound ? errorObject("check", unacceptedSeal) : checkError(check);
  std::cout << jsonText(toolDocument("check", options.names, sound, error, log.finish(),
                                     checkResultJson(options, check, seals)))
            << '\n';
  return sound ? kExitOk : kExitDataSetFails;
}

// ---- every data set under a root ------------------------------------------

// The loader, the log capture and the standard-output capture of a check
// are per process: each set is judged by a child of the tool, with the
// options this check was given, other than the fleet's own.
std::vector<std::string> forwardedArguments(const CLI::App& command) {
  std::vector<std::string> arguments;
  for (const CLI::Option* option : command.get_options()) {
    // Positional names, options that were not given and those without a long name are skipped.
    // Defaults are therefore not passed on; each child applies the same ones itself. For "--ccd 3
    // --json --jobs 4 --all" the result is "--ccd=3" and "--json".
    if (!option->nonpositional() || option->count() == 0 || option->get_lnames().empty()) continue;
    const std::string name = "--" + option->get_lnames().front();
    if (name == "--all" || name == "--jobs" || name == "--help") continue;
    // An option that takes no value is a flag. It is passed on by name alone, since the value form
    // below would need a result text for it.
    if (option->get_items_expected_max() == 0) {
      // A flag given as --json=false is off in the child too.
      if (option->as<bool>()) arguments.push_back(name);
      continue;
    }
    // One word each, so that a value beginning with '-' stays a value.
    for (const std::string& value : option->results()) arguments.push_back(name + "=" + value);
  }
  // The tool's own --log-folder: every child logs where this run does.
  const CLI::Option* logFolder = command.get_parent()->get_option_no_throw("--log-folder");
  // The log folder belongs to the parent command, so the loop over this command's options does not
  // see it. If it was given more than once, the last value is used.
  if (logFolder != nullptr && logFolder->count() > 0) {
    arguments.push_back("--log-folder=" + logFolder->results().back());
  }
  return arguments;
}

std::string setName(const ListedDataSet& set) { return set.outer + "/" + set.inner; }

// The exit code is looked at only if the child exited by itself. A child that ended in another way
// has not passed, whatever its code field holds.
bool passed(const ChildRun& run) { return run.exited && run.exitCode == kExitOk; }

// A set's own document, or one that says why its check wrote none.
json setDocument(const std::string& root, const ListedDataSet& set, const ChildRun& run) {
  // The last argument turns exceptions off, so output that is empty or cut short gives a discarded
  // value instead of ending the whole run. An object with "success" is kept even if the child
  // failed, because its own document explains the failure best.
  json document = json::parse(run.out, nullptr, false);
  if (!document.is_discarded() && document.is_object() && document.contains("success")) {
    return document;
  }
  // The replacement has the same envelope as a real document, with a null result, so a reader can
  // treat every entry of the list alike.
  const std::string cause =
      "the check of " + setName(set) + " wrote no document (" + run.endText() + ")";
  return toolDocument("check", DataSetNames{root, set.outer, set.inner}, false,
                      errorObject("check", cause), {}, nullptr);
}

// Gives for example "2 of 5 data set(s) fail: a/b, c/d". It is meant for runs with a failure: with
// none, the text would end after the colon.
std::string failingText(const std::vector<ListedDataSet>& sets, const std::vector<ChildRun>& runs) {
  std::size_t failing = 0;
  std::string names;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    if (passed(runs[i])) continue;
    ++failing;
    names += (names.empty() ? "" : ", ") + setName(sets[i]);
  }
  return std::to_string(failing) + " of " + std::to_string(sets.size()) +
         " data set(s) fail: " + names;
}

// An empty vector counts as passed. That case does not arise, because the fleet check throws
// before any child is started when the root holds no data set.
bool allPassed(const std::vector<ChildRun>& runs) {
  return std::all_of(runs.begin(), runs.end(), passed);
}

void writeFleetDocument(const CheckOptions& options, const std::vector<ListedDataSet>& sets,
                        const std::vector<ChildRun>& runs) {
  json documents = json::array();
  json failing = json::array();
  for (std::size_t i = 0; i < sets.size(); ++i) {
    documents.push_back(setDocument(options.names.root, sets[i], runs[i]));
    if (!passed(runs[i])) failing.push_back({{"outer", sets[i].outer}, {"inner", sets[i].inner}});
    // The children's standard error is passed on even in JSON mode. Standard output has to hold
    // nothing but the one document.
    std::cerr << runs[i].err;
  }
  // At most one entry is added to `failing` for each set, so the unsigned subtraction cannot wrap.
  // With 5 sets and 2 failures it gives 3.
  const std::size_t sound = sets.size() - failing.size();
  const json result = {
      {"summary", {{"dataSets", sets.size()}, {"sound", sound}, {"failing", failing.size()}}},
      {"failing", failing},
      {"dataSets", documents}};
  // Success follows the exit codes of the children and not the "success" key of their documents,
  // so it agrees with the exit code of this run.
  const bool success = allPassed(runs);
  const json error = success ? json(nullptr) : errorObject("check", failingText(sets, runs));
  std::cout << jsonText(toolDocument("check", DataSetNames{options.names.root, "", ""}, success,
                                     error, {}, result))
            << '\n';
}

// Each set's block as its own check printed it, in the order of the list,
// then the summary.
void printFleet(const CheckOptions& options, const std::vector<ListedDataSet>& sets,
                const std::vector<ChildRun>& runs) {
  for (std::size_t i = 0; i < sets.size(); ++i) {
    if (i != 0) std::cout << '\n';
    // Flushed before the child's standard error is written, so that on a terminal the complaints
    // appear below the block they belong to.
    std::cout << runs[i].out << std::flush;
    std::cerr << runs[i].err;
    // An exit code of 0 or 1 is an ordinary verdict, which the child's own output already
    // explains. A higher code, or no exit at all, means the check did not finish as one, so the
    // way it ended is reported here.
    if (!runs[i].exited || runs[i].exitCode > kExitDataSetFails) {
      std::cerr << "check: the check of " << visibleText(setName(sets[i])) << " ended with "
                << runs[i].endText() << '\n';
    }
    std::cerr << std::flush;
  }
  std::cout << "\ncheck " << visibleText(options.names.root) << " --all: " << sets.size()
            << " data set(s), ";
  if (allPassed(runs)) {
    std::cout << "every one sound\n";
  } else {
    std::cout << visibleText(failingText(sets, runs)) << '\n';
  }
}

// Every child logs where this run does, and this run says where once: the
// children's own saying so would repeat it for every set.
void dropLogPlaceLines(const std::string& line, std::vector<ChildRun>* runs) {
  // An empty search text is found at every position and erases nothing, so the loop below would
  // never end.
  if (line.empty()) return;
  for (ChildRun& run : *runs) {
    std::string& err = run.err;
    for (std::size_t at = err.find(line); at != std::string::npos; at = err.find(line, at)) {
      // Only a match at the start of a line is removed; the same words in the middle of another
      // message stay. After an erase the position is kept, because the following text has moved up
      // to it, while a skipped match is stepped over.
      if (at == 0 || err[at - 1] == '\n') {
        err.erase(at, line.size());
      } else {
        at += line.size();
      }
    }
  }
}

int runFleetCheck(const CheckOptions& options, const CLI::App& command) {
  // The arguments each child would refuse, refused once.
  purposesOf(options);
  // The value is thrown away; the call is made for its exception. Without it a bad camera would
  // fail once in every child instead of once here.
  if (options.ccd != "all") givenCamera(options);
  checkLoadEnvironment();
  const std::string& root = options.names.root;
  const DataSetNames rootOnly{root, "", ""};
  const std::string rootAbsence = rootAbsenceText(root);
  // A missing root and a root without data sets are told apart, and both stop the run before a
  // child is started. The exception carries the JSON choice and names with only the root filled
  // in.
  if (!rootAbsence.empty()) throw DataSetAbsent(rootAbsence, rootOnly, options.json);
  const std::vector<ListedDataSet> sets = listDataSets(root).dataSets;
  if (sets.empty()) throw DataSetAbsent("no data set under " + root, rootOnly, options.json);
  const std::vector<std::string> forwarded = forwardedArguments(command);
  std::vector<std::vector<std::string>> argumentLists;
  for (const ListedDataSet& set : sets) {
    // The names after "--": a folder named like an option is a data set.
    std::vector<std::string> arguments{"check"};
    arguments.insert(arguments.end(), forwarded.begin(), forwarded.end());
    // A child gets, for example, check --ccd=3 -- ROOT OUTER INNER. The forwarded options must
    // stand before "--", since everything after it is read as a name.
    arguments.insert(arguments.end(), {"--", root, set.outer, set.inner});
    argumentLists.push_back(arguments);
  }
  std::vector<ChildRun> runs;
  {
    Progress progress("check");
    // The results are used by index against `sets`, so run i has to be the outcome of argument
    // list i, however many children run at once.
    runs = runToolChildren(argumentLists, options.jobs,
                           [&progress](std::size_t finished, std::size_t total) {
                             progress.show("checked " + std::to_string(finished) + " of " +
                                           std::to_string(total) + " data sets");
                           });
  }
  // Has to come before either writer, as both copy the children's standard error out unchanged.
  dropLogPlaceLines(logPlaceLine(command), &runs);
  if (options.json) {
    writeFleetDocument(options, sets, runs);
  } else {
    printFleet(options, sets, runs);
  }
  return allPassed(runs) ? kExitOk : kExitDataSetFails;
}

// ROOT OUTER INNER, or ROOT --all.
int runCheckCommand(const CheckOptions& options, const CLI::App& command) {
  const bool outerGiven = command.get_option("OUTER")->count() > 0;
  const bool innerGiven = command.get_option("INNER")->count() > 0;
  if (options.all) {
    // Testing OUTER is enough: names are filled from left to right, so INNER cannot be given
    // without it.
    if (outerGiven) throw ArgumentError("--all judges every data set under ROOT: give ROOT alone");
    return runFleetCheck(options, command);
  }
  // Looks at whether the option was given and not at its value, because `jobs` holds the core
  // count by default and would look set in every run.
  if (command.get_option("--jobs")->count() > 0)
    throw ArgumentError("--jobs works with --all only");
  if (!outerGiven || !innerGiven) {
    // Names the first name that is missing: with ROOT alone it is OUTER, with ROOT and OUTER it is
    // INNER.
    throw ArgumentError(std::string(outerGiven ? "INNER" : "OUTER") +
                        " is required, or --all for every data set under ROOT");
  }
  return runCheck(options);
}

}  // namespace

// Registers the options and binds each to its field; nothing is checked against the disk here.
// Rules that involve several options, such as --jobs needing --all, are left to the action, which
// runs with all values known.
void addCheckCommand(CLI::App& app) {
  CLI::App* command = addCommand(
      app, "check",
      "check ROOT OUTER INNER [--ccd N|all] [--purpose P|all] [--settings-folder DIR]\n"
      "                       [--warn-off-copper PERCENT] [--json] [--verbose] [--require-sealed]\n"
      "   or: pcb-offline-data check ROOT --all [--jobs N] [the options above]",
      "Judges every file the purposes read, through the library's own readers.", kDetails);
  // Held by a shared pointer because parsing writes into the fields and the action reads them
  // after this function has returned. The copy captured by the action keeps the object alive.
  auto options = std::make_shared<CheckOptions>();
  addDataSetArguments(command, &options->names);
  // Without --all; with it, ROOT alone.
  command->get_option("OUTER")->required(false);
  // The parser can no longer insist on both names, so the action does it for a check without
  // --all.
  command->get_option("INNER")->required(false);
  command->add_option("--ccd", options->ccd, "camera index, or all (default: all)")
      ->type_name("N|all");
  // "all" is not a purpose, so it is added to the accepted words here. Any word accepted beyond
  // the real names must be handled in purposesOf before it looks up the name.
  std::vector<std::string> purposes = purposeNames();
  purposes.push_back("all");
  command->add_option("--purpose", options->purpose, "the purpose to check (default: all)")
      ->type_name("P|all")
      ->check(CLI::IsMember(purposes));
  command
      ->add_option("--settings-folder", options->settingsFolder,
                   "folder of the temporary online settings (temporarily-inspect)")
      ->type_name("DIR");
  command
      ->add_option("--warn-off-copper", options->offCopperWarnPercent,
                   "warn when more than PERCENT of a set's lines lie on no copper (default 10)")
      ->type_name("PERCENT")
      ->check(numberIn(0.0, 100.0));
  addFlag(command, "--json", &options->json, "print the report as one JSON document");
  addFlag(command, "--verbose", &options->verbose, "list the files that are ok too");
  addFlag(command, "--require-sealed", &options->requireSealed,
          "fail when a reference set is not sealed");
  addFlag(command, "--all", &options->all,
          "judge every data set under ROOT, each in a process of its own");
  command
      ->add_option("--jobs", options->jobs,
                   "with --all: how many sets are judged at once (default: the core count)")
      ->type_name("N")
      ->check(wholeNumberIn(1, 1024));
  // The command is captured as well as the options, because the action asks it which options were
  // actually given, and the field values alone cannot tell that.
  setAction(command, [options, command] { return runCheckCommand(*options, *command); });
}

}  // namespace pcb::tool
