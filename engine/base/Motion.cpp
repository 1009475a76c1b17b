/*
 * Holds one process-wide flag that stays false until the setter changes it.
 */
#include "engine/base/Motion.h"

namespace engine {
namespace {
bool reducedMotion = false;
}

void setReducedMotion(bool reduced) { reducedMotion = reduced; }
bool isReducedMotion() { return reducedMotion; }

}  // namespace engine
