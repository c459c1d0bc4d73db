// The program's one random generator: 32-bit MT19937 seeded with 0, never from the clock, so every run
// draws the same numbers. The start-up's beat offsets and the sound unit's music choice share it.
#pragma once
#include <stdint.h>

#include <random>

extern std::mt19937 base_random_gen;

// A number in 0 to RANGE - 1: the next 32-bit output times RANGE, shifted right by 32.
uint32_t base_random_range(uint32_t range);
