# The headers a client reads, relative to src/: the two client headers, what
# they include, and the records reached through OfflineData. Only these are
# installed and documented; every other header stays inside the build. Each
# includes the others by a path relative to itself ("../common/LoadStamp.h"),
# found beside it before any folder of the client's include path, so a
# client's own file of the same name can never stand in for one.
set(PCB_PUBLIC_HEADERS
  api/OfflineDataInfo.h
  api/PCBOfflineData.h
  api/PCBOfflineDataRef.h
  common/LoadLimits.h
  common/LoadStamp.h
  common/ScratchArena.h
  dataset/OfflineData.h
  geometry/ContourLine.h
  geometry/DrillGeometry.h
  geometry/ReferenceGeometry.h
  geometry/RegionTemplate.h
  geometry/WindowGeometry.h
  loading/ReferenceSet.h
  loading/StationCalibration.h
  platform/LibraryExport.h
  platform/SlimLock.h
  platform/StandardLibraryAbi.h
  reference/records/PanelInfo.h
  reference/records/ReferenceWindow.h
  reference/records/TargetRecords.h
  scribbet/Scribbet.h
  scribbet/ScribbetExport.h
  settings/CriterionRecords.h
  settings/LearnSettings.h
  settings/OnlineSettings.h
  settings/Param.h
  settings/SpareStageBlock.h
  settings/Stage1Result.h
  settings/Stage2Result.h
  settings/Stage3Result.h)
