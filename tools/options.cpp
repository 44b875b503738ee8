// Strict reading of the command line's values.
#include "options.h"

#include "colour_names.h"

#include <climits>
#include <cstddef>
#include <vector>

// Turns option values into numbers, sizes and colours, accepting a text only if all of it fits the
// form. ParseInt is the base: ParseIntList and ParseSize cut the text up and hand it the pieces,
// while ParseColour reads names and hexadecimal digits itself.
bool ParseInt(const std::string& text, int* value) {
  size_t i = 0;
  // i++ runs for either sign, so "+5" skips its sign as well.
  const bool negative = !text.empty() && (text[0] == '-' || text[0] == '+') && text[i++] == '-';
  if (i == text.size()) return false;
  long long magnitude = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    magnitude = magnitude * 10 + (text[i] - '0');
    // One above INT_MAX is let through for -2147483648; testing at each digit also keeps magnitude
    // from overflowing.
    if (magnitude > static_cast<long long>(INT_MAX) + 1) return false;
  }
  const long long result = negative ? -magnitude : magnitude;
  if (result > INT_MAX) return false;
  *value = static_cast<int>(result);
  return true;
}

bool ParseIntList(const std::string& text, int count, int* values) {
  std::vector<std::string> parts(1);
  for (const char c : text) {
    if (c == ',') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  // "1,,2" makes three parts, and ParseInt refuses the empty one.
  if (static_cast<int>(parts.size()) != count) return false;
  for (int i = 0; i < count; ++i) {
    // On failure, earlier entries of values may already be overwritten.
    if (!ParseInt(parts[static_cast<size_t>(i)], &values[i])) return false;
  }
  return true;
}

bool ParseSize(const std::string& text, int limit, int* width, int* height) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  int w = 0, h = 0;
  if (!ParseInt(text.substr(0, x), &w) || !ParseInt(text.substr(x + 1), &h)) return false;
  // ParseInt would take "+640", so plus signs are refused here.
  if (w < 1 || h < 1 || w > limit || h > limit || text[0] == '+' || text[x + 1] == '+') return false;
  *width = w;
  *height = h;
  return true;
}

bool ParseColour(const std::string& text, uint32_t* colour) {
  if (ColourByName(text, colour)) return true;
  const size_t start = !text.empty() && text[0] == '#' ? 1 : 0;
  if (text.size() != start + 6) return false;
  uint32_t value = 0;
  for (size_t i = start; i < text.size(); ++i) {
    const char c = text[i];
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return false;
    // Each digit moves the earlier ones up four bits: "FF8000" ends as 0xFF8000.
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  *colour = value;
  return true;
}
