/* stb_image_resize's implementation, compiled once for picture_fit (the
 * header from Debian's libstb-dev; a single-header library). */
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>
