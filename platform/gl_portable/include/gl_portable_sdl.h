// The SDL side of the choice of GL, for every place that makes a context through SDL (the Win32
// subset, the tools' windows): with the portable GL an OpenGL ES 2.0 context, otherwise a
// compatibility context of any version for the system's OpenGL 1.x. Call before the window is made.
#pragma once
#include <SDL.h>

#include "gl_portable_choice.h"

inline void gl_portable_sdl_context_attributes() {
  if (gl_portable_chosen()) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  } else {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
  }
}
