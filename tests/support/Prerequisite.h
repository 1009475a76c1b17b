// What a test needs from the build: bubble-sim, the asset tree, the shipped levels, a tool. A
// partial build (no SDL, the tools not built yet) skips a test whose piece is missing; `make test`
// builds all of it and sets BUBBLE_TESTS_REQUIRE_ALL, where a missing piece fails the test instead
// of letting a skip hide a fault.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace testsupport {

inline bool everythingRequired() {
  const char* value = std::getenv("BUBBLE_TESTS_REQUIRE_ALL");
  return value && *value && std::strcmp(value, "0") != 0;
}

}  // namespace testsupport

// BUBBLE_NEEDS(condition, message): skips the test (or fails it under `make test`) with `message`,
// which may chain with <<, unless `condition` holds. In a test body or a fixture's SetUp.
#define BUBBLE_NEEDS(condition, message)                                       \
  do {                                                                         \
    if (!(condition)) {                                                        \
      if (::testsupport::everythingRequired())                                 \
        FAIL() << message << " (make test builds it: it must be there)";       \
      else                                                                     \
        GTEST_SKIP() << message;                                               \
    }                                                                          \
  } while (0)
