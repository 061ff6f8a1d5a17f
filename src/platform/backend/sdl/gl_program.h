#pragma once

#include "platform/backend/sdl/gl_api.h"

// Shader programs shared by the world and the canvas drawing of the renderer.
namespace engine::sdl {

// Compiles and links; throws with the compiler's log when a shader does not compile.
GLuint LinkProgram(const char* vertex, const char* fragment);

inline GLint At(GLuint program, const char* name) { return glGetUniformLocation(program, name); }

extern const char* const kCanvasVertex;
extern const char* const kCanvasFragment;

}  // namespace engine::sdl
