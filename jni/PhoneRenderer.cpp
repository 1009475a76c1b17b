/*
 * Leaves the glue as it is, setting no renderer.
 */
#include "jni/PhoneRenderer.h"

#include "engine/backends/android/ActivityGlue.h"

void installPhoneRenderer(engine::ActivityGlue&) {}
