// The files the start-up loads, and the music's place in the sequence.
#include "demo/sequence.h"

#include <bass.h>
// The layer's seek (BASS_ChannelSetPosition), which the sequence itself never calls: the player and the
// page start the music at a time of their own.
#include <bass_layer.h>

#include "sound/sound.h"

// Each cut of segment 3 is a record of its own, also where files repeat: six groups of three, cam2
// and cam6 and then in turn cam1, cam3, cam4, cam5, cam7, cam8.
const demo_scene_file demo_scene_files[demo_scene_file_count] = {
    {&GYAR01, "3ddata\\gyar01.qvx", "textures", 0},
    {&GYAR01CAM, "3ddata\\gyar01_cam.qvx", nullptr, 0},
    {&GYAR02, "3ddata\\gyar02.qvx", "textures", 5000},
    {&ROBOT, "3ddata\\robot.qvx", "textures", 5000},
    {&GYAR03, "3ddata\\gyar03.qvx", "textures", 0},
    {&CAMCUTS[0], "3ddata\\cam2.qvx", nullptr, 0},
    {&CAMCUTS[1], "3ddata\\cam6.qvx", nullptr, 0},
    {&CAMCUTS[2], "3ddata\\cam1.qvx", nullptr, 0},
    {&CAMCUTS[3], "3ddata\\cam2.qvx", nullptr, 0},
    {&CAMCUTS[4], "3ddata\\cam6.qvx", nullptr, 0},
    {&CAMCUTS[5], "3ddata\\cam3.qvx", nullptr, 0},
    {&CAMCUTS[6], "3ddata\\cam2.qvx", nullptr, 0},
    {&CAMCUTS[7], "3ddata\\cam6.qvx", nullptr, 0},
    {&CAMCUTS[8], "3ddata\\cam4.qvx", nullptr, 0},
    {&CAMCUTS[9], "3ddata\\cam2.qvx", nullptr, 0},
    {&CAMCUTS[10], "3ddata\\cam6.qvx", nullptr, 0},
    {&CAMCUTS[11], "3ddata\\cam5.qvx", nullptr, 0},
    {&CAMCUTS[12], "3ddata\\cam2.qvx", nullptr, 0},
    {&CAMCUTS[13], "3ddata\\cam6.qvx", nullptr, 0},
    {&CAMCUTS[14], "3ddata\\cam7.qvx", nullptr, 0},
    {&CAMCUTS[15], "3ddata\\cam2.qvx", nullptr, 0},
    {&CAMCUTS[16], "3ddata\\cam6.qvx", nullptr, 0},
    {&CAMCUTS[17], "3ddata\\cam8.qvx", nullptr, 0},
};

const demo_overlay_file demo_overlay_files[demo_overlay_file_count] = {
    {&INTRO, "2ddata/intro.ife"}, {&OUTRO, "2ddata/outro.ife"}, {&CREDITS, "2ddata/credits.ife"},
    {&FLASH, "2ddata/flash.ife"}, {&BLUR, "2ddata/blur.ife"},   {&HATTER, "2ddata/hatter.ife"},
};

void demo_music_seek(int32_t time) {
  if (!MUSICSTREAM) return;
  // A byte offset on a whole frame of two 16-bit channels.
  BASS_ChannelSetPosition(MUSICSTREAM, static_cast<DWORD>(time * demo_music_bytes_per_second / 1000) & ~3u);
}

int32_t demo_music_ms() {
  const uint32_t pos = MUSICPOSITION();
  if (pos == 0xFFFFFFFFu) return -1;
  return static_cast<int32_t>(static_cast<int64_t>(pos) * 1000 / demo_music_bytes_per_second);
}
