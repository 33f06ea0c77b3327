#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "scribbet/Scribbet.h"
#include "support/TempFolder.h"

namespace pcbtest {

// Collects what a sink receives, from any thread, for the life of the object.
class CollectingSink {
 public:
  CollectingSink()
      : id_(Scribbet::addSink([this](const std::string& tag, const std::string& message) {
          std::lock_guard<std::mutex> guard(mutex_);
          lines_.push_back({tag, message});
        })) {}
  ~CollectingSink() { Scribbet::removeSink(id_); }
  CollectingSink(const CollectingSink&) = delete;
  CollectingSink& operator=(const CollectingSink&) = delete;

  std::vector<LogLine> lines() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
  int id_;
};

}  // namespace pcbtest
