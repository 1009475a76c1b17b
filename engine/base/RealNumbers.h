// Reading and writing floating-point numbers in the C locale, with the strictness of
// std::from_chars and the shortest round-trip form of std::to_chars, on every standard library
// we build with (older ones have only the integer overloads).
#pragma once
#include <string>
#include <string_view>

namespace engine {

// The whole text must be one decimal number: an optional '-', digits with an optional fraction,
// an optional exponent. No spaces, no '+', no hexadecimal, no "inf" or "nan". Out of range is false.
bool parseReal(std::string_view text, double* out);
// The shortest text that reads back as exactly `value` ("0.1", "100", "1e+20"); empty for a value
// that is not finite.
std::string formatReal(double value);

}  // namespace engine
