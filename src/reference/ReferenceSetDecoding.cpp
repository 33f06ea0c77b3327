#include "reference/ReferenceSetDecoding.h"

#include <exception>
#include <functional>
#include <iterator>
#include <thread>
#include <utility>

#include "reference/DrillDecoder.h"
#include "reference/DrillLayout.h"
#include "reference/HierarchyDecoder.h"
#include "reference/HierarchyLayout.h"
#include "reference/PanelInfoDecoder.h"
#include "reference/PanelInfoLayout.h"
#include "reference/ReferenceLoadLog.h"
#include "reference/VersionFile.h"
#include "reference/VersionLayout.h"
#include "reference/WindowDecoder.h"

namespace pcb {

namespace {

// Runs one decoder on its own thread's terms: whatever it raises becomes a
// failure of that decoder instead of ending the process.
void runDecoder(const std::string& files, const std::function<DecodeResult()>& decode,
                std::vector<DecodeFailure>* failures) {
  try {
    const DecodeResult result = decode();
    if (!result.ok()) failures->push_back({files, result.reason()});
  } catch (const std::exception& error) {
    failures->push_back({files, error.what()});
  } catch (...) {
    failures->push_back({files, "unknown error"});
  }
}

// The text of a kept exception, for a failure line.
std::string exceptionText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& caught) {
    return caught.what();
  } catch (...) {
    return "unknown error";
  }
}

// Decodes the window, panel and step, drill and hierarchy files on four
// threads into the members of `record` they fill, which are empty. The
// caller has read the version: once per call.
std::vector<DecodeFailure> decodeRecordFiles(const std::string& folderText, ReferenceData* record,
                                             FileDigests* digests) {
  // One failure list per decoder, so the threads never share a container.
  std::vector<DecodeFailure> windows, panel, drills, hierarchy;
  const std::string panelFiles =
      std::string(panellayout::kPanelInfoFile) + " or " + panellayout::kStepInfoFile;
  const std::function<void()> tasks[] = {
      [&] {
        runDecoder(
            "the window files", [&] { return decodeWindows(folderText, record, digests); },
            &windows);
      },
      [&] {
        runDecoder(
            panelFiles, [&] { return decodePanelInfo(folderText, record, digests); }, &panel);
      },
      [&] {
        runDecoder(
            drilllayout::kFile,
            [&] {
              return decodeDrills(folderText, &record->drills, &record->drillClasses, digests);
            },
            &drills);
      },
      [&] {
        runDecoder(
            hierarchylayout::kFile,
            [&] { return decodeHierarchy(folderText, &record->hierarchy, digests); }, &hierarchy);
      },
  };
  std::vector<std::thread> threads;
  threads.reserve(std::size(tasks));
  // A thread that cannot start (no thread left, or no memory for its task)
  // is kept without allocating until every started one has been joined: an
  // exception that left here with a thread still running would end the process.
  std::exception_ptr startFailure;
  try {
    for (const auto& task : tasks) threads.emplace_back(task);
  } catch (...) {
    startFailure = std::current_exception();
  }
  // Every thread that was started is joined, also when a later one failed to
  // start, before anything reads the record.
  for (std::thread& thread : threads) thread.join();
  std::vector<DecodeFailure> failures;
  if (startFailure) {
    failures.push_back(
        {"the reference set", "cannot start a decoding thread: " + exceptionText(startFailure)});
  }
  for (const auto* list : {&windows, &panel, &drills, &hierarchy}) {
    failures.insert(failures.end(), list->begin(), list->end());
  }
  return failures;
}

void clearRecord(ReferenceData* record) {
  record->windows.clear();
  record->windowFileCounts = {};
  record->regionGroups.clear();
  record->markedPolylineGroups.clear();
  record->outlines.clear();
  record->stepPoints.clear();
  record->stepPolygons.clear();
  record->stepCodes.clear();
  record->drills.clear();
  record->drillClasses.clear();
  record->hierarchy = PanelHierarchy();
}

}  // namespace

std::vector<DecodeFailure> decodeReferenceSet(const std::string& folderText,
                                              ReferenceData* record) {
  clearRecord(record);
  const DecodeResult versionRead = readVersionText(folderText, &record->version);
  if (!versionRead.ok()) return {{"the version file", versionRead.reason()}};
  return decodeRecordFiles(folderText, record, nullptr);
}

namespace {

// Reads the version and, when it is the accepted format, decodes the files.
// Raises what reading the version raises.
SetDecode decodeVersionedSet(const std::string& folderText, ReferenceData* record,
                             FileDigests* digests) {
  const DecodeResult versionRead = readVersionText(folderText, &record->version, digests);
  if (!versionRead.ok()) {
    return {SetDecode::End::VersionUnread, {{"the version file", versionRead.reason()}}, {}};
  }
  if (compareVersion(record->version) != 0) return {SetDecode::End::VersionRefused, {}, {}};
  std::vector<DecodeFailure> failures = decodeRecordFiles(folderText, record, digests);
  if (!failures.empty()) return {SetDecode::End::FilesFailed, std::move(failures), {}};
  return {SetDecode::End::Decoded, {}, {}};
}

}  // namespace

SetDecode decodeSetQuietly(const std::string& folderText, ReferenceData* record,
                           FileDigests* digests) {
  try {
    return decodeVersionedSet(folderText, record, digests);
  } catch (const std::exception& error) {
    return {SetDecode::End::Raised, {}, error.what()};
  }
}

bool logSetDecode(const SetDecode& decode, const ReferenceData& record) {
  try {
    switch (decode.end) {
      case SetDecode::End::VersionRefused:
        logReferenceLoad("reference version " + record.version + " cannot be loaded. expect " +
                         versionlayout::kAcceptedFormat);
        return false;
      case SetDecode::End::VersionUnread:
      case SetDecode::End::FilesFailed:
        logDecodeFailures(decode.failures);
        return false;
      case SetDecode::End::Raised:
        logReferenceLoad(decode.raised);
        break;
      case SetDecode::End::Decoded:
        logReferenceLoad("parse refData success. V" + record.version);
        break;
    }
  } catch (const std::exception& error) {
    logReferenceLoad(error.what());
  }
  return true;
}

bool decodeAcceptedSet(const std::string& folderText, ReferenceData* record, FileDigests* digests) {
  return logSetDecode(decodeSetQuietly(folderText, record, digests), *record);
}

void logDecodeFailures(const std::vector<DecodeFailure>& failures) {
  for (const DecodeFailure& failure : failures) {
    logReferenceLoad("error: cannot decode " + failure.files + ": " + failure.reason);
  }
}

}  // namespace pcb
