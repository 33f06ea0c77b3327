/*
 * Checks that a RefusalWatch made before a settings read points at the node of the caller's own
 * JSON document that stopped it, and at null when no read is refused during its life.
 */
#include <gtest/gtest.h>

#include "settings/OnlineSettings.h"
#include "settings/RefusalWatch.h"
#include "settings/Stage2Result.h"

namespace {

using nlohmann::json;

TEST(RefusalWatchTest, KeepsTheValueAReaderStoppedAt) {
  const json document = {{"GlobalSettings", {{"winBorder", "wide"}}}};
  const pcb::RefusalWatch watch;
  OnlineSettings settings;
  EXPECT_THROW(pcb::readOnlineSettings(document, &settings), json::type_error);
  // Compares addresses, not values: indexing the const document gives a reference to the stored
  // node, so an equal copy would fail.
  EXPECT_EQ(&document["GlobalSettings"]["winBorder"], watch.refused());
}

TEST(RefusalWatchTest, KeepsTheContainerLackingARequiredKey) {
  const json document = json::object();
  const pcb::RefusalWatch watch;
  Stage2Result result;
  EXPECT_FALSE(pcb::readStage2Result(document, &result));
  EXPECT_EQ(&document, watch.refused());
}

TEST(RefusalWatchTest, SeesOnlyRefusalsWhileItLives) {
  const json document = json::array();
  OnlineSettings settings;
  EXPECT_THROW(pcb::readOnlineSettings(document, &settings), json::type_error);
  const pcb::RefusalWatch watch;
  EXPECT_EQ(nullptr, watch.refused());
  EXPECT_TRUE(pcb::readOnlineSettings(json::object(), &settings));
  EXPECT_EQ(nullptr, watch.refused());
}

}  // namespace
