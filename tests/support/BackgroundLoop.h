#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <exception>
#include <functional>
#include <thread>
#include <utility>

namespace pcbtest {

// Runs step(1), step(2), ... on a thread of its own until it is destroyed,
// then joins the thread: a test that returns early (a failed ASSERT) still
// stops and joins it, where a thread left joinable would end the process.
// A step that throws fails the test and ends the loop.
class BackgroundLoop {
 public:
  explicit BackgroundLoop(std::function<void(int)> step)
      : step_(std::move(step)), thread_([this] { run(); }) {}
  BackgroundLoop(const BackgroundLoop&) = delete;
  BackgroundLoop& operator=(const BackgroundLoop&) = delete;
  ~BackgroundLoop() {
    done_ = true;
    thread_.join();
  }

 private:
  void run() {
    try {
      for (int round = 1; !done_; ++round) step_(round);
    } catch (const std::exception& error) {
      ADD_FAILURE() << "the background loop stopped: " << error.what();
    }
  }

  std::function<void(int)> step_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

}  // namespace pcbtest
