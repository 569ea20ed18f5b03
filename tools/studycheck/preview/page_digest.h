// page_digest.h - what a preview page is drawn from, as a digest of its
// contents: the page's record and chapter title, its number and the page
// count, the pictures it shows and the icons (as decoded, so a picture
// redraws exactly the pages that show it; a large picture as the cache
// keeps it, its crop, which is all the pages draw of it), the font, the
// page layout and the program itself. Two runs that give a page the same digest draw it
// byte for byte the same; the preview redraws a page only when its digest
// changed (page_manifest.h). Dates play no part.
//
// The digest is zlib's CRC-32 and Adler-32 of the same bytes with their
// count: 96 bits that a change of content escapes only by chance.
#ifndef TOOLS_STUDYCHECK_PAGE_DIGEST_H
#define TOOLS_STUDYCHECK_PAGE_DIGEST_H

#include "content/quizdeck.h"
#include "gx/gx_dc.h"
#include "gx/tilesheet/tilesheet.h"
#include "tools/page_renderer/picture_cache.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace studycheck {

class Digest {
public:
    Digest();
    Digest &bytes(const void *data, std::size_t size);
    // A text with its length, so that "ab" + "c" and "a" + "bc" differ.
    Digest &text(const std::string &text);
    Digest &number(int64_t value);
    // "CCCCCCCC-AAAAAAAA-LLLLLLLLLLLLLLLL" (hexadecimal).
    std::string hex() const;

private:
    unsigned long crc_;
    unsigned long adler_;
    uint64_t length_ = 0;
};

// The digests of one run: what every page shares (font, layout, program,
// icons) once, each picture once however many pages show it.
class PageDigests {
public:
    // pictures gives the pictures as the renderer gets them; icons may be null.
    PageDigests(pages::PictureCache &pictures, const gx_imagelist *icons);

    // The digest of word page `number` of `total`.
    std::string page(const wp_chapter &chapter, const wp_page &page, int number, int total);

private:
    const std::string &picture(const std::string &name);

    pages::PictureCache &pictures_;
    std::string shared_; // font, layout, program, icons
    // By the name the cache holds the picture under; kOutside for names
    // that leave the data folder.
    std::map<std::string, std::string> picture_digests_;
    inline static const std::string kOutside{"\0outside", 8};
};

// The page layout in force as it enters every page's digest: each of its
// values (not its name: the same page described by another file draws
// nothing again). Fonts named by the layout enter by their bytes.
std::string page_layout_bytes();

} // namespace studycheck

#endif // TOOLS_STUDYCHECK_PAGE_DIGEST_H
