// The OpenGL ES 2.0 functions the layer draws with, as pointers of its own (filled through the loader
// given by gl_portable_set_loader), so that no GL symbol of the process is ever called by name.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "gl_types.h"

namespace glp {

// X(return type, name without the "gl" prefix, parameter list)
#define GLP_ES2_FUNCTIONS(X)                                                                            \
  X(void, ActiveTexture, (GLenum))                                                                      \
  X(void, AttachShader, (GLuint, GLuint))                                                               \
  X(void, BindAttribLocation, (GLuint, GLuint, const GLchar*))                                          \
  X(void, BindBuffer, (GLenum, GLuint))                                                                 \
  X(void, BindFramebuffer, (GLenum, GLuint))                                                            \
  X(void, BindRenderbuffer, (GLenum, GLuint))                                                           \
  X(void, BindTexture, (GLenum, GLuint))                                                                \
  X(void, BlendFunc, (GLenum, GLenum))                                                                  \
  X(void, BufferData, (GLenum, GLsizeiptr, const void*, GLenum))                                        \
  X(void, BufferSubData, (GLenum, GLintptr, GLsizeiptr, const void*))                                   \
  X(GLenum, CheckFramebufferStatus, (GLenum))                                                           \
  X(void, Clear, (GLbitfield))                                                                          \
  X(void, ClearColor, (GLfloat, GLfloat, GLfloat, GLfloat))                                             \
  X(void, ClearDepthf, (GLfloat))                                                                       \
  X(void, ClearStencil, (GLint))                                                                        \
  X(void, ColorMask, (GLboolean, GLboolean, GLboolean, GLboolean))                                      \
  X(void, CompileShader, (GLuint))                                                                      \
  X(void, CopyTexImage2D, (GLenum, GLint, GLenum, GLint, GLint, GLsizei, GLsizei, GLint))               \
  X(void, CopyTexSubImage2D, (GLenum, GLint, GLint, GLint, GLint, GLint, GLsizei, GLsizei))             \
  X(GLuint, CreateProgram, (void))                                                                      \
  X(GLuint, CreateShader, (GLenum))                                                                     \
  X(void, CullFace, (GLenum))                                                                           \
  X(void, DeleteBuffers, (GLsizei, const GLuint*))                                                      \
  X(void, DeleteFramebuffers, (GLsizei, const GLuint*))                                                 \
  X(void, DeleteProgram, (GLuint))                                                                      \
  X(void, DeleteRenderbuffers, (GLsizei, const GLuint*))                                                \
  X(void, DeleteShader, (GLuint))                                                                       \
  X(void, DeleteTextures, (GLsizei, const GLuint*))                                                     \
  X(void, DepthFunc, (GLenum))                                                                          \
  X(void, DepthMask, (GLboolean))                                                                       \
  X(void, DepthRangef, (GLfloat, GLfloat))                                                              \
  X(void, Disable, (GLenum))                                                                            \
  X(void, DisableVertexAttribArray, (GLuint))                                                           \
  X(void, DrawArrays, (GLenum, GLint, GLsizei))                                                         \
  X(void, DrawElements, (GLenum, GLsizei, GLenum, const void*))                                         \
  X(void, Enable, (GLenum))                                                                             \
  X(void, EnableVertexAttribArray, (GLuint))                                                            \
  X(void, Finish, (void))                                                                               \
  X(void, Flush, (void))                                                                                \
  X(void, FramebufferRenderbuffer, (GLenum, GLenum, GLenum, GLuint))                                    \
  X(void, FramebufferTexture2D, (GLenum, GLenum, GLenum, GLuint, GLint))                                \
  X(void, FrontFace, (GLenum))                                                                          \
  X(void, GenBuffers, (GLsizei, GLuint*))                                                               \
  X(void, GenFramebuffers, (GLsizei, GLuint*))                                                          \
  X(void, GenRenderbuffers, (GLsizei, GLuint*))                                                         \
  X(void, GenTextures, (GLsizei, GLuint*))                                                              \
  X(void, GenerateMipmap, (GLenum))                                                                     \
  X(GLenum, GetError, (void))                                                                           \
  X(void, GetFloatv, (GLenum, GLfloat*))                                                                \
  X(void, GetIntegerv, (GLenum, GLint*))                                                                \
  X(void, GetProgramInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))                                      \
  X(void, GetProgramiv, (GLuint, GLenum, GLint*))                                                       \
  X(void, GetShaderInfoLog, (GLuint, GLsizei, GLsizei*, GLchar*))                                       \
  X(void, GetShaderiv, (GLuint, GLenum, GLint*))                                                        \
  X(const GLubyte*, GetString, (GLenum))                                                                \
  X(GLint, GetUniformLocation, (GLuint, const GLchar*))                                                 \
  X(void, Hint, (GLenum, GLenum))                                                                       \
  X(GLboolean, IsFramebuffer, (GLuint))                                                                 \
  X(GLboolean, IsRenderbuffer, (GLuint))                                                                \
  X(void, LineWidth, (GLfloat))                                                                         \
  X(void, LinkProgram, (GLuint))                                                                        \
  X(void, PixelStorei, (GLenum, GLint))                                                                 \
  X(void, ReadPixels, (GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*))                          \
  X(void, RenderbufferStorage, (GLenum, GLenum, GLsizei, GLsizei))                                      \
  X(void, Scissor, (GLint, GLint, GLsizei, GLsizei))                                                    \
  X(void, ShaderSource, (GLuint, GLsizei, const GLchar* const*, const GLint*))                          \
  X(void, StencilFunc, (GLenum, GLint, GLuint))                                                         \
  X(void, StencilMask, (GLuint))                                                                        \
  X(void, StencilOp, (GLenum, GLenum, GLenum))                                                          \
  X(void, TexImage2D, (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*))     \
  X(void, TexParameterf, (GLenum, GLenum, GLfloat))                                                     \
  X(void, TexParameteri, (GLenum, GLenum, GLint))                                                       \
  X(void, TexSubImage2D, (GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*))  \
  X(void, Uniform1f, (GLint, GLfloat))                                                                  \
  X(void, Uniform1i, (GLint, GLint))                                                                    \
  X(void, Uniform4fv, (GLint, GLsizei, const GLfloat*))                                                 \
  X(void, UniformMatrix4fv, (GLint, GLsizei, GLboolean, const GLfloat*))                                \
  X(void, UseProgram, (GLuint))                                                                         \
  X(void, VertexAttrib4f, (GLuint, GLfloat, GLfloat, GLfloat, GLfloat))                                 \
  X(void, VertexAttribPointer, (GLuint, GLint, GLenum, GLboolean, GLsizei, const void*))                \
  X(void, Viewport, (GLint, GLint, GLsizei, GLsizei))

