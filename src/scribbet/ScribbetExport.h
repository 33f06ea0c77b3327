#pragma once

// Marks what the Scribbet shared library exports (see
// platform/LibraryExport.h for why every name a client reads carries a mark).
// The logging library's own sources are compiled with Scribbet_EXPORTS.

#if defined(SCRIBBET_STATIC_DEFINE)
#define SCRIBBET_EXPORT
#elif defined(_WIN32)
#if defined(Scribbet_EXPORTS)
#define SCRIBBET_EXPORT __declspec(dllexport)
#else
#define SCRIBBET_EXPORT __declspec(dllimport)
#endif
#else
#define SCRIBBET_EXPORT __attribute__((visibility("default")))
#endif
