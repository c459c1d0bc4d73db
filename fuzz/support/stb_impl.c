/* stb_image and stb_image_write built into a fuzz target, so that the decoders it drives carry the
   target's instrumentation (the run-time module links the system's libstb instead). */
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
