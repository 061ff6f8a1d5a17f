// The renderer's shaders are written for OpenGL 3.3 core; WebGL 2 takes GLSL ES 3.00, which
// reads them as they are once their version line is the ES one and precisions are given.
#include <GLES3/gl3.h>

#include <string>
#include <string_view>

namespace engine::web {

namespace {

constexpr std::string_view kDesktopVersion = "#version 330 core";
constexpr std::string_view kEsPrelude =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n";

}  // namespace

void ShaderSourceForEs(GLuint shader, GLsizei count, const GLchar* const* sources,
                       const GLint* lengths) {
  std::string text;
  for (GLsizei i = 0; i < count; ++i) {
    if (lengths != nullptr && lengths[i] >= 0)
      text.append(sources[i], static_cast<std::size_t>(lengths[i]));
    else
      text.append(sources[i]);
  }
  const std::size_t version = text.find(kDesktopVersion);
  if (version != std::string::npos) {
    std::size_t end = text.find('\n', version);
    end = end == std::string::npos ? text.size() : end + 1;
    text.replace(version, end - version, kEsPrelude);
  } else if (text.rfind("#version", 0) != 0) {
    text.insert(0, kEsPrelude);
  }
  const GLchar* source = text.c_str();
  glShaderSource(shader, 1, &source, nullptr);
}

}  // namespace engine::web
