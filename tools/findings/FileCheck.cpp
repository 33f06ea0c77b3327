/*
 * Judges a single file of a data set by running the reader that fits its name and turning the
 * outcome into a FileVerdict. checkFile queries the file's status first, then judge picks one of
 * three ways: JSON documents by extension, byte-record streams by base name, and plain grayscale
 * images for the rest. The decoded records are dropped; only the verdict, with a window count or
 * version text, survives. soundReadVerdict is the cheaper way for files already known to load, and
 * falls back on checkFile.
 */
#include "findings/FileCheck.h"

#include <exception>
#include <functional>
#include <new>
#include <opencv2/core.hpp>
#include <optional>
#include <vector>

#include "common/DataFileNames.h"
#include "common/PathText.h"
#include "findings/ByteRecordHead.h"
#include "findings/JsonKeyProbe.h"
#include "findings/StringEnds.h"
#include "loading/ImageReaders.h"
#include "loading/JsonFile.h"
#include "loading/JsonRelease.h"
#include "platform/FileStatus.h"
#include "platform/RegularFile.h"
#include "reference/ByteRecordImage.h"
#include "reference/ByteRecordLayout.h"
#include "reference/ByteRecordReader.h"
#include "reference/DrillDecoder.h"
#include "reference/HierarchyDecoder.h"
#include "reference/PanelInfoDecoder.h"
#include "reference/TargetReaders.h"
#include "reference/VersionFile.h"
#include "reference/VersionLayout.h"
#include "reference/WindowDecoder.h"
#include "reference/records/ReferenceData.h"
#include "settings/LearnSettings.h"
#include "settings/OnlineSettings.h"
#include "settings/Stage1Result.h"
#include "settings/Stage2Result.h"
#include "settings/Stage3Result.h"

