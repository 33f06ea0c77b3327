#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "findings/PurposeCall.h"

namespace pcb::tool {

// The version of the layout of the tool's JSON documents (docs/json-schema.md).
inline constexpr int kSchemaVersion = 1;

// The envelope every JSON document of the tool shares, each key always
// present: "schemaVersion", "tool" {name, version}, "library" {version},
// "command", "dataSet" {root, outer, inner; null names for a command that
// takes a root only}, "success", "error" (null, or
// {tag, message} on failure), "log" (the lines the command's calls logged,
// each {tag, message}), "diagnostics" (what the library wrote to standard
// output, line by line; see LibraryOutput), and "result", the command's own
// part.
nlohmann::ordered_json toolDocument(const std::string& command, const DataSetNames& names,
                                    bool success, const nlohmann::ordered_json& error,
                                    const std::vector<LogEntry>& log,
                                    nlohmann::ordered_json result);

// {tag, message}.
nlohmann::ordered_json errorObject(const std::string& tag, const std::string& message);

// The "error" of a document about `call`: null when it succeeded, else the
// tag and message of its failure cause.
nlohmann::ordered_json callError(const PurposeCall& call);

// A path as the library opens it (platform::toNativePath) and as the
// library's path text: {"path": ..., "pathText": ...}, both null when
// `pathText` is empty.
nlohmann::ordered_json pathMembers(const std::string& pathText);

// A write time of the library's "%Y-%m-%d %H:%M:%S" local form in ISO 8601
// with the zone ("2026-12-24T14:24:35+01:00"); null when `localTime` is not
// of that form.
nlohmann::ordered_json isoWriteTime(const std::string& localTime);

// The document as JSON text; bytes that are not UTF-8 (the library logs some
// GB2312 text) are replaced rather than failing the output.
std::string jsonText(const nlohmann::ordered_json& document);

}  // namespace pcb::tool
