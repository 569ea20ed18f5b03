// picture_cache.h - pictures decoded once per run. Word pages name the same
// pictures again and again; a renderer given a cache decodes each once and
// draws it from memory afterwards.
//
// How a picture is loaded is the caller's: the cache asks its loader (by
// default load_picture, which opens the name given). A tool that confines
// what it reads hands in a loader that opens through its own checks, and
// may hand the cache the pictures it already decoded (keep), so that the
// page draws what was checked and nothing is opened twice.
//
// What is kept of a picture: only the part a page can ever show. A
// picture larger than the cache's crop in either dimension (by default
// twice the built-in layout's 600 x 800 screen each way; whoever builds the
// cache gives the crop of the layout in force, crop_for_screen) is kept as
// its centred crop, in its own pixel format (picture_crop.h), from which
// the renderer draws the same page byte for byte; get hands out the crop,
// and that is what a page's digest sums. So the renderer must draw with
// this cache only on screens no larger than half the crop each way. Every
// large picture is cropped, whatever the budget, so what is drawn and
// summed does not depend on it.
//
// Memory budget: the decoded pixels kept stay within the budget given (by
// default 64 MiB: some 900 pictures of 160 x 160 at 24 bits, or eight
// crops for the built-in screen, 1200 x 1600 at 32 bits); past it the
// picture used longest ago is dropped and loaded again when next named.
// However large the pictures, their crops fit the budget, so a data set
// that names large pictures by turns decodes each once. Only a picture
// still larger than the whole budget when cropped (a budget below one
// crop: with the default budget, a screen of more than four million
// pixels) is kept beside the others, in place of the last such picture,
// and two such named by turns are decoded again; memory stays within the
// budget and the largest crop.
// Failures are kept too (with their error code), so a missing picture is
// looked for once.
#ifndef TOOLS_PAGE_RENDERER_PICTURE_CACHE_H
#define TOOLS_PAGE_RENDERER_PICTURE_CACHE_H

#include "gx/gx_dc.h"
#include "tools/page_renderer/picture_crop.h"

#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <string>

namespace pages {

// Loads the picture at path: the data directory of the page request
// followed by the picture's name (picture_name), a name that stays inside
// the data folder by its spelling (inside_data_folder). Returns the
// picture, released with image_loader::close_image, or null with gx_error_code
// set.
using PictureLoader = std::function<gx_dc *(const std::string &path)>;

// A picture file loaded as a page's picture: only a regular file is handed
// to the readers (on a FIFO they would wait for ever); anything else fails
// with GX_ERR_FILE_OPEN. Release it with image_loader::close_image. The name is
// looked at, then opened again by the readers: for files that others may
// change meanwhile, give the cache a loader of your own.
gx_dc *load_picture(const std::string &path);

class PictureCache {
public:
    static constexpr std::size_t kDefaultBudget = std::size_t{64} << 20;
    // The crop for the built-in layout's 600 x 800 screen.
    static constexpr CropSize kDefaultCrop = crop_for_screen(600, 800);

    explicit PictureCache(PictureLoader loader = load_picture, std::size_t budget = kDefaultBudget,
                          CropSize crop = kDefaultCrop)
        : load_(std::move(loader)), budget_(budget), crop_(crop)
    {
    }
    ~PictureCache();
    PictureCache(const PictureCache &) = delete;
    PictureCache &operator=(const PictureCache &) = delete;

    // The picture at path (from memory, else from the loader; its crop
    // when it is larger than the crop), or null with gx_error_code set. The
    // context stays valid until the next call of get or keep.
    gx_dc *get(const std::string &path);

    // Takes dc (null: a picture that failed with error), loaded for path
    // as the loader would load it, so that get does not load it again.
    // Kept like a loaded picture (cropped, dc released, when it is larger
    // than the crop); dc is released at once when path is held already.
    void keep(const std::string &path, gx_dc *dc, int error);

    // Makes path another name of the picture held (or to be loaded) for
    // same_as: the same file under another spelling, decoded once.
    void alias(const std::string &path, const std::string &same_as);

    // The name the picture at path is held under: path itself, or the name
    // it was made another name of (alias). One file, one name.
    const std::string &held_name(const std::string &path) const;

    // How many times the loader was called.
    int loads() const { return loads_; }
    std::size_t kept_bytes() const { return kept_; }

private:
    struct Entry {
        gx_dc *dc; // null: the picture failed
        int error; // its gx_error_code then
        std::size_t bytes;
        std::list<std::string>::iterator use; // place in uses_
    };
    void drop_oldest();
    // Holds dc for path (its crop when it is larger than the crop),
    // dropping the pictures used longest ago until it fits the budget; one
    // larger than the whole budget takes the large place. Returns what is
    // held.
    gx_dc *hold(const std::string &path, gx_dc *dc, int error);

    PictureLoader load_;
    std::size_t budget_;
    CropSize crop_;
    std::size_t kept_ = 0;
    int loads_ = 0;
    std::map<std::string, Entry> entries_;
    std::list<std::string> uses_;                // most recently used first
    std::map<std::string, std::string> aliases_; // another name -> the name held
    // The last picture larger than the whole budget even cropped (bytes 0:
    // none).
    std::string large_path_;
    Entry large_{nullptr, 0, 0, {}};
};

} // namespace pages

#endif // TOOLS_PAGE_RENDERER_PICTURE_CACHE_H
