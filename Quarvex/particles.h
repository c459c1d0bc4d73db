// The particle pool of a scene: emission from enabled emitters, camera-facing additive billboards,
// movement and ageing, one step per call (one call per rendered frame).
#pragma once
#include <stdint.h>

#include <random>

#include "Quarvex/records.h"

// Takes a pool of PARTICLES slots (56 bytes each) from the Base module under the tag
// "<scene name> particle info ", sets PARTICLES and marks every slot free. Without memory the process
// ends at once with exit code 1.
void _QVX_GENPARTICLES(_QVX_SCENE& SCENE, int32_t PARTICLES);
// Returns the pool; PARTICLES is left as it was.
void _QVX_FREEPARTICLES(_QVX_SCENE& SCENE);
// Emits, draws and ages the scene's particles. FRAME evaluates the emitters' position tracks; the camera
// of the scene's pass must be set up already (CAMPOSITION, CAMTARGET).
void _QVX_RENDERPARTICLES(_QVX_SCENE& SCENE, float FRAME);

// The random source of the particles' velocity spread (seeded with 0 at start). Whoever draws particles
// that must not count, such as a start-up warm-up, saves it before and puts it back after.
std::mt19937& qvx_particle_random();
