#pragma once

// The byte-record writer lives in the library; the tests keep naming it
// through pcbtest.
#include "reference/ByteRecordWriter.h"

namespace pcbtest {

using pcb::ByteRecordWriter;
using pcb::Bytes;
using pcb::ccdTargetsStream;
using pcb::drillsStream;
using pcb::hierarchyStream;
using pcb::panelInfoStream;
using pcb::ReferenceFolderContent;
using pcb::stepInfoStream;
using pcb::targetRecordsStream;
using pcb::truncated;
using pcb::versionStream;
using pcb::windowFileStream;
using pcb::withI32At;
using pcb::writeByteRecordImage;
using pcb::writeReferenceFolder;
using pcb::writeTargetFiles;

}  // namespace pcbtest
