// The portable GL: the fixed-function OpenGL 1.x, the WGL lookup and the GLU functions that the system
// calls, implemented over OpenGL ES 2.0 (WebGL 1 in a browser). Its functions are not exported under
// their GL names, so they never clash with a system GL in the same process: callers look each one up
// by name, as they would in a GL library.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// The layer's own entry point for a GL ("glBegin", "glGenBuffersARB"), WGL ("wglGetProcAddress") or
// GLU ("gluPerspective") function name; nil for a name the layer does not provide.
void* gl_portable_proc(const char* name);

// How the layer finds the OpenGL ES 2.0 functions of the current context (SDL_GL_GetProcAddress,
// eglGetProcAddress). Set before the first GL call; the functions are looked up again when it changes.
void gl_portable_set_loader(void* (*loader)(const char* name));

// How the layer tells contexts apart (SDL_GL_GetCurrentContext, eglGetCurrentContext): the layer keeps
// its state (matrices, lights, buffers, programs) per context. Without it there is one context. The
// layer asks once per GL call, except for the vertices between glBegin and glEnd, which go to the
// context that glBegin found.
void gl_portable_set_context_query(void* (*current_context)(void));

// Tells the layer that the platform is about to delete its current context: the layer drops its state
// for it, so that a context made later at the same address starts afresh. Call it while the context is
// still current. Also handed out by gl_portable_proc under this name, for callers that reach the layer
// through a GL library's lookup only.
void gl_portable_forget_current_context(void);

#ifdef __cplusplus
}
#endif
