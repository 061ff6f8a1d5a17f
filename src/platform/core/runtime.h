#pragma once

// The runtime moved up to the application layer, which composes the core with input, audio,
// the settings store and the application services. This path stays for the code that
// includes it; the core's own files include platform/core/core_runtime.h.
#include "platform/app/runtime.h"
