/*
 * Converts between UTF-8 and code page 936 by way of UTF-16, the form in which Windows offers both
 * conversions. Towards the code page the text is converted one character at a time, so that a
 * character without an equivalent drops out alone. From the code page it is converted whole, and
 * one invalid byte rejects the text. Both directions first check that the code page is installed
 * and throw if it is not.
 */
#include "platform/LegacyCodePage.h"

#include <windows.h>

#include <system_error>

namespace pcb::platform {

namespace {

constexpr UINT kGb2312CodePage = 936;

std::system_error missingCodePage() {
  return std::system_error(ERROR_INVALID_PARAMETER, std::system_category(),
                           "code page 936 is not installed");
}

// Invalid UTF-8 becomes U+FFFD, which code page 936 lacks, so it is skipped
// with the characters the code page lacks.
std::wstring wideOf(const std::string& text, UINT codePage, DWORD flags) {
  const int size = static_cast<int>(text.size());
  // The first call only measures, the second fills the buffer. Empty text, or text refused under
  // `flags`, measures 0 and gives an empty result.
  const int needed = MultiByteToWideChar(codePage, flags, text.data(), size, nullptr, 0);
  if (needed <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  MultiByteToWideChar(codePage, flags, text.data(), size, wide.data(), needed);
  return wide;
}

// One character (one UTF-16 unit or a surrogate pair) in code page 936; empty
// when the code page has no such character.
std::string gb2312Of(const wchar_t* character, int units) {
  char bytes[8];
  BOOL usedDefault = FALSE;
  // Without best-fit mapping, a character the code page lacks becomes the default character and
  // sets usedDefault, instead of turning into a similar-looking one.
  const int written = WideCharToMultiByte(kGb2312CodePage, WC_NO_BEST_FIT_CHARS, character, units,
                                          bytes, sizeof bytes, nullptr, &usedDefault);
  if (written <= 0 || usedDefault) return {};
  return std::string(bytes, static_cast<std::size_t>(written));
}

bool isHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

}  // namespace

std::string utf8ToGb2312(const std::string& text) {
  if (!IsValidCodePage(kGb2312CodePage)) throw missingCodePage();
  const std::wstring wide = wideOf(text, CP_UTF8, 0);
  std::string converted;
  for (std::size_t i = 0; i < wide.size();) {
    // A high surrogate at the very end is taken as one unit, so the conversion never reads past
    // the text.
    const int units = isHighSurrogate(wide[i]) && i + 1 < wide.size() ? 2 : 1;
    converted += gb2312Of(wide.data() + i, units);
    i += static_cast<std::size_t>(units);
  }
  return converted;
}

std::string legacyPathText(const std::string& pathText) {
  if (!IsValidCodePage(kGb2312CodePage)) throw missingCodePage();
  // The strict flag makes an invalid byte fail the conversion rather than be replaced.
  const std::wstring wide = wideOf(pathText, kGb2312CodePage, MB_ERR_INVALID_CHARS);
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int needed =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(needed > 0 ? needed : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), needed, nullptr, nullptr);
  return utf8;
}

}  // namespace pcb::platform
