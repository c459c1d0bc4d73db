/* stb_image and stb_image_write compiled into the module, for the Windows build: Debian's libstb has no
   Windows build, so the module carries the decoders of the same header/source form itself. */
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
