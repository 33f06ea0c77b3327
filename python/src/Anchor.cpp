/*
 * Guards the reading of a loaded data set: Anchor::data gives access only while the reference
 * still has its data and the load count equals the caller's generation, and otherwise throws one
 * of the two errors worded here.
 */
#include "Anchor.h"

#include "dataset/OfflineData.h"

namespace pcb::python {

DataSetGone::DataSetGone()
    : std::runtime_error(
          "the data set of this reference is gone: its DataSet was closed, "
          "so the library orphaned the reference and its data can no longer be read") {}

StaleView::StaleView()
    : std::runtime_error(
          "this view was made before a later purpose call of the same data set, which may "
          "have replaced what it points into; read it again from Reference.data") {}

Anchor::Anchor(std::unique_ptr<PCBOfflineDataRef> ref, std::shared_ptr<const LoadCount> loads,
               std::vector<LogLine> log)
    : loads_(std::move(loads)), ref_(std::move(ref)), log_(std::move(log)) {}

const OfflineData& Anchor::data(std::uint64_t generation) const {
  // Tested first, so a closed data set is reported as gone even if the count has moved too.
  if (ref_->data == nullptr) throw DataSetGone();
  if (loads_->load() != generation) throw StaleView();
  return *static_cast<const OfflineData*>(ref_->data);
}

}  // namespace pcb::python
