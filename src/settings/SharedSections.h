#pragma once

#include <nlohmann/json.hpp>

#include "settings/ParamReading.h"

// Readers of the sections that the online and the learn settings documents
// both carry under the same names and keys. The two records keep section types
// of their own, so each reader is a template over the settings record and
// reads the keys in the one order both documents use.
namespace pcb {

template <class Settings>
void readPanelInfoSection(const nlohmann::json& section, Settings* settings) {
  auto& info = settings->OnlinePanelInfo;
  readParam(section, "conductorThresh", &info.conductorThresh);
  readParam(section, "laminateThresh", &info.laminateThresh);
}

template <class Settings>
void readGlobalSettingsSection(const nlohmann::json& section, Settings* settings) {
  auto& global = settings->GlobalSettings;
  readParam(section, "winBorder", &global.winBorder);
  readParam(section, "border", &global.border);
}

template <class Settings>
void readRegistrationSection(const nlohmann::json& section, Settings* settings) {
  auto& registration = settings->Registration;
  readParam(section, "refScale", &registration.refScale);
  readParam(section, "matchScale", &registration.matchScale);
  readParam(section, "uniqueThresh", &registration.uniqueThresh);
  readParam(section, "mismatchThresh", &registration.mismatchThresh);
  readParam(section, "erodeKernel", &registration.erodeKernel);
  readParam(section, "offsetThresh", &registration.offsetThresh);
}

template <class Settings>
void readPoaSection(const nlohmann::json& section, Settings* settings) {
  readParam(section, "searchSize", &settings->POA.searchSize);
  readParam(section, "lengthWeight", &settings->POA.lengthWeight);
}

// The thresholds both documents give "OnlineAlign"; each then reads its own
// offset pairs after them.
template <class Settings>
void readAlignThresholds(const nlohmann::json& section, Settings* settings) {
  auto& align = settings->OnlineAlign;
  readParam(section, "highThresh", &align.highThresh);
  readParam(section, "lowThresh", &align.lowThresh);
  readParam(section, "lowThreshSize", &align.lowThreshSize);
}

// The "Binarization" keys both documents hold; the online one reads its
// multi-level thresholds after them.
template <class Settings>
void readBinarizationThresholds(const nlohmann::json& section, Settings* settings) {
  auto& binarization = settings->Binarization;
  readParam(section, "relativeLowThresh", &binarization.relativeLowThresh);
  readParam(section, "relativeHighThresh", &binarization.relativeHighThresh);
  readParam(section, "absoluteLowThresh", &binarization.absoluteLowThresh);
  readParam(section, "absoluteHighThresh", &binarization.absoluteHighThresh);
  readParam(section, "laminateHighGrayLevel", &binarization.laminateHighGrayLevel);
  readParam(section, "laminateLowGrayLevel", &binarization.laminateLowGrayLevel);
  readParam(section, "histThresh", &binarization.histThresh);
}

}  // namespace pcb
