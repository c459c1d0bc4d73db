// The player's picture (see picture.h).
#include "tools/play/picture.h"

#include "demo/prepare.h"
#include "demo/segments.h"
#include "tools/play/play.h"
#include "tools/view/view.h"

// Draws into the bound target; play_take_seek is tested first so that a paused draw clears it too.
void play_draw(int32_t time) {
  view_bind_target();
  if (play_take_seek() || play_paused()) demo_prepare_frame(time);
  DRAWSEGMENT(time);
}
