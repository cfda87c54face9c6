// The Vorbis decoder's implementation, compiled once for the whole engine.
#include <stb/stb_vorbis.h>
