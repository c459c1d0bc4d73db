// The output device on SDL audio: SDL's audio thread asks for blocks and the shared mixer fills them.
#include <SDL.h>

#include "alsa_quiet.h"
#include "layer.h"

namespace bass_layer {

namespace {

SDL_AudioDeviceID device_id = 0;

void SDLCALL fill(void*, Uint8* out, int len) { mix_output(reinterpret_cast<int16_t*>(out), len / 4); }

}  // namespace

bool output_open(int device, int rate) {
  quiet_alsa_errors();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  const char* name = nullptr;  // SDL's default output
  if (device > 0) {
    if (device > SDL_GetNumAudioDevices(0) || !(name = SDL_GetAudioDeviceName(device - 1, 0))) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
  }
  SDL_AudioSpec want;
  SDL_zero(want);
  want.freq = rate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = fill;
  // No changes allowed: SDL converts to whatever the hardware takes.
  SDL_AudioDeviceID id = SDL_OpenAudioDevice(name, 0, &want, nullptr, 0);
  if (id == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  device_id = id;
  return true;
}

bool output_real_time() {
  // SDL's disk driver writes a file at whatever pace it is asked; every other one plays (or, the dummy
  // driver, stands in for a device that plays) at the rate of the sound.
  const char* driver = SDL_GetCurrentAudioDriver();
  return !(driver && SDL_strcmp(driver, "disk") == 0);
}

void output_pause(bool pause) {
  if (device_id) SDL_PauseAudioDevice(device_id, pause ? 1 : 0);
}

void output_close() {
  if (!device_id) return;
  SDL_CloseAudioDevice(device_id);  // waits for the callback to return
  device_id = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace bass_layer
