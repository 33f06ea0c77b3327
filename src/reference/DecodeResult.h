#pragma once

#include <exception>
#include <string>
#include <utility>

namespace pcb {

// Outcome of decoding one byte-record stream: ok, or a short lowercase reason
// ("window list: truncated stream") that the loader turns into a log line.
// A dropped result is a failure nobody logs: the compiler refuses it.
class [[nodiscard]] DecodeResult {
 public:
  static DecodeResult success() { return DecodeResult(); }
  static DecodeResult failure(std::string reason) { return DecodeResult(std::move(reason)); }

  bool ok() const { return !failed_; }
  // Empty when ok().
  const std::string& reason() const { return reason_; }

 private:
  DecodeResult() = default;
  explicit DecodeResult(std::string reason) : failed_(true), reason_(std::move(reason)) {}

  bool failed_ = false;
  std::string reason_;
};

// Runs a decode and turns an exception it raises (an allocation or image
// library failure) into a failed result, so none leaves a decoding thread.
template <class Decode>
DecodeResult guardedDecode(Decode&& decode) {
  try {
    return decode();
  } catch (const std::exception& error) {
    return DecodeResult::failure(std::string("decode error: ") + error.what());
  } catch (...) {
    return DecodeResult::failure("decode error");
  }
}

// `result` with its reason prefixed by `context` ("reference_window_2.png: ...").
inline DecodeResult withContext(const std::string& context, DecodeResult result) {
  if (result.ok()) return result;
  return DecodeResult::failure(context + ": " + result.reason());
}

}  // namespace pcb
