# The environment every script runs the programs in when it draws without a screen of its own: Mesa's
# software rasteriser, SDL's dummy audio output unless another is asked for, and no message boxes
# (a failing program ends with its message on standard error instead of waiting for a click).
# Sourced, not run: `source "$top/scripts/lib/env.sh"` exports it for the rest of the script.
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} VYR_NO_DIALOG=1
