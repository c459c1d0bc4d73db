// The GL and GLU binding: entry points from the real Mesa, the extension check's log lines and flags,
// and the check over extension strings and format lists that Mesa does not have.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Modules/Base/Base.h"
#include "Modules/GL/GL.h"
#include "Modules/GLU/GLU.h"
#include "support/gl_context.h"
#include "support/vyr_test.h"

namespace {

void clear_flags() {
  for (uint8_t* f : {&GLHAVEARRAYLOCKING, &GLHAVECUBEMAP, &GLHAVETEXTURECOMPRESSION, &GLHAVEMULTITEXTURE,
                     &GLHAVETEXTUREENVCOMBINE, &GLHAVETEXTUREENVDOT3, &GLHAVEDXT1, &GLHAVEDXT3, &GLHAVEDXT5,
                     &GLHAVEANISO, &GLHAVEFSAA, &GLHAVEPIXELSHADER, &GLHAVEVERTEXSHADER})
    *f = 0;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    if (nl == std::string::npos) nl = text.size();
    out.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  return out;
}

// What the driver answers in a case: its extension string and its compressed format list.
const char* fake_extensions = "";
std::vector<GLint> fake_formats;

const GLubyte* fake_glGetString(GLenum name) {
  return reinterpret_cast<const GLubyte*>(name == GL_EXTENSIONS ? fake_extensions : "");
}

void fake_glGetIntegerv(GLenum name, GLint* out) {
  if (name == GL_NUM_COMPRESSED_TEXTURE_FORMATS) *out = static_cast<GLint>(fake_formats.size());
  if (name == GL_COMPRESSED_TEXTURE_FORMATS)
    for (size_t i = 0; i < fake_formats.size(); ++i) out[i] = fake_formats[i];
}

// GLINITEXT against a driver that answers EXTENSIONS and FORMATS; returns the log.
std::string check_with(const char* extensions, const std::vector<GLint>& formats) {
  fake_extensions = extensions;
  fake_formats = formats;
  PFN_glGetString real_string = glGetString;
  PFN_glGetIntegerv real_integer = glGetIntegerv;
  glGetString = fake_glGetString;
  glGetIntegerv = fake_glGetIntegerv;
  clear_flags();
  StderrCapture cap;
  GLINITEXT();
  std::string log = cap.stop();
  glGetString = real_string;
  glGetIntegerv = real_integer;
  return log;
}

const char* const checked[] = {
    "GL_EXT_compiled_vertex_array", "GL_EXT_texture_cube_map",     "GL_ARB_multitexture",
    "GL_ARB_texture_env_combine",   "GL_ARB_texture_env_dot3",     "GL_ARB_texture_compression",
    "GL_EXT_texture_filter_anisotropic", "GL_ARB_multisample",     "GL_EXT_texture_compression_s3tc",
    "GL_ARB_shading_language_100",  "GL_ARB_fragment_shader",      "GL_ARB_vertex_shader",
};

}  // namespace

TEST(GlBinding, RegistersItsStartAndStopProcedures) {
  fixture_start_base();
  GL_init();
  GLU_init();
  EXPECT_EQ(std::string(INITLIST[2].NAME.chars, INITLIST[2].NAME.len), "GL unit ...");
  EXPECT_EQ(std::string(EXITLIST[2].NAME.chars, EXITLIST[2].NAME.len), "Uninit GL unit ...");
  EXPECT_EQ(INITLIST[2].PROC, SYSGLINIT);
  EXPECT_EQ(EXITLIST[2].PROC, SYSGLDONE);
  EXPECT_EQ(std::string(INITLIST[3].NAME.chars, INITLIST[3].NAME.len), "GLU unit ...");
  EXPECT_EQ(std::string(EXITLIST[3].NAME.chars, EXITLIST[3].NAME.len), "Uninit GLU unit ...");
  EXPECT_EQ(INITLIST[3].PROC, SYSGLUINIT);
  EXPECT_EQ(EXITLIST[3].PROC, SYSGLUDONE);
}

