#pragma once

#include <epoxy/gl.h>

// Shader programs shared by the world and the canvas drawing of the renderer.
namespace engine::sdl {

// What every shader source (platform/render/shaders.h) is compiled after: the one place that
// chooses the language version (and, for GLSL ES, the precision).
inline constexpr const char* kShaderPrelude = "#version 330 core\n";

// Compiles and links; throws with the compiler's log when a shader does not compile.
GLuint LinkProgram(const char* vertex, const char* fragment);

inline GLint At(GLuint program, const char* name) { return glGetUniformLocation(program, name); }

}  // namespace engine::sdl
