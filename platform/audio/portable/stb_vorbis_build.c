/* The Ogg Vorbis decoder of stb_vorbis (Debian's libstb-dev, header/source form), compiled in: the
   portable decoders read from memory only. */
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb_vorbis.h>
