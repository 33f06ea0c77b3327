#pragma once

#include "SampleSets.h"

namespace pcbbench {

// The sealed twin of a sample set: the same files, hard-linked into a root
// of its own beside it ("<root>-sealed"), with a manifest in its Inspect
// folder, so a load of the twin differs from one of the set by the manifest
// check alone and the set itself stays unsealed. Made on first use and
// reused (its "sealed.complete" marker). Not thread-safe.
SampleSet sealedTwin(const SampleSet& set);

}  // namespace pcbbench
