/*
 * Loads a data set for one purpose and writes its reference set as an HTML page. Control runs from
 * runViewCommand, which parses the words, through readRequest, which checks them, to writeView,
 * which loads, builds the page in memory and writes it. Argument errors return 2 with the usage; a
 * failed load or write returns 1. The log lines of a failed run come from a LogTail created before
 * the run.
 */
#include "ViewCommand.h"

#include <exception>
#include <fstream>
#include <iostream>

#include "CommandLine.h"
#include "LogTail.h"
#include "Purposes.h"
#include "SummaryPrinter.h"
#include "ViewerData.h"
#include "ViewerPage.h"
#include "dataset/OfflineData.h"

namespace pcb::tool {

namespace {

const char* const kUsage =
    "usage: pcb-offline-data view ROOT OUTER INNER --ccd N [--reference inspect|learn]\n"
    "                             -o FILE.html\n"
    "\n"
    "Loads the data set for inspection (or learn stage one with --reference learn)\n"
    "and writes one self-contained HTML page of its reference set: the panel image\n"
    "as tiles at several zoom levels and the geometry as layers that can be shown\n"
    "and hidden (windows, contour lines by label, control points, drills and\n"
    "slots, region masks and templates, marked areas, step points). Wheel zooms,\n"
    "dragging pans, hovering a window shows its details, the search box takes a\n"
    "window id or x,y. Needs no network and no server.\n";

struct ViewRequest {
  int ccd = 0;
  Purpose purpose = Purpose::Inspect;
  std::string output;
};

// False with a message on standard error when the words do not make a request.
bool readRequest(const CommandLine& line, ViewRequest* request) {
  std::string error;
  const std::string reference = line.value("reference", "inspect");
  if (reference != "inspect" && reference != "learn") {
    error = "--reference takes inspect or learn, not \"" + reference + "\"";
  } else if (line.positional().size() != 3 || !line.has("ccd") || !line.has("output")) {
    error = "give ROOT OUTER INNER --ccd N -o FILE.html";
  } else {
    line.integer("ccd", 0, -1000000, 1000000, &request->ccd, &error);
  }
  if (!error.empty()) {
    std::cerr << "view: " << error << "\n" << kUsage;
    return false;
  }
  request->purpose = reference == "learn" ? Purpose::Learn : Purpose::Inspect;
  request->output = line.value("output");
  return true;
}

bool writeText(const std::string& path, const std::string& text) {
  // Binary mode leaves line ends as they are, so the byte count reported after writing matches the
  // file.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing flushes the buffer, so a disk that fills up only now still shows in the stream state;
  // a failed open shows there too.
  out.close();
  return static_cast<bool>(out);
}

int writeView(const ViewRequest& request, const std::vector<std::string>& names) {
  PurposeRunner runner(names[0], names[1], names[2]);
  // Notes the log's present size, so it must come before the run, and stands outside the try so
  // that the handler can read it.
  const LogTail tail;
  try {
    const PCBOfflineDataRef ref = runner.run(request.purpose, request.ccd, std::string());
    // A run can fail by an invalid ref as well as by an exception, and both ways print the log.
    if (!ref.valid()) {
      std::cerr << "view: " << purposeName(request.purpose) << " failed; the call logged:\n";
      printLog(std::cerr, tail.entries());
      return 1;
    }
    const OfflineData& data = *static_cast<const OfflineData*>(ref.data);
    const bool learn = request.purpose == Purpose::Learn;
    // The set must match the purpose that was run, as the other one was not asked for.
    const ReferenceSet& set = learn ? data.learnReference : data.inspectReference;
    ViewerCaption caption;
    caption.title = names[1] + " / " + names[2] + ", ccd " + std::to_string(request.ccd) +
                    (learn ? ", Learn" : ", Inspect") + " reference";
    const std::string page = viewerPage(viewerData(set, caption));
    if (!writeText(request.output, page)) {
      std::cerr << "view: cannot write " << request.output << "\n";
      return 1;
    }
    std::cout << "wrote " << request.output << " (" << set.geometry.windows.size()
              << " windows, " << page.size() << " bytes)\n";
    return 0;
  } catch (const std::exception& failure) {
    std::cerr << "view: " << failure.what() << "\n";
    printLog(std::cerr, tail.entries());
    return 1;
  }
}

}  // namespace

int runViewCommand(const std::vector<std::string>& args) {
  CommandLine line;
  std::string error;
  if (!line.parse(args, {"ccd", "output", "reference"}, {"help"}, &error)) {
    std::cerr << "view: " << error << "\n" << kUsage;
    return 2;
  }
  if (line.has("help")) {
    std::cout << kUsage;
    return 0;
  }
  ViewRequest request;
  if (!readRequest(line, &request)) return 2;
  return writeView(request, line.positional());
}

}  // namespace pcb::tool
