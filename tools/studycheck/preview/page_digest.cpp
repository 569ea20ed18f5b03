// Digests of the inputs of a preview page.
#include "tools/studycheck/preview/page_digest.h"

#include "gx/core/gx_core.h"
#include "tools/context_png/context_rows.h"
#include "tools/page_renderer/page_renderer.h"

#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace studycheck {

Digest::Digest() : crc_(crc32_z(0, nullptr, 0)), adler_(adler32_z(0, nullptr, 0))
{
}

Digest &Digest::bytes(const void *data, std::size_t size)
{
    const Bytef *p = static_cast<const Bytef *>(data);
    crc_ = crc32_z(crc_, p, size);
    adler_ = adler32_z(adler_, p, size);
    length_ += size;
    return *this;
}

Digest &Digest::text(const std::string &text)
{
    number(static_cast<int64_t>(text.size()));
    return bytes(text.data(), text.size());
}

Digest &Digest::number(int64_t value)
{
    uint8_t le[8];
    for (int i = 0; i < 8; ++i)
        le[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
    return bytes(le, sizeof le);
}

std::string Digest::hex() const
{
    char out[40];
    std::snprintf(out, sizeof out, "%08lx-%08lx-%016llx", crc_ & 0xFFFFFFFFul,
                  adler_ & 0xFFFFFFFFul, static_cast<unsigned long long>(length_));
    return out;
}

namespace {

// A picture as the renderer draws it: its size and its colours row by row;
// a picture that could not be loaded by its error code.
void add_picture(Digest &d, const gx_dc *dc, int error)
{
    if (dc == nullptr || dc->width < 1 || dc->height < 1) {
        d.text("missing").number(error);
        return;
    }
    d.number(dc->width).number(dc->height);
    std::vector<uint8_t> row(3 * static_cast<std::size_t>(dc->width));
    for (int32_t y = 0; y < dc->height; ++y) {
        context_row_rgb(dc, y, row.data());
        d.bytes(row.data(), row.size());
    }
}

// A file's whole content (the font, the program), or a mark that it could
// not be read: a file that cannot be read makes every page differ from a
// run that read it.
void add_file(Digest &d, const char *path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        d.text(std::string("unreadable ") + path);
        return;
    }
    std::vector<char> buffer(1 << 16);
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
        d.bytes(buffer.data(), static_cast<std::size_t>(in.gcount()));
}

} // namespace

std::string page_layout_bytes()
{
    // Every value of the layout in force, in a fixed order; not its name,
    // so the same page described in two files draws nothing again. The
    // fonts' own bytes are added by the caller.
    const page_layout::PageLayout &l = pages::layout_in_force();
    std::string text;
    auto add = [&text](int v) { text += std::to_string(v) + " "; };
    auto add_text = [&text](const std::string &t) {
        text += std::to_string(t.size()) + ":" + t + " ";
    };
    auto add_rect = [&](const page_layout::Rect &r) {
        for (int v : {r.x0, r.y0, r.x1, r.y1})
            add(v);
    };
    auto add_box = [&](const page_layout::TextBox &b) {
        for (int v : {b.x, b.baseline, b.last_column})
            add(v);
        add_text(b.beyond);
        add_text(b.font);
    };
    auto add_icon = [&](const page_layout::IconSpot &i) {
        for (int v : {i.tile, i.x, i.y})
            add(v);
    };
    for (int v : {l.screen_width, l.screen_height, l.screen_depth})
        add(v);
    add_text(l.font);
    for (const page_layout::Rect &r : l.pictures)
        add_rect(r);
    for (const page_layout::Rect &r : l.answers)
        add_rect(r);
    add_rect(l.query_band);
    add_rect(l.header_rule);
    for (const page_layout::TextBox *b :
         {&l.title, &l.counter, &l.query, &l.timeout, &l.answer_label, &l.answer_digit})
        add_box(*b);
    add_text(l.icon_sheet);
    add(l.icon_size);
    for (const page_layout::IconSpot *i : {&l.star, &l.heart, &l.clock, &l.check})
        add_icon(*i);
    return text;
}

PageDigests::PageDigests(pages::PictureCache &pictures, const gx_imagelist *icons)
    : pictures_(pictures)
{
    Digest shared;
    add_file(shared, pages::page_font());
    shared.text(page_layout_bytes());
    // A text box's own font, as the page's.
    const page_layout::PageLayout &layout = pages::layout_in_force();
    for (const page_layout::TextBox *b :
         {&layout.title, &layout.counter, &layout.query, &layout.timeout, &layout.answer_label,
          &layout.answer_digit})
        if (!b->font.empty())
            add_file(shared, b->font.c_str());
    // The program: any change to how it draws is a change of its bytes.
    add_file(shared, "/proc/self/exe");
    shared.number(icons != nullptr ? icons->count : -1);
    for (int i = 0; icons != nullptr && i < icons->count; ++i)
        add_picture(shared, icons->images[i], 0);
    shared_ = shared.hex();
}

const std::string &PageDigests::picture(const std::string &name)
{
    // A name the renderer does not draw by its spelling (it leaves the data
    // folder) has one digest; every other is keyed by the file it names, so
    // that a picture under many spellings is converted and summed once.
    const bool inside = pages::inside_data_folder(name);
    const std::string &key = inside ? pictures_.held_name(name) : kOutside;
    auto found = picture_digests_.find(key);
    if (found != picture_digests_.end())
        return found->second;
    Digest d;
    if (!inside) {
        d.text("outside");
    } else {
        gx_error_code = 0;
        const gx_dc *dc = pictures_.get(name);
        add_picture(d, dc, gx_error_code);
    }
    return picture_digests_.emplace(key, d.hex()).first->second;
}

std::string PageDigests::page(const wp_chapter &chapter, const wp_page &page, int number, int total)
{
    Digest d;
    d.text(shared_).text(chapter.title).number(number).number(total);
    d.text(page.query).text(page.path).number(page.ans).number(page.timeout);
    for (int k = 0; k < 4; ++k)
        d.text(pages::picture_slot(page, k)).text(picture(pages::picture_name(page, k)));
    return d.hex();
}

} // namespace studycheck
