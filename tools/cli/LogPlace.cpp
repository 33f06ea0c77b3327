/*
 * Chooses the log folder by falling through from the caller's choice to the environment and then
 * to the user's state folder. An empty string means "none" at each stage, so a variable set to
 * nothing counts as unset.
 */
#include "cli/LogPlace.h"

#include <cstdlib>
#include <filesystem>

#include "common/LogFile.h"

namespace pcb::tool {

namespace {

namespace fs = std::filesystem;

// getenv returns null for an unset variable, from which a std::string must not be built.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

std::string userStateFolder() {
#ifdef _WIN32
  return environment("LOCALAPPDATA");
#else
  // A relative XDG_STATE_HOME is invalid and to be ignored.
  const std::string state = environment("XDG_STATE_HOME");
  if (!state.empty() && fs::path(state).is_absolute()) return state;
  const std::string home = environment("HOME");
  return home.empty() ? std::string() : (fs::path(home) / ".local" / "state").string();
#endif
}

std::string toolLogFolder(const std::string& given) {
  if (!given.empty()) return given;
  const std::string named = environment("PCB_LOG_FOLDER");
  if (!named.empty()) return named;
  const std::string state = userStateFolder();
  return state.empty() ? std::string() : (fs::path(state) / "pcb-offline-data").string();
}

std::string logFileShown(const std::string& folder) {
  if (folder.empty()) return kLogFile;
  // Only the file name of kLogFile is kept; its own folder part gives way to `folder`.
  return (fs::path(folder) / fs::path(kLogFile).filename()).string();
}

}  // namespace pcb::tool
