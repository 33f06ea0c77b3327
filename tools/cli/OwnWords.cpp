/*
 * Rewords the parser's refusals by picking option names and values out of its message text,
 * suggests a near name for a mistyped word, and builds validators for numbers in a range. The
 * validators and the rewording depend on each other: a refusal must start with "needs " for
 * validationWords to join it to the option name. Message forms that are not recognised pass
 * through unchanged.
 */
#include "cli/OwnWords.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace pcb::tool {

namespace {

// The part of `text` before the first ": ", the option CLI11 names first.
std::string leadingName(const std::string& text) { return text.substr(0, text.find(": ")); }

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::string mismatchWords(const std::string& text) {
  const std::string name = leadingName(text);
  // This test must come first: "--ccd: At Most 1 required but received 2" also contains the words
  // tested next and would be reported as lacking a value.
  if (contains(text, ": At Most ")) return name + " given more than once";
  if (contains(text, " required but received ") || contains(text, " missing")) {
    return name + " needs a value";
  }
  const std::size_t to = text.find(" arguments to ");
  if (text.rfind("Expected ", 0) == 0 && to != std::string::npos) {
    const std::size_t comma = text.rfind(", got ");
    // 14 is the length of " arguments to ". In "Expected 1 arguments to --ccd, got 0" `to` is 10
    // and `comma` is 29, so five characters from 24 on give "--ccd".
    return text.substr(to + 14, comma - to - 14) + " needs a value";
  }
  return text;
}

// "--purpose: x not in {a,b}" -> "--purpose takes a|b, not "x"".
std::string memberWords(const std::string& text) {
  const std::size_t in = text.find(" not in {");
  const std::size_t colon = text.find(": ");
  if (in == std::string::npos || colon == std::string::npos || text.back() != '}') return text;
  // 9 is the length of " not in {", and the 10 also leaves out the closing brace. In "--purpose: x
  // not in {a,b}", 25 characters with `in` at 12, this takes 3 characters from 21: "a,b".
  std::string choices = text.substr(in + 9, text.size() - in - 10);
  std::replace(choices.begin(), choices.end(), ',', '|');
  return text.substr(0, colon) + " takes " + choices + ", not \"" +
         text.substr(colon + 2, in - colon - 2) + "\"";
}

// The validators below word their refusal as "needs ..."; CLI11 puts the
// option's name and a colon before it.
std::string validationWords(const std::string& text) {
  const std::size_t needs = text.find(": needs ");
  // Drops just the colon: "--zoom: needs a number" becomes "--zoom needs a number".
  if (needs != std::string::npos) return text.substr(0, needs) + text.substr(needs + 1);
  return memberWords(text);
}

std::string extrasWords(const std::string& text) {
  const std::size_t colon = text.find(": ");
  if (colon == std::string::npos) return text;
  return "unexpected argument(s): " + text.substr(colon + 2);
}

// Edits (insert, delete, replace, swap of two neighbours) from `a` to `b`:
// a swapped pair ("veiw") is one slip, not two.
std::size_t editDistance(const std::string& a, const std::string& b) {
  // d[i][j] is the distance between the first i bytes of `a` and the first j of `b`; row and
  // column 0 are pure deletions and insertions.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t replace = d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, replace});
      // For "veiw" and "view" at i = j = 3 the pairs "ei" and "ie" cross, so the cost is d[1][1] +
      // 1 = 1 instead of two replacements.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

std::string ownWords(const CLI::ParseError& error) {
  const std::string text = error.what();
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) return mismatchWords(text);
  if (dynamic_cast<const CLI::ValidationError*>(&error) != nullptr) return validationWords(text);
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) return extrasWords(text);
  if (text == "A subcommand is required") return "give a command";
  return text;
}

std::string nearestName(const std::string& word, const std::vector<std::string>& names) {
  // Up to a third of the word may be wrong: "chek" and "lod" are slips,
  // "xyz" is no command at all.
  const std::size_t allowed = std::max<std::size_t>(1, word.size() / 3);
  std::string nearest;
  // Starting one above the limit makes the strict comparison accept distances up to `allowed`. On
  // a tie the earlier name in `names` stays.
  std::size_t best = allowed + 1;
  for (const std::string& name : names) {
    const std::size_t distance = editDistance(word, name);
    if (distance < best) {
      best = distance;
      nearest = name;
    }
  }
  return nearest;
}

std::string shortNumberText(double value) {
  // Fewer digits than the whole part has would read 100 as 1e+02.
  const double whole = std::floor(std::log10(std::max(std::fabs(value), 1.0))) + 1;
  std::string text;
  // Tries growing precision: 1234.5 starts at 4 digits, which read back as another number, and
  // ends at 5. The cap of 17 equals max_digits10, so the loop runs at least once even for 1e20.
  for (int digits = static_cast<int>(std::min(whole, 17.0));
       digits <= std::numeric_limits<double>::max_digits10; ++digits) {
    std::ostringstream shorter;
    shorter.precision(digits);
    shorter << value;
    text = shorter.str();
    if (std::strtod(text.c_str(), nullptr) == value) break;
  }
  return text;
}

CLI::Validator wholeNumberIn(long long least, long long most) {
  const std::string bounds = std::to_string(least) + " to " + std::to_string(most);
  return CLI::Validator(
      [least, most, bounds](std::string& input) -> std::string {
        char* end = nullptr;
        // strtoll sets errno on overflow but does not reset it, so an old error would refuse a
        // good number.
        errno = 0;
        const long long value = std::strtoll(input.c_str(), &end, 10);
        // Empty input needs its own test, because `end` then also points at the terminator. An
        // empty returned string tells CLI11 that the value is accepted.
        if (input.empty() || *end != '\0' || errno != 0 || value < least || value > most) {
          return "needs a whole number from " + bounds + ", not \"" + input + "\"";
        }
        return std::string();
      },
      "");
}

CLI::Validator numberIn(double least, double most) {
  const std::string bounds = shortNumberText(least) + " to " + shortNumberText(most);
  return CLI::Validator(
      [least, most, bounds](std::string& input) -> std::string {
        char* end = nullptr;
        const double value = std::strtod(input.c_str(), &end);
        // Written as a negated range test so that "nan", which strtod accepts, is refused: its
        // comparisons are all false. Overflow gives an infinity, which finite bounds refuse.
        if (input.empty() || *end != '\0' || !(value >= least && value <= most)) {
          return "needs a number from " + bounds + ", not \"" + input + "\"";
        }
        return std::string();
      },
      "");
}

}  // namespace pcb::tool