namespace pcb::tool {

namespace {

using json = nlohmann::json;

// checkJsonFile compares the refusal text with this by content, so changing the wording here
// changes which reason a verdict carries.
const char* const kRefused = "the reader refuses the document";

FileVerdict verdict(FileState state, std::string reason = std::string()) {
  FileVerdict result;
  result.state = state;
  result.reason = std::move(reason);
  return result;
}

// The file name without its subfolder.
std::string baseName(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

// ---- JSON documents --------------------------------------------------------

// Whether `name`, relative to a data folder, lies in its subfolder `folder`.
bool inFolder(const std::string& name, const char* folder) {
  return startsWith(name, std::string(folder) + "/");
}

// The reader of a JSON file: its record's reader, or none for the files the
// library keeps as parsed JSON.
DocumentReader documentReaderFor(const std::string& name) {
  // The two settings files are known by base name in whatever folder, the stage results by their
  // subfolder alone: "Stage2/ccd0.json" gets the Stage2Result reader whatever the file is called.
  const std::string base = baseName(name);
  using namespace datafiles;
  if (base == kOnlineSettings) return recordReader<OnlineSettings, readOnlineSettings>();
  if (base == kLearnSettings) return recordReader<LearnSettings, readLearnSettings>();
  if (inFolder(name, kStage1Folder)) return recordReader<Stage1Result, readStage1Result>();
  if (inFolder(name, kStage2Folder)) return recordReader<Stage2Result, readStage2Result>();
  if (inFolder(name, kStage3Folder)) return recordReader<Stage3Result, readStage3Result>();
  return DocumentReader();
}

FileVerdict checkJsonFile(const std::string& pathText, const std::string& name) {
  // Declared ahead of the release guard, so the guard is destroyed first, while the document still
  // exists.
  json document;
  // A document the heap could not hold goes without the allocations its
  // own destruction would make.
  const JsonRelease release(&document);
  // Loading fails in two ways: false when the file cannot be opened, an exception for the rest.
  // bad_alloc derives from std::exception, so its handler has to stand first to be reached.
  try {
    if (!loadJsonFile(pathText.c_str(), &document)) {
      return verdict(FileState::JsonError, "cannot be opened");
    }
  } catch (const std::bad_alloc&) {
    return verdict(FileState::JsonError, "out of memory reading the document");
  } catch (const std::exception& error) {
    return verdict(FileState::JsonError, withoutLibraryPrefix(error.what()));
  }
  const DocumentReader read = documentReaderFor(name);
  // Without a record reader, a document that parses is all that can be asked of the file.
  if (!read) return verdict(FileState::Ok);
  const std::string refusal = readerRefusal(document, read);
  if (refusal.empty()) return verdict(FileState::Ok);
  FileVerdict result = verdict(FileState::JsonError, refusal);
  // Narrows the refusal down to one value. If no path is found, the reader's own refusal stands as
  // the reason and keyPath stays empty. With path "/a/b" holding a string and a reader that only
  // answers no, the reason becomes "/a/b: a value of type string is refused".
  if (const std::optional<std::string> path = refusedKeyPath(&document, read)) {
    result.keyPath = *path;
    // A reader that only answers no leaves the value's type as the clue.
    const std::string why =
        refusal == kRefused ? std::string("a value of type ") +
                                  document.at(json::json_pointer(*path)).type_name() + " is refused"
                            : refusal;
    result.reason = *path + ": " + why;
  }
  return result;
}

// ---- byte-record images ----------------------------------------------------

using StreamDecoder = std::function<DecodeResult(const ByteRecordImage& image, FileVerdict*)>;

// Sets the count only after a successful decode, so -1 keeps meaning that no count is known.
StreamDecoder windowDecoder() {
  return [](const ByteRecordImage& image, FileVerdict* result) {
    std::vector<ReferenceWindow> windows;
    const DecodeResult decoded = decodeWindowList(image.data(), image.size(), &windows);
    if (decoded.ok()) result->windows = static_cast<long long>(windows.size());
    return decoded;
  };
}

// A version that decodes but is not accepted is no decode error. The decoder writes the refusal
// into the verdict itself and still returns the successful decode, so checkRecordFile passes the
// verdict on with its version text.
StreamDecoder versionDecoder() {
  return [](const ByteRecordImage& image, FileVerdict* result) {
    const DecodeResult decoded = decodeVersionStream(image.data(), image.size(), &result->version);
    if (decoded.ok() && compareVersion(result->version) != 0) {
      result->state = FileState::RefusedVersion;
      result->reason = "version " + result->version + " is refused; the library reads " +
                       versionlayout::kAcceptedFormat;
    }
    return decoded;
  };
}

// Serves the streams of which nothing is shown: the record exists only to give the decode function
// somewhere to write, and its result alone counts. The function is a template argument, so the
// lambda captures nothing.
template <class Record, DecodeResult (*decode)(const std::uint8_t*, std::size_t, Record*)>
StreamDecoder recordDecoder() {
  return [](const ByteRecordImage& image, FileVerdict*) {
    Record record;
    return decode(image.data(), image.size(), &record);
  };
}

StreamDecoder drillDecoder() {
  return [](const ByteRecordImage& image, FileVerdict*) {
    std::vector<ClassifiedDrill> drills;
    std::vector<DrillClass> classes;
    return decodeDrillsStream(image.data(), image.size(), &drills, &classes);
  };
}

// The decoder of a byte-record file of a reference folder, or none.
StreamDecoder streamDecoderFor(const std::string& base) {
  // Window files are matched by the start of their name, the others by the whole name.
  if (startsWith(base, datafiles::kWindowFileStem)) return windowDecoder();
  if (base == datafiles::kVersionInfo) return versionDecoder();
  if (base == datafiles::kPanelInfo) {
    return recordDecoder<ReferenceData, decodePanelInfoStream>();
  }
  if (base == datafiles::kStepInfo) {
    return recordDecoder<std::vector<StepRecord>, readStepInfoStream>();
  }
  if (base == datafiles::kPanelHierarchy) {
    return recordDecoder<PanelHierarchy, decodeHierarchyStream>();
  }
  if (base == datafiles::kCcdTargets) {
    return recordDecoder<CcdTargetSet, decodeCcdTargets>();
  }
  if (base == datafiles::kRegistrationTargets || base == datafiles::kComplementTargets) {
    return recordDecoder<std::vector<TargetRecord>, decodeTargetRecords>();
  }
  if (base == datafiles::kClassifiedDrills) return drillDecoder();
  return StreamDecoder();
}

// The verdict of an image file that read as no image. A budget refusal is no
// damage: the reason says which budget and how to raise it.
FileVerdict unreadImage(const ImageRead& read) {
  if (read.status == ImageReadStatus::OverBudget) {
    return verdict(FileState::RefusedBudget, read.reason);
  }
  return verdict(FileState::UnreadableImage, "the PNG image cannot be decoded");
}

// The decoder may fill in the verdict as it runs. On a failed decode that verdict is dropped for a
// fresh one, so no partly filled fields get out; on success it is returned as the decoder left it,
// which may be a refused version.
FileVerdict checkRecordFile(const std::string& pathText, const StreamDecoder& decode) {
  const ByteRecordImage image = ByteRecordImage::open(pathText);
  if (image.empty()) return unreadImage(image.read());
  FileVerdict result;
  const DecodeResult decoded = decode(image, &result);
  if (!decoded.ok()) return verdict(FileState::DecodeError, decoded.reason());
  return result;
}

// Plain images: the panel image, its critical twin and the histograms.
FileVerdict checkImageFile(const std::string& pathText) {
  cv::Mat image;
  const ImageRead read = decodeGrayscaleImageFile(pathText.c_str(), &image);
  return read.ok() ? verdict(FileState::Ok) : unreadImage(read);
}

// A directory, FIFO or device in place of a file, refused as the load refuses
// it: never opened, its kind named.
FileVerdict notRegular(const std::string& name, platform::FileKind kind) {
  const FileState state =
      endsWith(name, datafiles::kJsonExtension) ? FileState::JsonError : FileState::UnreadableImage;
  return verdict(state, std::string(platform::kindText(kind)) + ", not a regular file");
}

// The count a window file's stream starts with, read from its head alone.
// Nullopt also when the heap cannot hold the file's bytes.
std::optional<long long> windowCountAtHead(const std::string& pathText) {
  // Lives outside the try block because the reader below points into it; the bytes of the whole
  // file are freed when the block ends.
  std::optional<std::vector<std::uint8_t>> head;
  try {
    std::vector<std::uint8_t> bytes;
    if (!platform::readRegularFile(pathText, &bytes).ok()) return std::nullopt;
    head = byteRecordHead(bytes, layout::kCountBytes);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  if (!head) return std::nullopt;
  ByteRecordReader reader(head->data(), head->size());
  std::int32_t count = 0;
  // A negative count cannot be a number of windows, so it is treated like an unreadable head and
  // the caller decodes the file in full.
  if (!reader.readI32(count) || count < 0) return std::nullopt;
  return count;
}

// The extension is tested first, so a JSON file never reaches the byte-record decoders. A name
// without a decoder yields an empty function, which tests false and leaves the file to the plain
// image reader.
FileVerdict judge(const std::string& pathText, const std::string& name) {
  if (endsWith(name, datafiles::kJsonExtension)) return checkJsonFile(pathText, name);
  if (const StreamDecoder decode = streamDecoderFor(baseName(name))) {
    return checkRecordFile(pathText, decode);
  }
  return checkImageFile(pathText);
}

}  // namespace

// Moves the subfolder from the name to the folder, so filePathText gets a bare file name:
// "aoi/Learn" with "Stage2/ccd0.json" is joined from "aoi/Learn/Stage2" and "ccd0.json".
std::string pathTextOf(const std::string& folder, const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return filePathText(folder, name);
  return filePathText(folder + "/" + name.substr(0, slash), name.substr(slash + 1));
}

const char* fileStateName(FileState state) {
  // There is no default label, so compilers that check switches can point out an enumerator
  // without a name. A value outside the enumeration ends in "unknown".
  switch (state) {
    case FileState::Ok:
      return "ok";
    case FileState::Missing:
      return "missing";
    case FileState::UnreadableImage:
      return "unreadable image";
    case FileState::DecodeError:
      return "decode error";
    case FileState::JsonError:
      return "json error";
    case FileState::RefusedVersion:
      return "refused version";
    case FileState::PathTooLong:
      return "path too long";
    case FileState::RefusedGeometryBudget:
      return "refused: geometry budget";
    case FileState::RefusedBudget:
      return "refused: budget";
    case FileState::RefusedCoordinateBound:
      return "refused: coordinate bound";
    case FileState::RefusedScale:
      return "refused: scale";
    case FileState::ConversionError:
      return "conversion error";
    case FileState::LoadFailed:
      return "load failed";
  }
  return "unknown";
}

FileVerdict checkFile(const std::string& folder, const std::string& name) {
  const std::string pathText = pathTextOf(folder, name);
  // Only a name that is not there is missing; a directory or a FIFO in its
  // place is judged by the readers below, which refuse it as the load does.
  platform::FileStatus status;
  if (!platform::queryFileStatus(pathText.c_str(), &status)) {
    return status.error == platform::StatusError::PathTooLong ? verdict(FileState::PathTooLong)
                                                              : verdict(FileState::Missing);
  }
  // Has to come before judge, which opens the file: opening a FIFO can block until a writer
  // appears.
  if (status.kind != platform::FileKind::Regular) return notRegular(name, status.kind);
  // Catches what the readers throw beyond the failures checkJsonFile handles itself, so one bad
  // file becomes a verdict and does not stop the caller's run over the others.
  try {
    return judge(pathText, name);
  } catch (const std::exception& error) {
    return verdict(FileState::DecodeError, error.what());
  }
}

FileVerdict soundReadVerdict(const std::string& folder, const std::string& name) {
  const std::string base = baseName(name);
  const bool windowFile = startsWith(base, datafiles::kWindowFileStem);
  // Other files have nothing to show beyond being ok, so they are answered without touching the
  // disk.
  if (!windowFile && base != datafiles::kVersionInfo) return verdict(FileState::Ok);
  if (windowFile) {
    // The state stays at its default Ok, since the caller vouches for the file: a head that starts
    // with 12 gives ok with 12 windows. Without a count, control falls through to the full check
    // below, which the version file takes as well.
    if (const std::optional<long long> count = windowCountAtHead(pathTextOf(folder, name))) {
      FileVerdict result;
      result.windows = *count;
      return result;
    }
  }
  return checkFile(folder, name);
}

}  // namespace pcb::tool
