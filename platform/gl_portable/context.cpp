// Contexts of the layer: one Context per GL context of the platform, made on the first call in it and
// dropped when the platform says the context is deleted, and the ES 2.0 functions loaded through the
// platform's loader.
#include <stdio.h>

#include "gl_portable.h"
#include "layer.h"

namespace glp {

namespace {
void* (*es_loader)(const char*) = nullptr;
void* (*context_query)(void) = nullptr;
bool es_loaded = false;

// The layer's contexts by the platform's names for them.
struct KnownContext {
  void* id;
  Context* context;
};
std::vector<KnownContext> known;

// Where current_context points before the first context is made and after the current one is
// forgotten: a record that belongs to no platform context, so the vertex calls always have one to
// look at (outside glBegin they do nothing).
Context no_context;

Context* make_context(void* id) {
  if (!es_loaded) es_loaded = es2_load(es_loader);
  Context* c = new Context;
  c->id = id;
  c->textures.resize(1);
  c->textures[0].live = true;
  c->buffers.resize(1);
  c->prim.reserve(1024);
  c->batch.reserve(4096);
  c->attrib_stack.reserve(16);
  c->client_attrib_stack.reserve(16);
  c->name_stack.reserve(64);
  c->modelview.s[0] = c->projection.s[0] = c->texture_matrix.s[0] = mat_identity();
  known.push_back({id, c});
  return c;
}
}  // namespace

Context* current_context = &no_context;

Context& current() {
  void* id = context_query ? context_query() : nullptr;
  if (current_context != &no_context && current_context->id == id) return *current_context;
  for (const KnownContext& k : known)
    if (k.id == id) return *(current_context = k.context);
  current_context = make_context(id);
  return *current_context;
}

void forget_context(void* id) {
  for (size_t i = 0; i < known.size(); i++) {
    if (known[i].id != id) continue;
    Context* c = known[i].context;
    // The ES objects went with the platform's context; only our records of them are left to drop.
    for (ProgramInfo* p : c->programs) delete_program_info(p);
    if (current_context == c) current_context = &no_context;
    delete c;
    known.erase(known.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
}

void set_error(GLenum err) {
  Context& c = *current_context;
  if (c.error == GL_NO_ERROR) c.error = err;
}

void ensure_es_objects() {
  Context& c = *current_context;
  if (c.es_ready) return;
  c.es_ready = true;
  es.GenBuffers(kStreamBuffers, c.stream_vbo);
  es.GenBuffers(1, &c.stream_ibo);
#ifdef __EMSCRIPTEN__
  c.client_arrays = false;
#endif
  c.has_uint_index = es2_has_extension("GL_OES_element_index_uint");
  c.has_aniso = es2_has_extension("GL_EXT_texture_filter_anisotropic");
  c.has_npot = es2_has_extension("GL_OES_texture_npot") || es2_has_extension("GL_ARB_texture_non_power_of_two");
  if (c.has_aniso) es.GetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &c.es_max_aniso);
  es.GetIntegerv(GL_RED_BITS, &c.es_red_bits);
  es.GetIntegerv(GL_ALPHA_BITS, &c.es_alpha_bits);
  es.GetIntegerv(GL_DEPTH_BITS, &c.es_depth_bits);
  es.GetIntegerv(GL_STENCIL_BITS, &c.es_stencil_bits);
  // GL 1.x and ES 2.0 start with the same enables and clear values, so the records' defaults hold; only
  // the viewport and the scissor box depend on the window (its size at the first make-current), so
  // they are read back from ES.
  es.GetIntegerv(GL_VIEWPORT, c.s.viewport.viewport);
  es.GetIntegerv(GL_SCISSOR_BOX, c.s.scissor.box);
  es.Enable(GL_DITHER);
}

}  // namespace glp

extern "C" void gl_portable_set_loader(void* (*loader)(const char* name)) {
  if (loader != glp::es_loader) glp::es_loaded = false;
  glp::es_loader = loader;
}

extern "C" void gl_portable_set_context_query(void* (*current_context)(void)) {
  glp::context_query = current_context;
}

extern "C" void gl_portable_forget_current_context(void) {
  glp::forget_context(glp::context_query ? glp::context_query() : nullptr);
}
