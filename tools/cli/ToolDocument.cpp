/*
 * Builds the envelope that every command's result is placed in, along with the error, path and
 * time values used inside it. Absent values become null instead of being dropped, so the keys stay
 * the same. Write times arrive as local text and leave as ISO 8601 with the zone offset in force
 * at that moment.
 */
#include "cli/ToolDocument.h"

#include <cstdio>
#include <ctime>

#include "cli/ToolVersion.h"
#include "findings/LibraryOutput.h"
#include "platform/NativePath.h"

namespace pcb::tool {

namespace {

using json = nlohmann::ordered_json;

json logOf(const std::vector<LogEntry>& log) {
  json lines = json::array();
  for (const LogEntry& entry : log)
    lines.push_back({{"tag", entry.tag}, {"message", entry.message}});
  return lines;
}

// The offset of `local` from UTC in seconds: the C runtime's time zone and,
// in summer time, its summer bias on Windows, whose std::tm has no offset.
long zoneOffsetOf(const std::tm& local) {
#if defined(_WIN32)
#if defined(_UCRT) || defined(_MSC_VER)
  long zone = 0;
  long summerBias = 0;
  _get_timezone(&zone);
  _get_dstbias(&summerBias);
#else
  // The older C runtime MinGW links by default has only the variables, set
  // by the mktime that made `local`.
  const long zone = _timezone;
  const long summerBias = _dstbias;
#endif
  // The runtime counts seconds west of UTC, hence the minus sign. Central European summer time has
  // a zone of -3600 and a bias of -3600, giving 7200, or "+02:00".
  return -(zone + (local.tm_isdst > 0 ? summerBias : 0));
#else
  return local.tm_gmtoff;
#endif
}

bool toLocal(std::time_t time, std::tm* local) {
#if defined(_WIN32)
  return localtime_s(local, &time) == 0;
#else
  return localtime_r(&time, local) != nullptr;
#endif
}

// "+01:00" for the zone offset of `local`.
std::string zoneText(const std::tm& local) {
  const long offset = zoneOffsetOf(local);
  // The sign is handled apart so that the division works on a positive number: -12600 seconds give
  // 210 minutes and "-03:30". The remainder by one day keeps the hours to two digits.
  const int minutes = static_cast<int>((offset < 0 ? -offset : offset) / 60 % (24 * 60));
  char text[16];
  std::snprintf(text, sizeof text, "%c%02d:%02d", offset < 0 ? '-' : '+', minutes / 60,
                minutes % 60);
  return text;
}

}  // namespace

json toolDocument(const std::string& command, const DataSetNames& names, bool success,
                  const json& error, const std::vector<LogEntry>& log, json result) {
  return {{"schemaVersion", kSchemaVersion},
          {"tool", {{"name", "pcb-offline-data"}, {"version", toolVersion()}}},
          {"library", {{"version", libraryVersion()}}},
          {"command", command},
          {"dataSet",
           {{"root", names.root},
            {"outer", names.outer.empty() ? json(nullptr) : json(names.outer)},
            {"inner", names.inner.empty() ? json(nullptr) : json(names.inner)}}},
          {"success", success},
          {"error", error},
          {"log", logOf(log)},
          {"diagnostics", takeLibraryDiagnostics()},
          {"result", std::move(result)}};
}

json errorObject(const std::string& tag, const std::string& message) {
  return {{"tag", tag}, {"message", message}};
}

// The null returned for a successful call is a JSON null, fit for the document's "error" key.
json callError(const PurposeCall& call) {
  if (call.succeeded()) return nullptr;
  const FailureCause cause = failureCause(call);
  return errorObject(cause.tag, cause.message);
}

json pathMembers(const std::string& pathText) {
  if (pathText.empty()) return {{"path", nullptr}, {"pathText", nullptr}};
  return {{"path", platform::toNativePath(pathText)}, {"pathText", pathText}};
}

json isoWriteTime(const std::string& localTime) {
  std::tm local{};
  char end = 0;
  // The trailing %c catches extra text: it would raise the count to 7, so exactly 6 means that the
  // six numbers were read and nothing followed.
  if (std::sscanf(localTime.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &local.tm_year, &local.tm_mon,
                  &local.tm_mday, &local.tm_hour, &local.tm_min, &local.tm_sec, &end) != 6) {
    return nullptr;
  }
  local.tm_year -= 1900;
  local.tm_mon -= 1;
  // A negative value lets mktime work out whether summer time applied on that date.
  local.tm_isdst = -1;
  const std::time_t time = std::mktime(&local);
  std::tm resolved{};
  // -1 is mktime's failure value. The text is made from the time converted back, so it carries the
  // resolved offset and a normalised date: February 30, 2024 would come out as March 1.
  if (time == static_cast<std::time_t>(-1) || !toLocal(time, &resolved)) {
    return nullptr;
  }
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &resolved);
  return std::string(text) + zoneText(resolved);
}

std::string jsonText(const json& document) {
  // Invalid UTF-8, possible in paths or messages, is written as a replacement character; the
  // default handler would throw and lose the whole document.
  return document.dump(2, ' ', false, json::error_handler_t::replace);
}

}  // namespace pcb::tool
