// Internal to picture_facts: the examination of each format, on a file
// already opened and measured (facts.file_bytes set).
#ifndef TOOLS_PICTURE_FACTS_FACTS_READERS_H
#define TOOLS_PICTURE_FACTS_FACTS_READERS_H

#include "tools/picture_facts/picture_facts.h"

#include <cstdio>

namespace picture_facts {

void examine_bmp(std::FILE *file, PictureFacts &facts);
void examine_jpeg(std::FILE *file, PictureFacts &facts);

} // namespace picture_facts

#endif // TOOLS_PICTURE_FACTS_FACTS_READERS_H