// Holds one function pointer for each entry of GLP_ES2_FUNCTIONS, so the layer calls ES as
// es.BindBuffer(...) and the like. The same list drives both this struct and es2_load, which
// stores into each member what the loader returns for the name with "gl" in front. A new ES
// function therefore needs one new line in the list, and its member and its lookup follow from
// that. The pointers are null until es2_load has run, and a function the loader could not find
// stays null afterwards, so a false result from es2_load means that some calls through the table
// would crash.
struct Es2 {
// Turns a list entry into a member with a null default: X(void, BindBuffer, (GLenum, GLuint))
// becomes void(GLP_APIENTRY* BindBuffer)(GLenum, GLuint) = nullptr. The parameter list keeps its
// own parentheses in the list because the preprocessor does not split an argument at commas inside
// parentheses; without them BindBuffer would pass four arguments to a macro that takes three.
// GLP_APIENTRY has to be part of the pointer type: on 32-bit Windows it is __stdcall, where the
// called function removes the arguments from the stack, and a pointer of another convention would
// unbalance it.
#define GLP_ES2_MEMBER(ret, name, params) ret(GLP_APIENTRY* name) params = nullptr;
  // The types here and the cast in es2_load come from the same entry, so they cannot drift apart,
  // but nothing checks an entry against the real ES prototype: a wrong parameter type still
  // compiles and fails at run time. An entry's name is also the text of the lookup, so its
  // spelling and case must match the ES function exactly, less the "gl" prefix. The order of the
  // entries sets the order of the members and of the lookups and has no other effect, since
  // members are reached by name.
  GLP_ES2_FUNCTIONS(GLP_ES2_MEMBER)
#undef GLP_ES2_MEMBER
};

// The functions of the current context; loaded by es2_load.
extern Es2 es;

// Fills `es` through LOADER; false when a function is missing (the name goes to standard error).
bool es2_load(void* (*loader)(const char*));

// True when the ES context's extension string names EXT.
bool es2_has_extension(const char* ext);

}  // namespace glp
