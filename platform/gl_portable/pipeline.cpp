// The fixed-function pipeline as generated ES 2.0 programs: a key made of the state that changes the
// code (lights and their kinds, texturing and its environment, texture generation, fog mode, alpha
// test, clip planes, points), one program per key, made once and cached; a uniform of a program is
// sent only when its value differs from the one the program holds.
#include <math.h>
#include <stdio.h>
#include <string>

#include "layer.h"

namespace glp {

namespace {

// The codes of the key's fields, each within its field's width below.
// Texture base formats as the environment sees them.
enum TexFormat : uint32_t { kTexRGBA = 0, kTexRGB = 1, kTexAlpha = 2 };
enum TexGenKind : uint32_t { kGenOff = 0, kGenSphere = 1, kGenObject = 2, kGenEye = 3 };
enum EnvCode : uint32_t { kEnvModulate = 0, kEnvReplace = 1, kEnvDecal = 2, kEnvBlend = 3, kEnvAdd = 4 };
enum FogCode : uint32_t { kFogLinear = 0, kFogExp = 1, kFogExp2 = 2 };
// The alpha test's function as its offset from GL_NEVER (GL_NEVER .. GL_ALWAYS are consecutive); a
// disabled test passes every fragment, as GL_ALWAYS does, and shares its code.
enum AlphaCode : uint32_t { kAlphaNever = 0, kAlphaAlways = GL_ALWAYS - GL_NEVER };

// The shader sources are built from KeyFields alone, so equal keys mean equal code. State that
// comes to change the generated code needs a field there and a place in pack.
struct Key {
  uint64_t bits = 0;
  bool operator==(const Key& o) const { return bits == o.bits; }
};

// Bit layout of the key.
struct KeyFields {
  // light_on, light_positional and light_spot are masks with bit N for light N; the other fields
  // of this line are flags.
  uint32_t lighting, light_on, light_positional, light_spot, normalize, local_viewer;
  uint32_t texture, env_mode, tex_format, gen_s, gen_t;
  // clip is a mask with bit N for clip plane N, and alpha_func holds an offset from GL_NEVER.
  uint32_t fog, fog_mode, alpha_func, clip, points, point_smooth;
};

// Fields go in from bit 0 upwards in the order of the calls, 51 of the 64 bits in all. Lighting
// with lights 0 and 2 on starts as 1 | 5 << 1 = 11.
uint64_t pack(const KeyFields& f) {
  uint64_t b = 0;
  int at = 0;
  auto put = [&](uint64_t v, int width) {
    // The mask keeps a value out of its neighbour's bits, but a code too large for its width would
    // be cut and could share a key with another state.
    b |= (v & ((1ull << width) - 1)) << at;
    at += width;
  };
  put(f.lighting, 1);
  put(f.light_on, 8);
  put(f.light_positional, 8);
  put(f.light_spot, 8);
  put(f.normalize, 1);
  put(f.local_viewer, 1);
  put(f.texture, 1);
  put(f.env_mode, 3);
  put(f.tex_format, 2);
  put(f.gen_s, 2);
  put(f.gen_t, 2);
  put(f.fog, 1);
  put(f.fog_mode, 2);
  put(f.alpha_func, 3);
  put(f.clip, 6);
  put(f.points, 1);
  put(f.point_smooth, 1);
  return b;
}

// GL_MODULATE and any mode not listed give the modulate code.
uint32_t env_index(GLenum mode) {
  switch (mode) {
    case GL_REPLACE: return kEnvReplace;
    case GL_DECAL: return kEnvDecal;
    case GL_BLEND: return kEnvBlend;
    case GL_ADD: return kEnvAdd;
    default: return kEnvModulate;
  }
}

uint32_t gen_kind(bool on, GLenum mode) {
  if (!on) return kGenOff;
  switch (mode) {
    case GL_SPHERE_MAP: return kGenSphere;
    case GL_OBJECT_LINEAR: return kGenObject;
    default: return kGenEye;
  }
}

}  // namespace

// The uniforms of the generated programs, named as in their source; a program's location of each (-1
// where its code has no use for it) in ProgramInfo::loc.
enum Uniform {
  // The order must match the names array in make_program, which fills loc by position.
  u_mvp, u_mv, u_normal, u_texmat, u_scene, u_shininess, u_lpos, u_lamb, u_ldiff, u_lspec, u_latt, u_lspot,
  u_fogcolor, u_fogparam, u_alpharef, u_clip, u_pointsize, u_envcolor, u_sampler, u_genplanes,
  uniform_count
};

// One record per key, made by make_program and kept in Context::programs. The serials start at 0
// and those of a new context at 1, so the first draw there looks at everything.
struct ProgramInfo {
  // The most floats one uniform takes: eight vec4s of the lights.
  static constexpr int kMaxFloats = 32;
  Key key;
  KeyFields f;
  GLuint program = 0;
  GLint loc[uniform_count];
  // The serials of the state last looked at: the uniforms they cover are compared only after a change.
  uint32_t mv_serial = 0, proj_serial = 0, tex_serial = 0, light_serial = 0;
  // The values the program holds, per uniform (from held_set on): a uniform goes to ES only when its
  // value differs, as the state a serial covers changes often without changing what a program uses.
  float held[uniform_count][kMaxFloats];
  // held starts uninitialised; an entry means something only once its flag here is true.
  bool held_set[uniform_count] = {};
};

namespace {

// The alpha test's comparison by its code (GL_NEVER, GL_LESS, ... GL_ALWAYS).
const char* kCompare[] = {"false", "a < r", "a == r", "a <= r", "a > r", "a != r", "a >= r", "true"};

// Builds the source from pieces, so that a feature that is off costs no shader code. Later pieces
// use names that earlier ones declare (eye, n, tc), so their order matters.
std::string vertex_source(const KeyFields& f) {
  std::string s;
  s.reserve(4096);
  s += "precision highp float;\n"
       "attribute vec4 a_pos;\nattribute vec4 a_color;\nattribute vec3 a_normal;\nattribute vec4 a_tex;\n"
       "uniform mat4 u_mvp;\nuniform mat4 u_mv;\nuniform mat4 u_normal;\nuniform mat4 u_texmat;\n"
       "varying vec4 v_color;\nvarying vec4 v_tex;\nvarying float v_fog;\nvarying vec4 v_clip0;\nvarying vec2 v_clip1;\n";
  if (f.lighting)
    s += "uniform vec4 u_scene;\nuniform float u_shininess;\nuniform vec4 u_lpos[8];\nuniform vec4 u_lamb[8];\n"
         "uniform vec4 u_ldiff[8];\nuniform vec4 u_lspec[8];\nuniform vec4 u_latt[8];\nuniform vec4 u_lspot[8];\n";
  if (f.clip) s += "uniform vec4 u_clip[6];\n";
  if (f.points) s += "uniform float u_pointsize;\n";
  if (f.gen_s == kGenObject || f.gen_s == kGenEye || f.gen_t == kGenObject || f.gen_t == kGenEye)
    s += "uniform vec4 u_genplanes[4];\n";
  s += "void main() {\n  gl_Position = u_mvp * a_pos;\n  vec4 eye = u_mv * a_pos;\n";
  // Only lighting and sphere mapping read the normal. Without them u_normal is not active, its
  // location is -1, and send_uniforms skips the matrix inverse.
  const bool need_normal = f.lighting || f.gen_s == kGenSphere || f.gen_t == kGenSphere;
  if (need_normal) {
    s += "  vec3 n = (u_normal * vec4(a_normal, 0.0)).xyz;\n";
    if (f.normalize) s += "  n = normalize(n);\n";
  }
  if (f.lighting) {
    s += "  vec3 col = u_scene.rgb;\n";
    for (int i = 0; i < 8; i++) {
      // The loop is unrolled into the source: a block is written for each enabled light, with its
      // number as a constant index.
      if (!(f.light_on & (1u << i))) continue;
      const std::string I = std::to_string(i);
      s += "  {\n    vec3 L; float att = 1.0;\n";
      if (f.light_positional & (1u << i)) {
        // L points from the vertex to the light. With attenuation (1, 0.5, 0) and a distance of 2,
        // att is 1 / (1 + 1) = 0.5.
        s += "    vec3 d = u_lpos[" + I + "].xyz - eye.xyz;\n    float dist = length(d);\n    L = d / dist;\n"
             "    att = 1.0 / (u_latt[" + I + "].x + u_latt[" + I + "].y * dist + u_latt[" + I + "].z * dist * dist);\n";
        // u_lspot.w is the cosine of the cutoff and u_latt.w the spot exponent, as send_uniforms
        // packs them. A cutoff of 60 degrees gives 0.5, so a vertex with sd = 0.4 lies outside the
        // cone and gets nothing.
        if (f.light_spot & (1u << i))
          s += "    float sd = dot(-L, normalize(u_lspot[" + I + "].xyz));\n"
               "    att *= sd < u_lspot[" + I + "].w ? 0.0 : pow(max(sd, 0.0), u_latt[" + I + "].w);\n";
      } else {
        // A light with w = 0 is a direction, the same for every vertex, and att stays 1.
        s += "    L = normalize(u_lpos[" + I + "].xyz);\n";
      }
      // The light colours arrive already multiplied by the material. The highlight is added only
      // where the surface faces the light.
      s += "    float nl = dot(n, L);\n    vec3 c = u_lamb[" + I + "].rgb + max(nl, 0.0) * u_ldiff[" + I + "].rgb;\n"
           "    if (nl > 0.0) {\n";
      // A local viewer takes the direction to the eye from each vertex; otherwise the viewer is
      // infinitely far along +z.
      if (f.local_viewer) s += "      vec3 h = normalize(L - normalize(eye.xyz));\n";
      else s += "      vec3 h = normalize(L + vec3(0.0, 0.0, 1.0));\n";
      s += "      float nh = dot(n, h);\n"
           "      if (nh > 0.0) c += (u_shininess == 0.0 ? 1.0 : pow(nh, u_shininess)) * u_lspec[" + I + "].rgb;\n"
           "    }\n    col += att * c;\n  }\n";
    }
    // Under lighting the alpha is that of u_scene, the material's diffuse alpha; the lights add
    // only to the colour.
    s += "  v_color = clamp(vec4(col, u_scene.a), 0.0, 1.0);\n";
  } else {
    s += "  v_color = clamp(a_color, 0.0, 1.0);\n";
  }
  if (f.texture) {
    s += "  vec4 tc = a_tex;\n";
    // Needs n, which need_normal provides in this case. Straight ahead, with u = (0, 0, -1) and n
    // = (0, 0, 1), r is (0, 0, 1) and m is 4, so both coordinates come out as 0.5, the centre of
    // the map.
    if (f.gen_s == kGenSphere || f.gen_t == kGenSphere)
      s += "  vec3 u = normalize(eye.xyz);\n  vec3 r = u - 2.0 * n * dot(n, u);\n"
           "  float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));\n";
    // A generated coordinate replaces the one of the vertex. Planes 0 and 1 are the object planes
    // of s and t, and 2 and 3 their eye planes, in the order send_uniforms copies them.
    const uint32_t gens[2] = {f.gen_s, f.gen_t};
    const char* comp[2] = {"s", "t"};
    const char* rc[2] = {"r.x", "r.y"};
    for (int k = 0; k < 2; k++) {
      const std::string K = std::to_string(k);
      if (gens[k] == kGenSphere) s += std::string("  tc.") + comp[k] + " = " + rc[k] + " / m + 0.5;\n";
      else if (gens[k] == kGenObject) s += std::string("  tc.") + comp[k] + " = dot(u_genplanes[" + K + "], a_pos);\n";
      else if (gens[k] == kGenEye) s += std::string("  tc.") + comp[k] + " = dot(u_genplanes[" + std::to_string(k + 2) + "], eye);\n";
    }
    // The texture matrix comes after generation, so it acts on generated coordinates too.
    s += "  v_tex = u_texmat * tc;\n";
  } else {
    s += "  v_tex = vec4(0.0);\n";
  }
  s += f.fog ? "  v_fog = abs(eye.z);\n" : "  v_fog = 0.0;\n";
  // The six plane distances are packed into a vec4 and a vec2. A plane that is off keeps 1.0,
  // which passes the test in the fragment shader.
  s += "  v_clip0 = vec4(1.0);\n  v_clip1 = vec2(1.0);\n";
  for (int i = 0; i < 6; i++)
    if (f.clip & (1u << i)) {
      const std::string target = i < 4 ? "v_clip0[" + std::to_string(i) + "]" : "v_clip1[" + std::to_string(i - 4) + "]";
      s += "  " + target + " = dot(u_clip[" + std::to_string(i) + "], eye);\n";
    }
  // A smooth point is drawn one pixel wider than asked. fragment_source scales gl_PointCoord by
  // the same u_pointsize + 1.0, so the two must change together.
  if (f.points) s += f.point_smooth ? "  gl_PointSize = u_pointsize + 1.0;\n" : "  gl_PointSize = u_pointsize;\n";
  s += "}\n";
  return s;
}

// The order of the pieces is that of the pipeline: clipping, point coverage, texture, fog, alpha
// test. The alpha test needs the final alpha and so comes last.
std::string fragment_source(const KeyFields& f) {
  std::string s;
  s.reserve(2048);
  s += "precision highp float;\n"
       "varying vec4 v_color;\nvarying vec4 v_tex;\nvarying float v_fog;\nvarying vec4 v_clip0;\nvarying vec2 v_clip1;\n"
       "uniform sampler2D u_sampler;\nuniform vec4 u_envcolor;\nuniform vec4 u_fogcolor;\nuniform vec4 u_fogparam;\n"
       "uniform float u_alpharef;\nuniform float u_pointsize;\n"
       "void main() {\n  vec4 c = v_color;\n";
  if (f.clip) s += "  if (any(lessThan(v_clip0, vec4(0.0))) || any(lessThan(v_clip1, vec2(0.0)))) discard;\n";
  if (f.points && f.point_smooth)
    s += "  float radius = u_pointsize * 0.5;\n"
         "  float dist = length(gl_PointCoord - vec2(0.5)) * (u_pointsize + 1.0);\n"
         "  if (dist > radius) discard;\n"
         "  c.a *= clamp(radius + 0.5 - dist, 0.0, 1.0);\n";
  if (f.texture) {
    // The division by the fourth coordinate is done per fragment, which makes projective texture
    // coordinates work.
    s += "  vec4 t = texture2D(u_sampler, v_tex.xy / v_tex.w);\n";
    // A format without alpha counts as opaque, so the steps below that multiply by t.a leave the
    // fragment's alpha as it was.
    if (f.tex_format == kTexRGB) s += "  t.a = 1.0;\n";
    const bool alpha_only = f.tex_format == kTexAlpha;
    switch (f.env_mode) {
      // Replace takes over only what the texture has: alpha alone, colour alone, or both.
      case kEnvReplace:
        if (alpha_only) s += "  c.a = t.a;\n";
        else if (f.tex_format == kTexRGB) s += "  c.rgb = t.rgb;\n";
        else s += "  c = t;\n";
        break;
      case kEnvDecal:
        if (!alpha_only) s += "  c.rgb = mix(c.rgb, t.rgb, t.a);\n";
        break;
      case kEnvBlend:
        // The texture colour is the weight here, per channel: 0 keeps the fragment's colour and 1
        // gives the environment colour.
        if (!alpha_only) s += "  c.rgb = mix(c.rgb, u_envcolor.rgb, t.rgb);\n";
        s += "  c.a *= t.a;\n";
        break;
      case kEnvAdd:
        if (!alpha_only) s += "  c.rgb = min(c.rgb + t.rgb, vec3(1.0));\n";
        s += "  c.a *= t.a;\n";
        break;
      default:  // kEnvModulate
        if (alpha_only) s += "  c.a *= t.a;\n";
        else s += "  c *= t;\n";
    }
  }
  if (f.fog) {
    // u_fogparam: (end, 1 / (end - start), density, unused), the factor per fragment as Mesa does.
    switch (f.fog_mode) {
      // With fog from 10 to 50, a fragment at 20 gets (50 - 20) * 0.025 = 0.75, that is three
      // quarters of its own colour and one quarter fog.
      case kFogLinear: s += "  float fogf = (u_fogparam.x - v_fog) * u_fogparam.y;\n"; break;
      case kFogExp: s += "  float fogf = exp(-u_fogparam.z * v_fog);\n"; break;
      default:  // kFogExp2
        s += "  float fd = u_fogparam.z * v_fog;\n  float fogf = exp(-fd * fd);\n"; break;
    }
    // Fog changes the colour only; the alpha goes on to the alpha test and to blending as it was.
    s += "  c.rgb = mix(u_fogcolor.rgb, c.rgb, clamp(fogf, 0.0, 1.0));\n";
  }
  if (f.alpha_func != kAlphaAlways) {
    s += "  float a = c.a;\n  float r = u_alpharef;\n";
    // The condition is negated, since the fragment goes when the comparison fails: GL_GREATER has
    // code 4 and gives "if (!(a > r)) discard;".
    s += std::string("  if (!(") + kCompare[f.alpha_func] + ")) discard;\n";
  }
  s += "  gl_FragColor = c;\n}\n";
  return s;
}

GLuint compile(GLenum type, const std::string& src) {
  GLuint sh = es.CreateShader(type);
  const char* p = src.c_str();
  es.ShaderSource(sh, 1, &p, nullptr);
  es.CompileShader(sh);
  GLint ok = 0;
  es.GetShaderiv(sh, GL_COMPILE_STATUS, &ok);
  // A failure is reported with the log and the source on stderr, and the shader's name is returned
  // all the same.
  if (!ok) {
    char log[2048];
    es.GetShaderInfoLog(sh, sizeof log, nullptr, log);
    fprintf(stderr, "gl_portable: a generated shader does not compile:\n%s\n%s\n", log, src.c_str());
  }
  return sh;
}

ProgramInfo* make_program(const Key& key, const KeyFields& f) {
  ProgramInfo* p = new ProgramInfo;
  p->key = key;
  p->f = f;
  const GLuint vs = compile(GL_VERTEX_SHADER, vertex_source(f));
  const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment_source(f));
  p->program = es.CreateProgram();
  es.AttachShader(p->program, vs);
  es.AttachShader(p->program, fs);
  // Attribute locations take effect at linking, so they must be bound before LinkProgram. The
  // numbers are those used by draw_vertices and set_vertex_attributes_constant.
  es.BindAttribLocation(p->program, 0, "a_pos");
  es.BindAttribLocation(p->program, 1, "a_color");
  es.BindAttribLocation(p->program, 2, "a_normal");
  es.BindAttribLocation(p->program, 3, "a_tex");
  es.LinkProgram(p->program);
  GLint ok = 0;
  es.GetProgramiv(p->program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    es.GetProgramInfoLog(p->program, sizeof log, nullptr, log);
    fprintf(stderr, "gl_portable: a generated program does not link: %s\n", log);
  }
  // The shaders stay alive while attached to the program; this only lets ES free them together
  // with it.
  es.DeleteShader(vs);
  es.DeleteShader(fs);
  static const char* names[uniform_count] = {"u_mvp", "u_mv", "u_normal", "u_texmat", "u_scene", "u_shininess",
                                       "u_lpos", "u_lamb", "u_ldiff", "u_lspec", "u_latt", "u_lspot",
                                       "u_fogcolor", "u_fogparam", "u_alpharef", "u_clip", "u_pointsize",
                                       "u_envcolor", "u_sampler", "u_genplanes"};
  for (int i = 0; i < uniform_count; i++) p->loc[i] = es.GetUniformLocation(p->program, names[i]);
  // Uniform1i acts on the program in use, so the program is bound first and stays bound on return.
  // The sampler is set to unit 0 here once and not sent again.
  es.UseProgram(p->program);
  if (p->loc[u_sampler] >= 0) es.Uniform1i(p->loc[u_sampler], 0);
  return p;
}

}  // namespace

