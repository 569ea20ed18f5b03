// Keeping decoded pictures within a memory budget.
#include "tools/page_renderer/picture_cache.h"

#include "gx/core/gx_core.h"
#include "tools/page_renderer/picture_crop.h"
#include "tools/image_loader/image_loader.h"

#include <sys/stat.h>

namespace pages {

namespace {

// The memory a picture takes: its pixels, and a little for the record and
// palette; a failure is a small entry.
std::size_t bytes_of(const gx_dc *dc)
{
    return dc == nullptr ? 64 : static_cast<std::size_t>(dc->stride) * dc->height + 2048;
}

} // namespace

gx_dc *load_picture(const std::string &path)
{
    struct stat facts;
    if (stat(path.c_str(), &facts) == 0 && S_ISREG(facts.st_mode))
        return image_loader::load_image(path.c_str());
    gx_error_code = GX_ERR_FILE_OPEN;
    return nullptr;
}

PictureCache::~PictureCache()
{
    for (auto &entry : entries_)
        image_loader::close_image(entry.second.dc);
    image_loader::close_image(large_.dc);
}

void PictureCache::drop_oldest()
{
    auto found = entries_.find(uses_.back());
    kept_ -= found->second.bytes;
    image_loader::close_image(found->second.dc);
    entries_.erase(found);
    uses_.pop_back();
}

gx_dc *PictureCache::hold(const std::string &path, gx_dc *dc, int error)
{
    if (needs_crop(dc, crop_)) {
        // Without memory for the crop the whole picture is kept: it draws
        // the same. The error of the failed crop is not the picture's.
        const int before = gx_error_code;
        if (gx_dc *part = crop_picture(dc, crop_)) {
            image_loader::close_image(dc);
            dc = part;
        }
        gx_error_code = before;
    }
    const std::size_t bytes = bytes_of(dc);
    if (bytes > budget_) { // kept beside the others, in place of the last such one
        image_loader::close_image(large_.dc);
        large_path_ = path;
        large_ = Entry{dc, error, bytes, uses_.end()};
        return dc;
    }
    while (kept_ + bytes > budget_ && !uses_.empty())
        drop_oldest();
    uses_.push_front(path);
    entries_.emplace(path, Entry{dc, error, bytes, uses_.begin()});
    kept_ += bytes;
    return dc;
}

void PictureCache::alias(const std::string &path, const std::string &same_as)
{
    if (path != same_as)
        aliases_.emplace(path, same_as);
}

const std::string &PictureCache::held_name(const std::string &path) const
{
    const auto alias = aliases_.find(path);
    return alias == aliases_.end() ? path : alias->second;
}

gx_dc *PictureCache::get(const std::string &named)
{
    const std::string &path = held_name(named);
    if (large_.bytes != 0 && large_path_ == path)
        return large_.dc;
    auto found = entries_.find(path);
    if (found != entries_.end()) {
        uses_.splice(uses_.begin(), uses_, found->second.use);
        if (found->second.dc == nullptr)
            gx_error_code = found->second.error;
        return found->second.dc;
    }
    ++loads_;
    gx_dc *dc = load_ ? load_(path) : load_picture(path);
    const int error = gx_error_code;
    dc = hold(path, dc, error);
    if (dc == nullptr)
        gx_error_code = error;
    return dc;
}

void PictureCache::keep(const std::string &path, gx_dc *dc, int error)
{
    if (entries_.count(path) != 0 || (large_.bytes != 0 && large_path_ == path))
        image_loader::close_image(dc);
    else
        hold(path, dc, error);
}

} // namespace pages
