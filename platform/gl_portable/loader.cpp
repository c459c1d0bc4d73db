/*
 * Stores the two function pointers the platform hands in; a later call replaces the earlier
 * pointer, null included.
 */
#include "gl_portable.h"

namespace {
void* (*es_loader)(const char*) = nullptr;
void* (*context_query)(void) = nullptr;
}  // namespace

extern "C" void gl_portable_set_loader(void* (*loader)(const char* name)) { es_loader = loader; }
extern "C" void gl_portable_set_context_query(void* (*current_context)(void)) { context_query = current_context; }
