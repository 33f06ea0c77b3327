/*
 * Registers the render command, which draws a reference set over its panel image and writes the
 * picture to a file or to standard output. runRender goes from cheap checks to costly work: the
 * output extension, the crop and the picture size are tested from the options and the panel's PNG
 * header, and only then is the data set loaded, drawn and written. A window's crop needs the
 * loaded geometry, so its size is checked after the load. Options that cannot be met throw
 * ArgumentError, while a failed load or write is reported on standard error and returned as an
 * exit code.
 */
#include <climits>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <limits>
#include <memory>
#include <opencv2/imgcodecs.hpp>
#include <optional>
#include <vector>
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "cli/CommandLine.h"
#include "cli/OwnWords.h"
#include "commands/Commands.h"
#include "common/PathText.h"
#include "findings/PurposeCall.h"
#include "findings/Purposes.h"
#include "findings/VisibleText.h"
#include "loading/ReferenceSet.h"
#include "pictures/PanelRenderer.h"
#include "platform/RegularFile.h"
#include "reference/ImageFile.h"
#include "reference/ReferenceFiles.h"

namespace pcb::tool {

namespace {

struct RenderCommandOptions {
  DataSetNames names;
  int ccd = 0;
  bool learn = false;
  std::string output;
  std::string crop;
  int zoom = 1;
  bool noLegend = false;
  bool labels = false;
  // A negative value means that no window was chosen. The range check on --window starts at 0, so
  // an id from the command line cannot be mistaken for it.
  std::int64_t window = -1;
  int margin = 20;
  bool verbose = false;
};

// Larger pictures would take gigabytes and open in no viewer.
constexpr int kMaxPictureSide = 16384;

const char* const kDetails =
    "Loads the data set for inspection (or learn stage one with --reference learn)\n"
    "and draws its reference set over the binarised panel image: window boxes,\n"
    "contour lines coloured by the copper component under them (red: on no\n"
    "copper), control points, drills and slots, region mask and region template\n"
    "outlines, step points and marked areas. The picture has the panel's size, or\n"
    "that of the crop (panel pixels) times the zoom (1 to 16), with a strip to its\n"
    "right for the key of the colours and a scale bar. --window ID draws the box\n"
    "around one window and --margin panel pixels around it; --labels writes every\n"
    "window's id; -o - writes the PNG to standard output. A picture wider or higher\n"
    "than 16384 pixels is refused.";

cv::Rect parseCrop(const std::string& text) {
  int x = 0, y = 0, w = 0, h = 0;
  char end = 0;
  // The extra %c catches anything after the fourth number. "10,20,30,40" converts four items and
  // passes, "10,20,30,40x" converts five and "10,20,30" three, and both are refused.
  if (std::sscanf(text.c_str(), "%d,%d,%d,%d%c", &x, &y, &w, &h, &end) != 4 || x < 0 || y < 0 ||
      w <= 0 || h <= 0) {
    throw ArgumentError("--crop needs X,Y,W,H with X and Y from 0 and W and H above 0, not \"" +
                        text + "\"");
  }
  return cv::Rect(x, y, w, h);
}

// The size the panel image of a reference folder ('/' separated) declares in
// its PNG header, read as the library reads the file; nothing when it is not
// a regular file, cannot be read or declares no size a picture can have.
std::optional<cv::Size> panelSizeFromHeader(const std::string& referenceFolder) {
  std::vector<std::uint8_t> bytes;
  const std::string pathText = filePathText(referenceFolder, referencefiles::kPanelImageFile);
  if (!platform::readRegularFile(pathText, &bytes, static_cast<std::uint64_t>(INT_MAX)).ok()) {
    return std::nullopt;
  }
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  if (!pngDeclaredSize(bytes, &width, &height)) return std::nullopt;
  // Tested before the casts below, as cv::Size holds ints and a larger unsigned value would not
  // fit.
  if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX) return std::nullopt;
  return cv::Size(static_cast<int>(width), static_cast<int>(height));
}

// Refuses a crop that does not lie inside the panel the header declares; a
// panel image whose header cannot be read is left for the load to report.
void refuseCropOutsidePanel(const cv::Rect& crop, const std::string& referenceFolder) {
  const std::optional<cv::Size> panel = panelSizeFromHeader(referenceFolder);
  // The crop lies inside only if cutting it to the panel changes nothing. On a 100x50 panel the
  // crop 90,0,20,10 is cut to 90,0,10,10, which differs, so it is refused.
  if (!panel || (crop & cv::Rect(cv::Point(), *panel)) == crop) return;
  throw ArgumentError("crop " + std::to_string(crop.x) + "," + std::to_string(crop.y) + "," +
                      std::to_string(crop.width) + "," + std::to_string(crop.height) +
                      " lies outside the " + std::to_string(panel->width) + "x" +
                      std::to_string(panel->height) + " panel");
}

std::string sizeText(cv::Size size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

void refuseOversizedPicture(cv::Size crop, const RenderOptions& picture) {
  // The options go in with the crop because the zoom and the legend strip add to the size. A crop
  // 2000 pixels wide at zoom 16 already needs 32000 and is refused; a side of exactly 16384
  // passes.
  const cv::Size size = pictureSize(crop, picture);
  if (size.width > kMaxPictureSide || size.height > kMaxPictureSide) {
    throw ArgumentError("the picture would be " + sizeText(size) + " pixels, more than " +
                        std::to_string(kMaxPictureSide) + " on a side; crop or zoom out");
  }
}

bool toStandardOutput(const std::string& output) { return output == "-"; }

void refuseUnwritableExtension(const std::string& output) {
  // Standard output is exempt since writePicture encodes PNG for it and needs no extension. For a
  // file, cv::imwrite picks the format by the extension, so one it cannot serve is caught here
  // before the load.
  if (!toStandardOutput(output) && !cv::haveImageWriter(output)) {
    throw ArgumentError("no image writer serves the extension of " + output);
  }
}

RenderOptions pictureOptions(const RenderCommandOptions& options,
                             const std::string& referenceFolder) {
  RenderOptions picture;
  picture.legend = !options.noLegend;
  picture.zoom = options.zoom;
  picture.labels = options.labels;
  if (!options.crop.empty()) {
    picture.crop = parseCrop(options.crop);
    refuseCropOutsidePanel(picture.crop, referenceFolder);
  }
  // An empty crop means none was given, as parseCrop refuses a zero width or height. With neither
  // crop nor window the whole panel is measured, unless its header cannot be read. With a window
  // nothing is measured yet, and runRender does it once the box is known.
  if (!picture.crop.empty()) {
    refuseOversizedPicture(picture.crop.size(), picture);
  } else if (options.window < 0) {
    const std::optional<cv::Size> panel = panelSizeFromHeader(referenceFolder);
    if (panel) refuseOversizedPicture(*panel, picture);
  }
  return picture;
}

// The crop around window `id` with `margin` panel pixels on every side, cut
// to the panel.
cv::Rect windowCrop(const ReferenceSet& set, std::int64_t id, int margin) {
  for (const WindowGeometry& window : set.geometry.windows) {
    if (static_cast<std::int64_t>(window.id) != id) continue;
    // Adding a size widens the box by one pixel to the right and bottom and leaves its corner in
    // place. A roi at 100,50 of 40x30 with margin 20 becomes a box of 41x31 and a crop at 80,30 of
    // 81x71.
    const cv::Rect box = cv::Rect(window.roi) + cv::Size(1, 1);
    const cv::Rect around(box.x - margin, box.y - margin, box.width + 2 * margin,
                          box.height + 2 * margin);
    // Near an edge the margin may run past the panel: a crop from x -15 with width 81 is cut to
    // start at 0 with width 66.
    return around & cv::Rect(cv::Point(), set.panelImage.value.size());
  }
  throw ArgumentError("no window " + std::to_string(id) + " in the reference set");
}

bool writePicture(const std::string& output, const cv::Mat& image) {
  if (!toStandardOutput(output)) return cv::imwrite(output, image);
  std::vector<std::uint8_t> png;
  if (!cv::imencode(".png", image, png)) return false;
#if defined(_WIN32)
  // In text mode the C runtime writes every byte 10 as 13 10.
  std::cout.flush();
  // Follows the flush, so that text already buffered goes out under the old mode and the PNG bytes
  // under the new one.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  std::cout.write(reinterpret_cast<const char*>(png.data()),
                  static_cast<std::streamsize>(png.size()));
  // The stream's state covers the write above as well as the flush, so a failure in either returns
  // false.
  return static_cast<bool>(std::cout.flush());
}

int runRender(const RenderCommandOptions& options) {
  refuseUnwritableExtension(options.output);
  const Purpose purpose = options.learn ? Purpose::Learn : Purpose::Inspect;
  const DataFolders folders =
      makeDataFolders(options.names.root, options.names.outer, options.names.inner);
  const RenderOptions picture = pictureOptions(options, referenceFolderOf(purpose, folders));
  checkBeforeLoading(options.names, false);
  const ReferenceSetCall load(options.names.root, options.names.outer, options.names.inner,
                              options.ccd, options.learn);
  if (load.set() == nullptr) {
    reportFailure(std::cerr, "render", load.call(), options.verbose);
    return kExitDataSetFails;
  }
  const ReferenceSet& set = *load.set();
  // The const picture stays as it was checked before the load, and this copy takes the window's
  // crop. That replaces no crop from the command line, since --window excludes --crop.
  RenderOptions drawn = picture;
  if (options.window >= 0) {
    drawn.crop = windowCrop(set, options.window, options.margin);
    refuseOversizedPicture(drawn.crop.size(), drawn);
  }
  const cv::Mat image = renderReferenceSet(set, drawn);
  if (!writePicture(options.output, image)) {
    std::cerr << "render: cannot write " << visibleText(options.output) << "\n";
    return kExitDataSetFails;
  }
  // A picture on standard output keeps the report off it.
  std::ostream& report = toStandardOutput(options.output) ? std::cerr : std::cout;
  report << "wrote " << visibleText(options.output) << " (" << sizeText(image.size()) << ")\n";
  return kExitOk;
}

}  // namespace

