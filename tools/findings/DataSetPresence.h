#pragma once

#include <string>

namespace pcb::tool {

// Why the data set ROOT OUTER INNER is not there at all, in one line ("no
// folder aoi", "no data set boardB/top under aoi; data sets there:
// boardA/top"), or empty when the root exists and holds any folder of the
// data set. Every purpose call fails on such a set, and naming each file it
// lacks would only bury the one fact: the names are wrong. A root the system
// cannot look at for another reason (a name too long) is left to the load,
// which names that cause.
std::string absenceText(const std::string& root, const std::string& outer,
                        const std::string& inner);

// "no folder aoi" when `root` is no folder at all, else empty.
std::string rootAbsenceText(const std::string& root);

}  // namespace pcb::tool
