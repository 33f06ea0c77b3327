/*
 * Routes log messages given without a file to the library's log.
 */
#include "common/LogFile.h"
#include "scribbet/Scribbet.h"

void Scribbet::put(const std::string& tag, const std::string& message) {
  put(pcb::kLogFile, tag, message);
}

// Copies nothing; the target keeps its own state.
Scribbet& Scribbet::operator=(const Scribbet&) { return *this; }

Scribbet& Scribbet::operator=(Scribbet&&) { return *this; }