TEST(GlBinding, ChecksTheRealDriver) {
  test_gl_context();
  ASSERT_NE(GLLIB, nullptr);
  ASSERT_NE(GLULIB, nullptr);
  // Core and GLU entry points the program calls, and the extension ones it needs.
  for (void* p : {reinterpret_cast<void*>(glBegin), reinterpret_cast<void*>(glTexImage2D),
                  reinterpret_cast<void*>(glReadPixels), reinterpret_cast<void*>(gl_wgl::wglGetProcAddress),
                  reinterpret_cast<void*>(gluPerspective), reinterpret_cast<void*>(gluBuild2DMipmaps),
                  reinterpret_cast<void*>(gluGetString), reinterpret_cast<void*>(glGenBuffersARB),
                  reinterpret_cast<void*>(glBindBufferARB), reinterpret_cast<void*>(glBufferDataARB),
                  reinterpret_cast<void*>(glCompressedTexImage2DARB)})
    EXPECT_NE(p, nullptr);

  clear_flags();
  StderrCapture cap;
  GLINITEXT();
  std::vector<std::string> log = lines_of(cap.stop());
  ASSERT_EQ(log.size(), 14u);
  EXPECT_EQ(log[0], "[gl] --- check extensions:");
  for (int i = 0; i < 12; ++i) {
    bool present = gl_extensions.find(checked[i]) != std::string::npos;
    EXPECT_EQ(log[1 + i], std::string("[gl] - ") + checked[i] + " : " + (present ? "" : "not ") + "available");
  }
  // Mesa offers S3TC: the count of all its compressed formats, then the three the program uses.
  GLint n = 0;
  glGetIntegerv(GL_NUM_COMPRESSED_TEXTURE_FORMATS, &n);
  EXPECT_EQ(log[13], "[gl]   - supported DXTC modes (" + std::to_string(n) + "): DXT1 DXT3 DXT5");
  EXPECT_TRUE(GLHAVETEXTURECOMPRESSION && GLHAVEDXT1 && GLHAVEDXT3 && GLHAVEDXT5);
  EXPECT_TRUE(GLHAVEMULTITEXTURE);
  uint64_t bytes = 0;
  EXPECT_EQ(SYS_MEMCOUNT("glInitExt: DDS Support", &bytes), 0);

  // The buffer-object entry points work on the real context.
  GLuint buffer = 0;
  glGenBuffersARB(1, &buffer);
  ASSERT_NE(buffer, 0u);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffer);
  const float data[3] = {1.5f, -2.0f, 8.25f};
  glBufferDataARB(GL_ARRAY_BUFFER_ARB, sizeof data, data, GL_STATIC_DRAW_ARB);
  float back[3] = {};
  glGetBufferSubDataARB(GL_ARRAY_BUFFER_ARB, 0, sizeof back, back);
  EXPECT_EQ(back[2], 8.25f);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  glDeleteBuffersARB(1, &buffer);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(GlBinding, ExtensionCheckCases) {
  test_gl_context();
  const GLint rgb1 = GL_COMPRESSED_RGB_S3TC_DXT1_EXT, rgba1 = GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
  const GLint dxt3 = GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, dxt5 = GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
  struct Case {
    const char* extensions;
    std::vector<GLint> formats;
    const char* dxtc_line;  // the last line of the check
    uint8_t compression, dxt1, dxt3, dxt5, pixelshader;
  };
  const Case cases[] = {
      // Compression without S3TC does not count.
      {"GL_ARB_texture_compression", {rgb1}, "[gl] DXTC : not available.", 0, 0, 0, 0, 0},
      // The shading language alone is no pixel shader; with the fragment shader it is.
      {"GL_ARB_shading_language_100 GL_ARB_vertex_shader", {}, "[gl] DXTC : not available.", 0, 0, 0, 0, 0},
      {"GL_ARB_shading_language_100 GL_ARB_fragment_shader", {}, "[gl] DXTC : not available.", 0, 0, 0, 0, 1},
      // The RGBA variant of DXT1 is passed over, but counted.
      {"GL_EXT_texture_compression_s3tc", {rgba1, dxt5}, "[gl]   - supported DXTC modes (2): DXT5", 1, 0, 0, 1, 0},
      {"GL_EXT_texture_compression_s3tc", {}, "[gl]   - supported DXTC modes (0):", 1, 0, 0, 0, 0},
      // The driver's order, other formats skipped.
      {"GL_ARB_texture_compression GL_EXT_texture_compression_s3tc", {dxt5, 0x8D64, dxt3, rgb1},
       "[gl]   - supported DXTC modes (4): DXT5 DXT3 DXT1", 1, 1, 1, 1, 0},
      // A plain substring search: a longer name that contains the checked one counts.
      {"GL_EXT_texture_compression_s3tc_srgb", {rgb1}, "[gl]   - supported DXTC modes (1): DXT1", 1, 1, 0, 0, 0},
      {"", {rgb1}, "[gl] DXTC : not available.", 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extensions);
    std::vector<std::string> log = lines_of(check_with(c.extensions, c.formats));
    ASSERT_EQ(log.size(), 14u);
    EXPECT_EQ(log[0], "[gl] --- check extensions:");
    for (int i = 0; i < 12; ++i) {
      bool present = std::string(c.extensions).find(checked[i]) != std::string::npos;
      EXPECT_EQ(log[1 + i], std::string("[gl] - ") + checked[i] + " : " + (present ? "" : "not ") + "available");
    }
    EXPECT_EQ(log[13], c.dxtc_line);
    EXPECT_EQ(GLHAVETEXTURECOMPRESSION, c.compression);
    EXPECT_EQ(GLHAVEDXT1, c.dxt1);
    EXPECT_EQ(GLHAVEDXT3, c.dxt3);
    EXPECT_EQ(GLHAVEDXT5, c.dxt5);
    EXPECT_EQ(GLHAVEPIXELSHADER, c.pixelshader);
    uint64_t bytes = 0;
    EXPECT_EQ(SYS_MEMCOUNT("glInitExt: DDS Support", &bytes), 0);
  }
  // GETEXT on its own: one line, the flag set from the string GLINITEXT read.
  gl_extensions = "GL_ARB_multisample GL_EXT_abgr";
  uint8_t flag = 0;
  StderrCapture cap;
  GETEXT("GL_EXT_abgr", flag);
  GETEXT("GL_EXT_bgra", flag);
  EXPECT_EQ(cap.stop(), "[gl] - GL_EXT_abgr : available\n[gl] - GL_EXT_bgra : not available\n");
  EXPECT_EQ(flag, 0);
}
