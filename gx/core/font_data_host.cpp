// Reading a font file whole, and inflating gzip-compressed fonts with zlib.
//
// The face is opened from memory so that glyph lookups never seek in the
// file: a gzip stream read by seeking backwards would be inflated again from
// its start on every seek.
#include "gx/core/font_data.h"

#include <zlib.h>

#include <algorithm>

namespace {

bool read_whole(FILE *file, std::vector<uint8_t> &bytes, size_t limit)
{
    // A file that cannot seek (a pipe) is read from where it stands.
    if (std::fseek(file, 0, SEEK_SET) != 0)
        std::clearerr(file);
    bytes.clear();
    uint8_t chunk[64 * 1024];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        if (got > limit - bytes.size())
            return false;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return std::ferror(file) == 0;
}

bool is_gzip(const std::vector<uint8_t> &bytes)
{
    return bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
}

// Ends the inflate stream on every way out.
struct InflateStream {
    z_stream stream{};
    bool ready = false;
    InflateStream() { ready = inflateInit2(&stream, 16 + MAX_WBITS) == Z_OK; } // gzip wrapper
    ~InflateStream()
    {
        if (ready)
            inflateEnd(&stream);
    }
    InflateStream(const InflateStream &) = delete;
    InflateStream &operator=(const InflateStream &) = delete;
};

bool gunzip(const std::vector<uint8_t> &packed, std::vector<uint8_t> &bytes, size_t limit)
{
    InflateStream inflater;
    if (!inflater.ready || packed.size() > limit)
        return false;
    z_stream &zs = inflater.stream;
    zs.next_in = const_cast<Bytef *>(packed.data());
    zs.avail_in = static_cast<uInt>(packed.size());
    bytes.assign(std::min(limit, packed.size() * 4 + 4096), 0);
    int result;
    do {
        if (zs.total_out == bytes.size()) {
            if (bytes.size() == limit)
                return false;
            bytes.resize(std::min(limit, bytes.size() * 2));
        }
        zs.next_out = bytes.data() + zs.total_out;
        zs.avail_out = static_cast<uInt>(bytes.size() - zs.total_out);
        result = inflate(&zs, Z_NO_FLUSH);
    } while (result == Z_OK);
    bytes.resize(zs.total_out);
    return result == Z_STREAM_END;
}

} // namespace

bool read_font_data(FILE *file, std::vector<uint8_t> &bytes, size_t limit)
{
    std::vector<uint8_t> raw;
    if (!read_whole(file, raw, limit))
        return false;
    if (!is_gzip(raw)) {
        bytes.swap(raw);
        return true;
    }
    return gunzip(raw, bytes, limit);
}
