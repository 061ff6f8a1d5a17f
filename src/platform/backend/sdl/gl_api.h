#pragma once

// The GL of the window: OpenGL 3.3 core through libepoxy on the desktop; OpenGL ES 3.0
// (WebGL 2) in the browser, whose shaders are given the ES version and precision lines as
// they are handed to the GL (platform/backend/web/gl_es.cpp).
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
namespace engine::web {
void ShaderSourceForEs(GLuint shader, GLsizei count, const GLchar* const* sources,
                       const GLint* lengths);
}  // namespace engine::web
#define glShaderSource ::engine::web::ShaderSourceForEs
#else
#include <epoxy/gl.h>
#endif