void addRenderCommand(CLI::App& app) {
  CLI::App* command =
      addCommand(app, "render",
                 "render ROOT OUTER INNER --ccd N [--reference inspect|learn] -o FILE.png|-\n"
                 "                        [--crop X,Y,W,H | --window ID [--margin M]]\n"
                 "                        [--zoom Z] [--labels] [--no-legend]",
                 "Draws a reference set over its panel image.", kDetails);
  auto options = std::make_shared<RenderCommandOptions>();
  addDataSetArguments(command, &options->names);
  addCcdOption(command, &options->ccd)->required();
  addReferenceOption(command, &options->learn, "the reference set to draw");
  command->add_option("-o,--output", options->output, "the picture to write")
      ->required()
      ->type_name("FILE");
  command->add_option("--crop", options->crop, "the part of the panel to draw, in panel pixels")
      ->type_name("X,Y,W,H");
  command->add_option("--zoom", options->zoom, "output pixels per panel pixel")
      ->type_name("Z")
      ->check(wholeNumberIn(1, 16));
  addFlag(command, "--no-legend", &options->noLegend,
          "leave out the strip with the key of the colours and the scale bar");
  addFlag(command, "--labels", &options->labels, "write every window's id at its box");
  command->add_option("--window", options->window, "draw the box around this window only")
      ->type_name("ID")
      ->check(wholeNumberIn(0, std::numeric_limits<std::int64_t>::max()))
      ->excludes("--crop");
  // The upper limit also keeps the doubled margin in windowCrop, at most 200000, well within an
  // int.
  command
      ->add_option("--margin", options->margin,
                   "panel pixels around the window of --window (default 20)")
      ->type_name("M")
      ->check(wholeNumberIn(0, 100000));
  addFailureLogFlag(command, &options->verbose);
  setAction(command, [options] { return runRender(*options); });
}

}  // namespace pcb::tool