void delete_program_info(ProgramInfo* p) { delete p; }

namespace {

uint32_t tex_format_of(const TextureObject& t) {
  if (t.alpha_only) return kTexAlpha;
  // Luminance with alpha behaves as RGBA because the sampled alpha counts; what remains is treated
  // as having none.
  return t.es_format == GL_RGBA || t.es_format == GL_LUMINANCE_ALPHA ? kTexRGBA : kTexRGB;
}

KeyFields fields_for_state(const Context& c, PrimClass cls, const TextureObject* tex) {
  const ServerState& s = c.s;
  // Starts from zeros, and the details of lights, texture and fog are filled in only when the
  // feature is on, so states that differ only in such unused values share a program.
  KeyFields f{};
  f.lighting = s.enable.lighting;
  if (f.lighting) {
    for (int i = 0; i < 8; i++) {
      if (!s.enable.light[i]) continue;
      f.light_on |= 1u << i;
      const Light& l = s.lighting.light[i];
      // w tells a positional light from a directional one. The spot code is generated only for a
      // positional light with a cutoff other than 180.
      if (l.position[3] != 0) f.light_positional |= 1u << i;
      if (l.position[3] != 0 && l.spot_cutoff != 180) f.light_spot |= 1u << i;
    }
    f.local_viewer = s.lighting.local_viewer;
  }
  // Rescaling is drawn as normalisation: for the normals of unit length it is meant for, both give the
  // same vectors.
  f.normalize = s.enable.normalize || s.enable.rescale_normal;
  if (tex) {
    f.texture = 1;
    f.env_mode = env_index(s.texture.env_mode);
    f.tex_format = tex_format_of(*tex);
    f.gen_s = gen_kind(s.enable.texgen_s, s.texture.gen_mode[0]);
    f.gen_t = gen_kind(s.enable.texgen_t, s.texture.gen_mode[1]);
  }
  f.fog = s.enable.fog;
  // A mode that is neither linear nor GL_EXP is taken as GL_EXP2.
  if (f.fog) f.fog_mode = s.fog.mode == GL_LINEAR ? kFogLinear : (s.fog.mode == GL_EXP ? kFogExp : kFogExp2);
  f.alpha_func = s.enable.alpha_test ? s.color.alpha_func - GL_NEVER : kAlphaAlways;
  for (int i = 0; i < 6; i++)
    if (s.enable.clip_plane[i]) f.clip |= 1u << i;
  f.points = cls == PrimClass::points;
  f.point_smooth = f.points && s.enable.point_smooth;
  return f;
}

// A small open-addressed cache would do as well; the programs of a demo number in the tens.
ProgramInfo* find_program(Context& c, const Key& key) {
  for (ProgramInfo* p : c.programs)
    if (p->key == key) return p;
  return nullptr;
}

// Whether uniform U of program P must go to ES with the FLOATS values V: it is in the program's code
// and the program does not hold those values yet (they are then taken as held).
bool must_send(ProgramInfo& p, Uniform u, const float* v, int floats) {
  // Nothing is recorded as held for a uniform the program lacks.
  if (p.loc[u] < 0) return false;
  const size_t bytes = static_cast<size_t>(floats) * sizeof(float);
  // FLOATS must be the same on each call for one uniform of one program, since held_set does not
  // say how many are held. The light count meets this, as it follows from the program's key.
  if (p.held_set[u] && memcmp(p.held[u], v, bytes) == 0) return false;
  memcpy(p.held[u], v, bytes);
  p.held_set[u] = true;
  return true;
}

void send_vec4(ProgramInfo& p, Uniform u, const float* v, int count) {
  if (must_send(p, u, v, count * 4)) es.Uniform4fv(p.loc[u], count, v);
}
void send_matrix(ProgramInfo& p, Uniform u, const float* m) {
  if (must_send(p, u, m, 16)) es.UniformMatrix4fv(p.loc[u], 1, GL_FALSE, m);
}
void send_float(ProgramInfo& p, Uniform u, float v) {
  if (must_send(p, u, &v, 1)) es.Uniform1f(p.loc[u], v);
}

// The program must be in use already, because ES applies uniform calls to the current one;
// use_program_for_state binds it first.
void send_uniforms(Context& c, ProgramInfo& p) {
  const ServerState& s = c.s;
  const KeyFields& f = p.f;
  // The product depends on both matrices, u_mv and u_normal on the model-view alone; hence the
  // second test inside.
  if (p.mv_serial != c.modelview.serial || p.proj_serial != c.projection.serial) {
    const Mat4 mvp = mat_mul(c.projection.top(), c.modelview.top());
    send_matrix(p, u_mvp, mvp.m);
    if (p.mv_serial != c.modelview.serial) {
      send_matrix(p, u_mv, c.modelview.top().m);
      // The inverse is worked out only for programs that read the normal.
      if (p.loc[u_normal] >= 0) {
        // The inverse transpose of the model-view matrix carries normals into eye space.
        const Mat4 inv = mat_inverse(c.modelview.top());
        Mat4 it;
        for (int r = 0; r < 4; r++)
          for (int col = 0; col < 4; col++) it.m[col * 4 + r] = inv.m[r * 4 + col];
        send_matrix(p, u_normal, it.m);
      }
    }
    p.mv_serial = c.modelview.serial;
    p.proj_serial = c.projection.serial;
  }
  // The serial is taken over only by programs with texturing, the ones whose code uses this
  // matrix.
  if (f.texture && p.tex_serial != c.texture_matrix.serial) {
    send_matrix(p, u_texmat, c.texture_matrix.top().m);
    p.tex_serial = c.texture_matrix.serial;
  }
  if (p.light_serial != c.light_serial) {
    p.light_serial = c.light_serial;
    if (f.lighting) {
      const Material& m = s.lighting.material[0];
      float scene[4];
      // The light no lamp gives: with the default material and model this is 0 + 0.2 * 0.2 = 0.04
      // per channel.
      for (int k = 0; k < 3; k++) scene[k] = m.emission[k] + s.lighting.model_ambient[k] * m.ambient[k];
      scene[3] = m.diffuse[3];
      send_vec4(p, u_scene, scene, 1);
      send_float(p, u_shininess, m.shininess);
      // The lights up to the last one the program's code reads.
      int lights = 0;
      // The shader indexes the arrays by light number, so gaps are sent too: with lights 0 and 2
      // on, three entries go out and entry 1 is not read.
      for (int i = 0; i < 8; i++)
        if (f.light_on & (1u << i)) lights = i + 1;
      float pos[32], amb[32], diff[32], spec[32], att[32], spot[32];
      for (int i = 0; i < lights; i++) {
        const Light& l = s.lighting.light[i];
        for (int k = 0; k < 4; k++) {
          pos[i * 4 + k] = l.position[k];
          amb[i * 4 + k] = l.ambient[k] * m.ambient[k];
          diff[i * 4 + k] = l.diffuse[k] * m.diffuse[k];
          spec[i * 4 + k] = l.specular[k] * m.specular[k];
        }
        att[i * 4 + 0] = l.attenuation[0];
        att[i * 4 + 1] = l.attenuation[1];
        att[i * 4 + 2] = l.attenuation[2];
        // The fourth component is free in an attenuation entry, so the spot exponent travels
        // there.
        att[i * 4 + 3] = l.spot_exponent;
        spot[i * 4 + 0] = l.spot_direction[0];
        spot[i * 4 + 1] = l.spot_direction[1];
        spot[i * 4 + 2] = l.spot_direction[2];
        // The shader compares cosines, which saves it an inverse cosine per vertex.
        spot[i * 4 + 3] = cosf(l.spot_cutoff * 3.14159265358979323846f / 180.0f);
      }
      if (lights) {
        send_vec4(p, u_lpos, pos, lights);
        send_vec4(p, u_lamb, amb, lights);
        send_vec4(p, u_ldiff, diff, lights);
        send_vec4(p, u_lspec, spec, lights);
        send_vec4(p, u_latt, att, lights);
        send_vec4(p, u_lspot, spot, lights);
      }
    }
    if (f.fog) {
      send_vec4(p, u_fogcolor, s.fog.color, 1);
      const float range = s.fog.end - s.fog.start;
      // An empty range would divide by zero. The factor is 0 instead, which draws the full fog
      // colour.
      const float param[4] = {s.fog.end, range != 0 ? 1.0f / range : 0.0f, s.fog.density, 0};
      send_vec4(p, u_fogparam, param, 1);
    }
    if (f.clip) send_vec4(p, u_clip, &s.transform.clip_plane[0][0], 6);
    send_vec4(p, u_envcolor, s.texture.env_color, 1);
    if (p.loc[u_genplanes] >= 0) {
      float planes[16];
      // Each copy is one plane of four floats, 16 bytes, in the order vertex_source numbers them.
      memcpy(planes, s.texture.object_plane[0], 16);
      memcpy(planes + 4, s.texture.object_plane[1], 16);
      memcpy(planes + 8, s.texture.eye_plane[0], 16);
      memcpy(planes + 12, s.texture.eye_plane[1], 16);
      send_vec4(p, u_genplanes, planes, 4);
    }
  }
  // These two values stand outside the serial tests, so they are compared at every draw that uses
  // them.
  if (f.alpha_func != kAlphaAlways) send_float(p, u_alpharef, s.color.alpha_ref);
  if (f.points) send_float(p, u_pointsize, s.point_line.point_size);
}

}  // namespace

