#pragma once

#include <functional>

namespace pcb {

// Runs job(0) .. job(count - 1) at once, each on a thread of its own (job 0
// on the calling thread), and returns when all have ended. Every job runs
// even when another fails; afterwards the exception of the lowest failed
// job is raised. Jobs that find no thread to start run on the calling
// thread, one after the other. The sample writer's few large jobs need no
// more than that.
void runJobsOnThreads(int count, const std::function<void(int job)>& job);

}  // namespace pcb
