#pragma once
// The OpenGL ES 3.0 functions the renderer calls, looked up from the context's driver once
// the window has made one, instead of linking libGLESv2: a headless run never draws, and
// the library and its dispatcher cost every launch their loading. (The usual GL loader
// scheme: each gl name below is a macro for an entry of the table.)
//
//   // after the context is current:
//   std::string error;
//   if (!LoadGlFunctions(lookup, error)) ...   // lookup: SDL_GL_GetProcAddress
//   glClear(GL_COLOR_BUFFER_BIT);              // calls through the table
//
// Include this instead of <GLES3/gl3.h>. A gl function missing here fails to link (no
// library provides it); add it to both lists.
#include <GLES3/gl3.h>

#include <string>

// clang-format off
#define KILN_GL_FUNCTIONS(X) \
    X(ActiveTexture) \
    X(AttachShader) \
    X(BindBuffer) \
    X(BindTexture) \
    X(BindVertexArray) \
    X(BlendFuncSeparate) \
    X(BufferData) \
    X(BufferSubData) \
    X(Clear) \
    X(ClearColor) \
    X(ClearDepthf) \
    X(ColorMask) \
    X(CompileShader) \
    X(CreateProgram) \
    X(CreateShader) \
    X(CullFace) \
    X(DeleteBuffers) \
    X(DeleteProgram) \
    X(DeleteShader) \
    X(DeleteTextures) \
    X(DeleteVertexArrays) \
    X(DepthFunc) \
    X(DepthMask) \
    X(Disable) \
    X(DrawElementsInstanced) \
    X(Enable) \
    X(EnableVertexAttribArray) \
    X(Finish) \
    X(FrontFace) \
    X(GenBuffers) \
    X(GenTextures) \
    X(GenVertexArrays) \
    X(GetError) \
    X(GetProgramInfoLog) \
    X(GetProgramiv) \
    X(GetShaderInfoLog) \
    X(GetShaderiv) \
    X(GetString) \
    X(GetUniformLocation) \
    X(LinkProgram) \
    X(PixelStorei) \
    X(ReadPixels) \
    X(Scissor) \
    X(ShaderSource) \
    X(TexImage2D) \
    X(TexParameteri) \
    X(Uniform1f) \
    X(Uniform1i) \
    X(Uniform3f) \
    X(Uniform4f) \
    X(UniformMatrix4fv) \
    X(UseProgram) \
    X(VertexAttribDivisor) \
    X(VertexAttribPointer) \
    X(Viewport)
// clang-format on

namespace kiln {

namespace gl {
#define KILN_GL_DECLARE(name) extern decltype(&::gl##name) name;
KILN_GL_FUNCTIONS(KILN_GL_DECLARE)
#undef KILN_GL_DECLARE
}  // namespace gl

// Fills the table with `lookup` (the context's function lookup); false with `error`
// naming a function the driver does not have.
bool LoadGlFunctions(void* (*lookup)(const char* name), std::string& error);

}  // namespace kiln

// clang-format off
#define glActiveTexture kiln::gl::ActiveTexture
#define glAttachShader kiln::gl::AttachShader
#define glBindBuffer kiln::gl::BindBuffer
#define glBindTexture kiln::gl::BindTexture
#define glBindVertexArray kiln::gl::BindVertexArray
#define glBlendFuncSeparate kiln::gl::BlendFuncSeparate
#define glBufferData kiln::gl::BufferData
#define glBufferSubData kiln::gl::BufferSubData
#define glClear kiln::gl::Clear
#define glClearColor kiln::gl::ClearColor
#define glClearDepthf kiln::gl::ClearDepthf
#define glColorMask kiln::gl::ColorMask
#define glCompileShader kiln::gl::CompileShader
#define glCreateProgram kiln::gl::CreateProgram
#define glCreateShader kiln::gl::CreateShader
#define glCullFace kiln::gl::CullFace
#define glDeleteBuffers kiln::gl::DeleteBuffers
#define glDeleteProgram kiln::gl::DeleteProgram
#define glDeleteShader kiln::gl::DeleteShader
#define glDeleteTextures kiln::gl::DeleteTextures
#define glDeleteVertexArrays kiln::gl::DeleteVertexArrays
#define glDepthFunc kiln::gl::DepthFunc
#define glDepthMask kiln::gl::DepthMask
#define glDisable kiln::gl::Disable
#define glDrawElementsInstanced kiln::gl::DrawElementsInstanced
#define glEnable kiln::gl::Enable
#define glEnableVertexAttribArray kiln::gl::EnableVertexAttribArray
#define glFinish kiln::gl::Finish
#define glFrontFace kiln::gl::FrontFace
#define glGenBuffers kiln::gl::GenBuffers
#define glGenTextures kiln::gl::GenTextures
#define glGenVertexArrays kiln::gl::GenVertexArrays
#define glGetError kiln::gl::GetError
#define glGetProgramInfoLog kiln::gl::GetProgramInfoLog
#define glGetProgramiv kiln::gl::GetProgramiv
#define glGetShaderInfoLog kiln::gl::GetShaderInfoLog
#define glGetShaderiv kiln::gl::GetShaderiv
#define glGetString kiln::gl::GetString
#define glGetUniformLocation kiln::gl::GetUniformLocation
#define glLinkProgram kiln::gl::LinkProgram
#define glPixelStorei kiln::gl::PixelStorei
#define glReadPixels kiln::gl::ReadPixels
#define glScissor kiln::gl::Scissor
#define glShaderSource kiln::gl::ShaderSource
#define glTexImage2D kiln::gl::TexImage2D
#define glTexParameteri kiln::gl::TexParameteri
#define glUniform1f kiln::gl::Uniform1f
#define glUniform1i kiln::gl::Uniform1i
#define glUniform3f kiln::gl::Uniform3f
#define glUniform4f kiln::gl::Uniform4f
#define glUniformMatrix4fv kiln::gl::UniformMatrix4fv
#define glUseProgram kiln::gl::UseProgram
#define glVertexAttribDivisor kiln::gl::VertexAttribDivisor
#define glVertexAttribPointer kiln::gl::VertexAttribPointer
#define glViewport kiln::gl::Viewport
// clang-format on