// The pointer leads into Context::textures, so it must not be kept past a call that may grow that
// vector.
TextureObject* active_texture_for_draw() {
  Context& c = *current_context;
  if (!c.s.enable.texture_2d) return nullptr;
  GLuint name = c.s.texture.bound_2d;
  if (name >= c.textures.size()) return nullptr;
  TextureObject& t = c.textures[name];
  if (!t.live || t.es_name == 0) return nullptr;
  // GL 1.x textures only when the texture is complete: level 0 defined and, with a mipmap filter, the
  // levels down to 1x1 (or to the maximum level).
  const TextureLevel& l0 = t.level[t.base_level < TextureObject::kLevels ? t.base_level : 0];
  if (l0.width <= 0 || l0.height <= 0) return nullptr;
  const bool mipmapped = t.min_filter != GL_NEAREST && t.min_filter != GL_LINEAR;
  // With generate_mipmap set, the levels are taken as present and not checked.
  if (mipmapped && !t.generate_mipmap) {
    int w = l0.width, h = l0.height;
    // Each level must be half the one before, rounded down and at least 1: 64x16 asks for 32x8,
    // 16x4, 8x2, 4x1, 2x1 and 1x1. One wrong size makes the texture incomplete, and the draw goes
    // untextured.
    for (int lv = t.base_level + 1; lv < TextureObject::kLevels && lv <= t.max_level && (w > 1 || h > 1); lv++) {
      w = w > 1 ? w / 2 : 1;
      h = h > 1 ? h / 2 : 1;
      if (t.level[lv].width != w || t.level[lv].height != h) return nullptr;
    }
  }
  return &t;
}

