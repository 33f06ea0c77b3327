#include "scribbet/Scribbet.h"

namespace {
constexpr const char* kLogFile = "DebugMessage/Tarnwick.log";
}

void Scribbet::put(const std::string& tag, const std::string& message) {
  put(kLogFile, tag, message);
}

Scribbet& Scribbet::operator=(const Scribbet&) { return *this; }

Scribbet& Scribbet::operator=(Scribbet&&) { return *this; }
