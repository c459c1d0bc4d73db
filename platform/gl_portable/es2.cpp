// Loading the ES 2.0 functions through the platform's loader.
#include "es2.h"

#include <stdio.h>
#include <string.h>

#include "gl_enums.h"

namespace glp {

// Resolves the ES 2.0 entry points into one shared table and answers extension queries through it.
// es2_load has to run before a call goes through the table, whose pointers start out null;
// es2_has_extension copes with an unfilled table by answering false.
Es2 es;

bool es2_load(void* (*loader)(const char*)) {
  bool ok = true;
  if (!loader) return false;
// A missing function does not stop the loop, so one run reports all the missing names and leaves
// their pointers null.
#define GLP_ES2_LOAD(ret, name, params)                                                  \
  es.name = reinterpret_cast<ret(GLP_APIENTRY*) params>(loader("gl" #name));             \
  if (!es.name) {                                                                        \
    fprintf(stderr, "gl_portable: the OpenGL ES 2.0 function gl%s is missing\n", #name); \
    ok = false;                                                                          \
  }
  GLP_ES2_FUNCTIONS(GLP_ES2_LOAD)
#undef GLP_ES2_LOAD
  return ok;
}

bool es2_has_extension(const char* ext) {
  if (!es.GetString) return false;
  const char* all = reinterpret_cast<const char*>(es.GetString(GL_EXTENSIONS));
  if (!all) return false;
  const size_t n = strlen(ext);
  // A match counts when it is a whole space-separated word: searching for GL_OES_depth24 skips a
  // longer name that merely contains it and goes on from the next character.
  for (const char* p = strstr(all, ext); p; p = strstr(p + 1, ext))
    if ((p == all || p[-1] == ' ') && (p[n] == ' ' || p[n] == 0)) return true;
  return false;
}

}  // namespace glp
