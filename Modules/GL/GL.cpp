// The OpenGL binding: entry points, start and stop procedures and the extension check.
#include "Modules/GL/GL.h"

#include <string.h>

#include "Modules/Base/Base.h"

#define GL_FUNC(ret, name, params) PFN_##name name = nullptr;
#include "Modules/GL/gl_core.inc"
#include "Modules/GL/gl_ext.inc"
#undef GL_FUNC


namespace gl_wgl {
PFN_wglGetProcAddress wglGetProcAddress = nullptr;
PFN_wglCopyContext wglCopyContext = nullptr;
PFN_wglCreateContext wglCreateContext = nullptr;
PFN_wglCreateLayerContext wglCreateLayerContext = nullptr;
PFN_wglDeleteContext wglDeleteContext = nullptr;
PFN_wglMakeCurrent wglMakeCurrent = nullptr;
}  // namespace gl_wgl

void* GLLIB = nullptr;

uint8_t GLHAVEARRAYLOCKING = 0;
uint8_t GLHAVECUBEMAP = 0;
uint8_t GLHAVETEXTURECOMPRESSION = 0;
uint8_t GLHAVEMULTITEXTURE = 0;
uint8_t GLHAVETEXTUREENVCOMBINE = 0;
uint8_t GLHAVETEXTUREENVDOT3 = 0;
uint8_t GLHAVEDXT1 = 0;
uint8_t GLHAVEDXT3 = 0;
uint8_t GLHAVEDXT5 = 0;
uint8_t GLHAVEANISO = 0;
uint8_t GLHAVEFSAA = 0;
uint8_t GLHAVEPIXELSHADER = 0;
uint8_t GLHAVEVERTEXSHADER = 0;

std::string gl_extensions;

namespace {

template <typename T>
void bind_lib(T& var, const char* name) {
  var = reinterpret_cast<T>(SYS_DLGETPROC(GLLIB, name));
}

template <typename T>
void bind_ext(T& var, const char* name) {
  var = reinterpret_cast<T>(GETPROC(name));
}

}  // namespace

void SYSGLINIT() {
  GLLIB = SYS_DLOPEN("OpenGL32.dll");
  if (!GLLIB) return;
#define GL_FUNC(ret, name, params) bind_lib(name, #name);
#include "Modules/GL/gl_core.inc"
#undef GL_FUNC
  bind_lib(gl_wgl::wglGetProcAddress, "wglGetProcAddress");
  bind_lib(gl_wgl::wglCopyContext, "wglCopyContext");
  bind_lib(gl_wgl::wglCreateContext, "wglCreateContext");
  bind_lib(gl_wgl::wglCreateLayerContext, "wglCreateLayerContext");
  bind_lib(gl_wgl::wglDeleteContext, "wglDeleteContext");
  bind_lib(gl_wgl::wglMakeCurrent, "wglMakeCurrent");
}

void SYSGLDONE() {
  if (!GLLIB) return;
  SYS_DLCLOSE(GLLIB);
  GLLIB = nullptr;
}

void GL_init() {
  SYS_REGISTERINITPROC("GL unit ...", 2, SYSGLINIT);
  SYS_REGISTEREXITPROC("Uninit GL unit ...", 2, SYSGLDONE);
}

void* GETPROC(const char* NAME) {
  if (!gl_wgl::wglGetProcAddress || !NAME) return nullptr;
  return gl_wgl::wglGetProcAddress(NAME);
}

void GETEXT(const std::string& NAME, uint8_t& FLAG) {
  _LOG("[gl] - " + NAME + " : ");
  FLAG = gl_extensions.find(NAME) != std::string::npos ? 1 : 0;
  if (!FLAG) _LOG("not ");
  LOG("available");
}

namespace {

// The "supported DXTC modes" line: the count, then one piece per S3TC format the program can use, in
// the driver's order; the RGBA variant of DXT1 and every other format are passed over.
void list_dxtc() {
  GLint n = 0;
  if (glGetIntegerv) glGetIntegerv(GL_NUM_COMPRESSED_TEXTURE_FORMATS, &n);
  if (n < 0) n = 0;
  // Room for N formats with plenty to spare; at least one slot so the block is never empty.
  GLint* formats = static_cast<GLint*>(SYS_MEMGET(static_cast<size_t>(n > 0 ? n : 1) * 16,
                                                  "glInitExt: DDS Support"));
  if (!formats) n = 0;
  if (formats && n > 0 && glGetIntegerv) glGetIntegerv(GL_COMPRESSED_TEXTURE_FORMATS, formats);
  _LOG("[gl]   - supported DXTC modes (" + std::to_string(n) + "):");
  for (GLint i = 0; i < n; ++i) {
    switch (formats[i]) {
      case GL_COMPRESSED_RGB_S3TC_DXT1_EXT:
        _LOG(" DXT1");
        GLHAVEDXT1 = 1;
        break;
      case GL_COMPRESSED_RGBA_S3TC_DXT3_EXT:
        _LOG(" DXT3");
        GLHAVEDXT3 = 1;
        break;
      case GL_COMPRESSED_RGBA_S3TC_DXT5_EXT:
        _LOG(" DXT5");
        GLHAVEDXT5 = 1;
        break;
      default:
        break;
    }
  }
  LOG("");
  void* block = formats;
  SYS_MEMFREE(&block);
}

}  // namespace

void GLINITEXT() {
  const GLubyte* ext = glGetString ? glGetString(GL_EXTENSIONS) : nullptr;
  gl_extensions = ext ? reinterpret_cast<const char*>(ext) : "";
  LOG("[gl] --- check extensions:");
  GETEXT("GL_EXT_compiled_vertex_array", GLHAVEARRAYLOCKING);
  GETEXT("GL_EXT_texture_cube_map", GLHAVECUBEMAP);
  GETEXT("GL_ARB_multitexture", GLHAVEMULTITEXTURE);
  GETEXT("GL_ARB_texture_env_combine", GLHAVETEXTUREENVCOMBINE);
  GETEXT("GL_ARB_texture_env_dot3", GLHAVETEXTUREENVDOT3);
  GETEXT("GL_ARB_texture_compression", GLHAVETEXTURECOMPRESSION);
  GETEXT("GL_EXT_texture_filter_anisotropic", GLHAVEANISO);
  GETEXT("GL_ARB_multisample", GLHAVEFSAA);
  // Compression counts only with the S3TC formats, which the texture loader produces.
  GETEXT("GL_EXT_texture_compression_s3tc", GLHAVETEXTURECOMPRESSION);
  GETEXT("GL_ARB_shading_language_100", GLHAVEPIXELSHADER);
  // Pixel shaders need the fragment shader extension as well.
  GETEXT("GL_ARB_fragment_shader", GLHAVEPIXELSHADER);
  GETEXT("GL_ARB_vertex_shader", GLHAVEVERTEXSHADER);
  if (GLHAVETEXTURECOMPRESSION)
    list_dxtc();
  else
    LOG("[gl] DXTC : not available.");
#define GL_FUNC(ret, name, params) bind_ext(name, #name);
#include "Modules/GL/gl_ext.inc"
#undef GL_FUNC
}
