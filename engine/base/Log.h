// Logging: the assertion log (layout members of the wrong kind and other broken contracts) and
// the tagged system log. Both keep their lines for the driver's `log` command and echo them to
// standard error when BUBBLECORE_LOG_STDERR is set. Safe from any thread.
#pragma once
#include <string>
#include <vector>

namespace engine {

// Writes "<source> function:<function> line:<line>" to the assertion log.
void logAssertion(const char* source, const char* function, int line);

// A printf-style line under a tag, like Android's system log.
void logSystem(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Every line written since the last call, oldest first, as "A <text>" (assertion) or "<tag>: <text>".
std::vector<std::string> takeLogLines();

}  // namespace engine

#define ENGINE_ASSERT_LOG(source) ::engine::logAssertion(source, __func__, __LINE__)
