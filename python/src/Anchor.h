#pragma once

// What every Python view of a loaded data set holds on to: the library's
// reference, registered with its data set, and the data set's load count at
// the time the view was made.

#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "api/PCBOfflineDataRef.h"
#include "findings/LogCause.h"

struct OfflineData;

namespace pcb::python {

// One line a purpose call wrote to the library's log.
using LogLine = tool::LogEntry;

// Raised when a view is read after its data set was closed: the
// library has orphaned the reference, and the memory is gone.
class DataSetGone : public std::runtime_error {
 public:
  DataSetGone();
};

// Raised when a view made before a later purpose call of the same data set is
// read: that call may have replaced the lists the view points into.
class StaleView : public std::runtime_error {
 public:
  StaleView();
};

// Counts the purpose calls of one data set: up once when a call starts and
// once when it ends, so a view made before or during a call goes stale after it.
using LoadCount = std::atomic<std::uint64_t>;

// Owns one registered reference. Destroyed with the last view that uses it;
// the destruction unregisters the reference (waiting while a purpose call of
// the data set is loading). `loads` is the data set's load count, whose owner
// keeps the data set alive until it is closed: a view outlives its DataSet
// object.
class Anchor {
 public:
  Anchor(std::unique_ptr<PCBOfflineDataRef> ref, std::shared_ptr<const LoadCount> loads,
         std::vector<LogLine> log);

  // The reference as the library keeps it: `data` is null once orphaned.
  const PCBOfflineDataRef& ref() const { return *ref_; }
  const std::vector<LogLine>& log() const { return log_; }
  std::uint64_t loadCount() const { return loads_->load(); }

  // The data set, or DataSetGone when it was destroyed, or StaleView when a
  // purpose call ran after `generation`.
  const OfflineData& data(std::uint64_t generation) const;

 private:
  // Before the reference, so the reference is unregistered before the data
  // set goes.
  std::shared_ptr<const LoadCount> loads_;
  std::unique_ptr<PCBOfflineDataRef> ref_;
  std::vector<LogLine> log_;
};

using AnchorPtr = std::shared_ptr<const Anchor>;

// Where a view comes from: the anchor it keeps alive and the load count it
// was made at. Every value converted for Python carries it along.
struct Origin {
  AnchorPtr anchor;
  std::uint64_t generation = 0;

  // Throws DataSetGone or StaleView when the views of this origin may no
  // longer be read.
  void check() const { anchor->data(generation); }
};

// A view of one record of the data set.
template <class T>
class Node {
 public:
  Node(Origin origin, const T* record) : origin_(std::move(origin)), record_(record) {}

  // The record, after checking that the data set is still there and unchanged.
  const T& get() const {
    origin_.check();
    return *record_;
  }
  const Origin& origin() const { return origin_; }

 private:
  Origin origin_;
  const T* record_;
};

}  // namespace pcb::python
