// picture_cache.h - pictures decoded once per run. Word pages name the same
// pictures again and again; a renderer given a cache decodes each once and
// draws it from memory afterwards.
//
// Memory budget: the decoded pixels kept stay within the budget given (by
// default 64 MiB, some 900 pictures of 160 x 160 at 24 bits); past it the
// picture used longest ago is dropped and decoded again when next named. A
// picture larger than the whole budget is decoded for its page and not
// kept. Failures are kept too (with their error code), so a missing
// picture is looked for once.
#ifndef TOOLS_PAGE_RENDERER_PICTURE_CACHE_H
#define TOOLS_PAGE_RENDERER_PICTURE_CACHE_H

#include "gx/gx_dc.h"

#include <cstddef>
#include <list>
#include <map>
#include <string>

namespace pages {

class PictureCache {
public:
    static constexpr std::size_t kDefaultBudget = std::size_t{64} << 20;

    explicit PictureCache(std::size_t budget = kDefaultBudget) : budget_(budget) {}
    ~PictureCache();
    PictureCache(const PictureCache &) = delete;
    PictureCache &operator=(const PictureCache &) = delete;

    // The picture at path (loaded as the renderer loads it: regular files
    // only), or null with gx_error_code set. The context stays valid until
    // the next call of get.
    gx_dc *get(const std::string &path);

    std::size_t kept_bytes() const { return kept_; }

private:
    struct Entry {
        gx_dc *dc;        // null: the picture failed
        int error;        // its gx_error_code then
        std::size_t bytes;
        std::list<std::string>::iterator use; // place in uses_
    };
    void drop_oldest();

    std::size_t budget_;
    std::size_t kept_ = 0;
    std::map<std::string, Entry> entries_;
    std::list<std::string> uses_; // most recently used first
    gx_dc *passing_ = nullptr;    // a picture too large to keep, until the next get
};

// A picture file loaded as a page's picture: only a regular file is handed
// to the readers (on a FIFO they would wait for ever); anything else fails
// with GX_ERR_FILE_OPEN. Release it with image_loader::close_image.
gx_dc *load_picture(const std::string &path);

} // namespace pages

#endif // TOOLS_PAGE_RENDERER_PICTURE_CACHE_H
