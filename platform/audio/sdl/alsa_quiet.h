// Silences the error lines ALSA's library writes to standard error while SDL looks for an output.
#pragma once

namespace bass_layer {

void quiet_alsa_errors();

}  // namespace bass_layer