ProgramInfo* use_program_for_state(PrimClass cls) {
  Context& c = *current_context;
  TextureObject* tex = active_texture_for_draw();
  const KeyFields f = fields_for_state(c, cls, tex);
  Key key;
  key.bits = pack(f);
  // The program of the last draw is tried first, which avoids the search while the state keeps its
  // key.
  ProgramInfo* p = c.current_program && c.current_program->key == key ? c.current_program : find_program(c, key);
  if (!p) {
    p = make_program(key, f);
    c.programs.push_back(p);
    // make_program has bound the new program, so the old record no longer tells what ES has in
    // use.
    c.current_program = nullptr;
  }
  if (c.current_program != p) {
    es.UseProgram(p->program);
    c.current_program = p;
  }
  send_uniforms(c, *p);
  return p;
}

void set_attrib_arrays(unsigned mask) {
  Context& c = *current_context;
  for (GLuint location = 0; location < 4; location++) {
    const unsigned bit = 1u << location;
    // Only arrays whose state differs from the record cost an ES call. Enabling an array elsewhere
    // would make the record wrong and the skip with it.
    if ((c.es_attrib_arrays & bit) == (mask & bit)) continue;
    if (mask & bit) es.EnableVertexAttribArray(location);
    else es.DisableVertexAttribArray(location);
  }
  c.es_attrib_arrays = mask;
}

