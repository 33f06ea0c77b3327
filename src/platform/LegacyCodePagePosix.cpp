/*
 * Both conversions go through Boost.Locale's skip method, so what GB2312 lacks is dropped and the
 * rest kept.
 */
#include "platform/LegacyCodePage.h"

#include <boost/locale/encoding.hpp>

namespace pcb::platform {

std::string utf8ToGb2312(const std::string& text) {
  return boost::locale::conv::from_utf(text, "gb2312", boost::locale::conv::skip);
}

std::string legacyPathText(const std::string& pathText) { return utf8ToGb2312(pathText); }

}  // namespace pcb::platform
