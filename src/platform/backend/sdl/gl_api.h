#pragma once

// The GL of the window: OpenGL 3.3 core through libepoxy on the desktop; OpenGL ES 3.0
// (WebGL 2) in the browser, whose shader version line is chosen in gl_program.h.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