void bind_es_texture(GLuint es_name) {
  Context& c = *current_context;
  if (c.es_texture == es_name) return;
  es.BindTexture(GL_TEXTURE_2D, es_name);
  c.es_texture = es_name;
}

// ES reads these values for every vertex whose array at that location is not enabled.
void set_vertex_attributes_constant(bool color, bool normal, bool tex) {
  Context& c = *current_context;
  const CurrentState& cur = c.s.current;
  if (color) es.VertexAttrib4f(1, cur.color[0], cur.color[1], cur.color[2], cur.color[3]);
  if (normal) es.VertexAttrib4f(2, cur.normal[0], cur.normal[1], cur.normal[2], 1);
  if (tex) es.VertexAttrib4f(3, cur.texcoord[0], cur.texcoord[1], cur.texcoord[2], cur.texcoord[3]);
}

namespace {
GLenum es_mode(PrimClass cls) {
  switch (cls) {
    case PrimClass::points: return GL_POINTS;
    case PrimClass::lines: return GL_LINES;
    default: return GL_TRIANGLES;
  }
}
}  // namespace

void draw_vertices(const Vertex* v, int count, PrimClass cls) {
  Context& c = *current_context;
  if (count <= 0) return;
  if (c.render_mode == GL_SELECT) {
    const Mat4 mvp = mat_mul(c.projection.top(), c.modelview.top());
    const int per = cls == PrimClass::points ? 1 : (cls == PrimClass::lines ? 2 : 3);
    float clip[3][4];
    // Vertices left over at the end that do not fill a whole primitive are ignored.
    for (int i = 0; i + per <= count; i += per) {
      for (int k = 0; k < per; k++) mat_transform(mvp, v[i + k].pos, clip[k]);
      select_primitive(clip, per);
    }
    return;
  }
  // Feedback mode draws nothing here.
  if (c.render_mode != GL_RENDER) return;
  ensure_es_objects();
  use_program_for_state(cls);
  // The base is either a real address or offset 0 in a bound buffer; adding the field offsets
  // works for both.
  const uintptr_t base = reinterpret_cast<uintptr_t>(upload_for_draw(GL_ARRAY_BUFFER, v, count * sizeof(Vertex)));
  const GLsizei stride = sizeof(Vertex);
  set_attrib_arrays(0xf);
  // A Vertex is 15 floats, 60 bytes: the position starts at 0, the colour at 16, the normal at 32
  // and the texture coordinates at 44.
  es.VertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + offsetof(Vertex, pos)));
  es.VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + offsetof(Vertex, color)));
  es.VertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + offsetof(Vertex, normal)));
  es.VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + offsetof(Vertex, tex)));
  TextureObject* tex = active_texture_for_draw();
  // Without a texture the old binding stays, which does no harm since the program then has no
  // sampling code.
  if (tex) bind_es_texture(tex->es_name);
  es.DrawArrays(es_mode(cls), 0, count);
}

void flush() {
  Context& c = *current_context;
  if (c.batch.empty()) return;
  // The batch is drawn from where it lies, then emptied; nothing the draw calls adds to it.
  draw_vertices(c.batch.data(), static_cast<int>(c.batch.size()), c.batch_class);
  // Clearing comes after the draw, which reads the vertices in place. With the class back at none,
  // the next batch can be of another class.
  c.batch.clear();
  c.batch_class = PrimClass::none;
}

}  // namespace glp
