#include "engine/base/RealNumbers.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// strtod and printf follow the process's locale; a locale with a decimal comma would read "1.5"
// as 1. The texts here always use a point.
char localePoint() {
  const char* point = std::localeconv()->decimal_point;
  return point && point[0] ? point[0] : '.';
}

}  // namespace

bool parseReal(std::string_view text, double* out) {
  size_t i = 0, n = text.size();
  if (i < n && text[i] == '-') ++i;
  size_t digits = 0;
  while (i < n && isDigit(text[i])) ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && isDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    size_t e = i + 1;
    if (e < n && (text[e] == '+' || text[e] == '-')) ++e;
    if (e == n || !isDigit(text[e])) return false;
    while (e < n && isDigit(text[e])) ++e;
    i = e;
  }
  if (i != n) return false;
  std::string copy(text);
  if (char point = localePoint(); point != '.') {
    if (auto dot = copy.find('.'); dot != std::string::npos) copy[dot] = point;
  }
  errno = 0;
  char* end = nullptr;
  double value = std::strtod(copy.c_str(), &end);
  if (errno == ERANGE && (std::isinf(value) || value == 0)) {
    // from_chars calls an underflow to zero out of range too, but a plain zero is fine.
    if (std::isinf(value) || copy.find_first_of("123456789") != std::string::npos) return false;
  }
  if (end != copy.c_str() + copy.size()) return false;
  *out = value;
  return true;
}

std::string formatReal(double value) {
  if (!std::isfinite(value)) return {};
  char text[40];
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(text, sizeof text, "%.*g", precision, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  // %g writes 100 as "1e+02"; the plain digits are as short or shorter, and read better.
  if (std::strchr(text, 'e') && value == std::floor(value) && std::fabs(value) < 1e17) {
    char whole[40];
    std::snprintf(whole, sizeof whole, "%.0f", value);
    if (std::strlen(whole) <= std::strlen(text)) std::memcpy(text, whole, sizeof whole);
  }
  if (char point = localePoint(); point != '.') {
    if (char* p = std::strchr(text, point)) *p = '.';
  }
  return text;
}

}  // namespace engine
