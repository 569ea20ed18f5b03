// Reading and writing the list of the pages a preview drew.
#include "tools/studycheck/preview/page_manifest.h"

#include <sstream>

namespace studycheck {

namespace {

const char kSignature[] = "# pages drawn by studycheck --render: NAME SIZE DIGEST";
// 10,000 pages take some 600 KB.
constexpr std::size_t kMaxManifestBytes = std::size_t{16} << 20;

} // namespace

PageManifest::PageManifest(OutputDir &out) : out_(out)
{
    std::vector<std::string> lines;
    if (!out_.read_list(kPageManifest, kSignature, kMaxManifestBytes, lines)) {
        // A regular file too large to be ours, or not signed as ours, is
        // not; anything else (nothing, or what the writer refuses to
        // replace) is the writer's.
        ours_ = out_.file_size(kPageManifest) < 0;
        return;
    }
    for (const std::string &line : lines) {
        std::istringstream fields(line);
        std::string name, digest;
        long long size = -1;
        if (fields >> name >> size >> digest && size >= 0)
            before_[name] = {size, digest};
    }
}

bool PageManifest::current(const std::string &name, const std::string &digest) const
{
    const auto found = before_.find(name);
    return found != before_.end() && found->second.digest == digest &&
           out_.file_size(name) == found->second.size;
}

void PageManifest::record(const std::string &name, const std::string &digest, long long size)
{
    now_[name] = {size, digest};
}

bool PageManifest::save()
{
    if (!ours_)
        return true;
    std::string text = std::string(kSignature) + "\n";
    for (const auto &[name, entry] : now_)
        text += name + " " + std::to_string(entry.size) + " " + entry.digest + "\n";
    return out_.write_text(kPageManifest, text);
}

} // namespace studycheck
