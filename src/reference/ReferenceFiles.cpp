/*
 * Builds two fixed lists of file names on first use and returns references to them; the full list
 * embeds the change-key list, so a new key file is added in one place.
 */
#include "reference/ReferenceFiles.h"

#include "reference/DrillLayout.h"
#include "reference/HierarchyLayout.h"
#include "reference/PanelInfoLayout.h"
#include "reference/TargetLayout.h"
#include "reference/VersionLayout.h"
#include "reference/WindowLayout.h"

namespace pcb::referencefiles {

const std::vector<std::string>& changeKeyFiles() {
  // Initialised once even when several threads make the first call together; the reference stays
  // valid until static destruction.
  static const std::vector<std::string> files = [] {
    std::vector<std::string> names = {hierarchylayout::kFile, panellayout::kPanelInfoFile,
                                      versionlayout::kFile};
    // Six window files after the three names above give nine, ending with index 5.
    for (int i = 0; i < windowlayout::kFileCount; ++i) names.push_back(windowFileName(i));
    return names;
  }();
  return files;
}

const std::vector<std::string>& allFiles() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> names = {targetlayout::kCcdTargetsFile,
                                      targetlayout::kRegistrationTargetsFile,
                                      targetlayout::kComplementTargetsFile, datafiles::kPanelImage,
                                      datafiles::kPanelCriticalImage};
    // The nine keys keep their order at positions 5 to 13 of 16. The manifest is not listed.
    names.insert(names.end(), changeKeyFiles().begin(), changeKeyFiles().end());
    names.push_back(panellayout::kStepInfoFile);
    names.push_back(drilllayout::kFile);
    return names;
  }();
  return files;
}

}  // namespace pcb::referencefiles
