// Loading each named picture with the device's readers.
#include "tools/studycheck/check/picture_checks.h"

#include "tools/page_renderer/page_renderer.h"
#include "tools/picture_examination/picture_examination.h"
#include "tools/studycheck/check/name_hints.h"
#include "gx/core/gx_core.h"
#include "tools/image_loader/image_loader.h"

#include <algorithm>
#include <cctype>
#include <unistd.h>

namespace studycheck {

namespace {

// The part after the last dot, lowered, or empty when there is no dot or the last dot lies in a
// folder name: "a.JPG" gives "jpg", "d.v/pic" gives "".
std::string lower_extension(const std::string &name)
{
    const std::size_t dot = name.find_last_of('.');
    const std::size_t slash = name.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = name.substr(dot + 1);
    for (char &c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

} // namespace

// Runs once per picture name; check keeps what it returns and reports it at each line naming the
// picture.
std::vector<PictureChecks::Finding> PictureChecks::examine(const std::string &picture)
{
    std::vector<Finding> findings;
    const std::string shown = "picture " + picture;
    const DataFile file = folder_.open(picture, kMaxPictureBytes);
    if (!file.ok()) {
        // A name leading out of the folder is remembered so check returns false, and is never
        // handed to the cache; any other open failure is handed over with no picture, so the
        // preview fails it as its own loader would.
        if (file.refusal() == Refusal::Outside)
            outside_.insert(picture);
        else if (keep_ != nullptr)
            keep_->keep(picture, nullptr, GX_ERR_FILE_OPEN); // as the preview's loader fails
        // Open failures are faults of the name, not of the file, so they are told at every line
        // naming it; only a missing file gets a name hint.
        const bool missing = file.refusal() == Refusal::Missing;
        findings.push_back({true, shown + " " + refusal_text(file, kMaxPictureBytes) +
                                      (missing ? did_you_mean(picture) : std::string())});
        return findings;
    }
    const int copy = memory_copy(file);
    // Without a memory copy nothing is examined, and the failure is told once.
    if (copy < 0) {
        findings.push_back({true, shown + " cannot be read into memory", true});
        return findings;
    }
    // The reader opens the copy by this name, so it reads the memory copy and never the data file
    // itself.
    const std::string path = "/proc/self/fd/" + std::to_string(copy);
    // The device's reader, with what it prints held back, and the file
    // examined: each problem is reported with its picture.
    gx_dc *dc = nullptr;
    const picture_examination::Examination examined = picture_examination::examine(
        copy, image_loader::Readers::kDevice, picture_examination::context_loader(path, dc));
    const image_loader::Format kind = examined.reader;
    // Read at once after the examination, before the copy is closed.
    const int code = gx_error_code;
    std::vector<std::string> damage = examined.problems;
    close(copy);
    // A null dc means the reader refused the picture: only the first problem found joins the
    // refusal, while a decoded picture gets each problem as its own finding.
    if (dc == nullptr) {
        // The reader's refusal and, when the file ends early, why.
        findings.push_back({true,
                            shown + " is refused by the " + image_loader::reader_name(kind) +
                                " reader: error " + std::to_string(code) + " (" +
                                image_loader::error_text(code) + ")" +
                                (damage.empty() ? "" : ": " + damage.front()),
                            true});
    } else {
        for (const std::string &problem : damage)
            findings.push_back({true, shown + ": " + problem, true});
    }
    // Only a decoded picture has a size to compare with its place on the page; being too large is
    // a warning.
    if (dc != nullptr && (dc->width > pages::kPictureRoom || dc->height > pages::kPictureRoom)) {
        findings.push_back({false,
                            shown + " is " + std::to_string(dc->width) + " x " +
                                std::to_string(dc->height) +
                                " pixels, larger than "
                                "its place on the page (" +
                                std::to_string(pages::kPictureRoom) + " x " +
                                std::to_string(pages::kPictureRoom) + ")",
                            true});
    }
    // dc passes to the cache, null or not, with the reader's code; without a cache it is closed
    // here, so examine keeps no picture.
    if (keep_ != nullptr)
        keep_->keep(picture, dc, code); // the page draws what was checked
    else
        image_loader::close_image(dc);
    const std::string extension = lower_extension(picture);
    const bool named_jpeg = extension == "jpg" || extension == "jpeg";
    // Only a BMP under a JPEG name, or a JPEG under a .bmp name, is reported; other names and
    // formats are not compared.
    if ((extension == "bmp" && kind == image_loader::Format::kJpeg) ||
        (named_jpeg && kind == image_loader::Format::kBmp))
        findings.push_back({false,
                            shown + " holds " +
                                (kind == image_loader::Format::kJpeg ? "a JPEG" : "no JPEG") +
                                " file under a ." + extension + " name",
                            true});
    return findings;
}

bool PictureChecks::check(Report &report, const std::string &file, LineNumber line,
                          const std::string &picture)
{
    // The first line to name a picture examines it; later lines reuse its findings.
    auto found = found_.find(picture);
    const bool first = found == found_.end();
    if (first) {
        found = found_.emplace(picture, examine(picture)).first;
    }
    for (const Finding &finding : found->second) {
        if (finding.in_file && !first)
            continue; // told at the first line that names the picture
        if (finding.error)
            report.error(file, line, finding.text);
        else
            report.warning(file, line, finding.text);
    }
    // Every line naming a picture outside the folder gets false, not only the first.
    return outside_.count(picture) == 0;
}

} // namespace studycheck
