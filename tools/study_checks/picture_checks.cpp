// Loading each named picture with the device's readers.
#include "tools/study_checks/picture_checks.h"

#include "tools/page_layout/fit_hint.h"
#include "tools/page_renderer/page_renderer.h"
#include "tools/picture_examination/picture_examination.h"
#include "tools/picture_fit/source_picture.h"
#include "tools/study_checks/name_hints.h"
#include "tools/study_checks/visible_text.h"
#include "gx/core/gx_core.h"
#include "tools/image_loader/image_loader.h"

#include <algorithm>
#include <cctype>
#include <unistd.h>

namespace studycheck {

namespace {

// The text after the last dot, lower-cased, so "x/Pic.JPG" gives "jpg".
std::string lower_extension(const std::string &name)
{
    const std::size_t dot = name.find_last_of('.');
    const std::size_t slash = name.find_last_of('/');
    // A dot before the last slash belongs to a folder name, so "a.b/c" has no extension and gives
    // an empty string.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = name.substr(dot + 1);
    for (char &c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

// The command that mends the picture, run where the readers open it.
std::string fit_hint(const std::string &picture, const char *what)
{
    // The text starts with "; " so that it can be appended to a finding's sentence.
    return std::string("; ") + what + ", run in the data folder: " +
           page_layout::fit_command(picture, pages::layout_in_force());
}

// What a picture drawn in place slot covers besides its own place: the
// title (above the query's band), the query's band, the answers' row.
std::string covered(int slot, int width, int height)
{
    // The picture is centred in its cell. With a cell 100 wide and a picture 140 wide, drawn.x0 is
    // cell.x0 + (100 - 140) / 2 = cell.x0 - 20, so it spills 20 pixels past each side.
    const pages::Rect cell = pages::picture_cell(slot);
    const int room_width = cell.x1 - cell.x0 + 1, room_height = cell.y1 - cell.y0 + 1;
    const pages::Rect drawn{cell.x0 + (room_width - width) / 2, cell.y0 + (room_height - height) / 2,
                            cell.x0 + (room_width - width) / 2 + width - 1,
                            cell.y0 + (room_height - height) / 2 + height - 1};
    // An inclusive overlap test, matching the inclusive x1 and y1 used for the widths above.
    const auto meets = [&drawn](const pages::Rect &r) {
        return drawn.x0 <= r.x1 && drawn.x1 >= r.x0 && drawn.y0 <= r.y1 && drawn.y1 >= r.y0;
    };
    const int screen_width = pages::layout_in_force().screen_width;
    const pages::Rect band = pages::query_band();
    // The title is taken to be the full-width strip from the top of the screen down to the row
    // above the query band.
    const pages::Rect title{0, 0, screen_width - 1, band.y0 - 1};
    const pages::Rect answers{0, pages::answer_box(0).y0, screen_width - 1,
                              pages::answer_box(0).y1};
    std::vector<std::string> parts;
    if (meets(title))
        parts.push_back("the title");
    if (meets(band))
        parts.push_back("the query");
    if (meets(answers))
        parts.push_back("the answers");
    std::string text;
    // One part stands alone, two are joined by " and ", and three read "the title, the query and
    // the answers".
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    return text;
}

// Whether the examination found a JPEG of the colours of print.
bool cmyk(const picture_examination::Examination &examined)
{
    for (const picture_examination::Fact &fact : examined.facts)
        if (fact.name == "jpeg_colour_space" && (fact.value == "CMYK" || fact.value == "YCCK"))
            return true;
    return false;
}

} // namespace

// Opens and reads the picture once and only collects findings; check reports them at the lines
// that use the picture.
PictureChecks::Examined PictureChecks::examine(const std::string &picture, const DataFile &file)
{
    Examined e;
    std::vector<Finding> &findings = e.findings;
    const std::string shown = "picture " + visible(picture);
    e.shown = shown;
    e.picture = picture;
    // A picture outside the data folder is only flagged, so that check returns false. Any other
    // refusal hands keep_ a null image with GX_ERR_FILE_OPEN, so the preview fails as its loader
    // would. A missing picture also gets the hidden-name note and a did-you-mean hint.
    if (!file.ok()) {
        if (file.refusal() == Refusal::Outside)
            e.outside = true;
        else if (keep_ != nullptr)
            keep_->keep(picture, nullptr, GX_ERR_FILE_OPEN); // as the preview's loader fails
        const bool missing = file.refusal() == Refusal::Missing;
        findings.push_back({true, shown + " " + refusal_text(file, kMaxPictureBytes) +
                                      (missing ? hidden_note(picture) +
                                                     did_you_mean(folder_, picture)
                                               : std::string())});
        return e;
    }
    // The readers work on a copy in memory, reached through its /proc/self/fd path.
    const int copy = memory_copy(file);
    if (copy < 0) {
        findings.push_back({true, shown + " cannot be read into memory", true});
        e.faulty = true;
        return e;
    }
    const std::string path = "/proc/self/fd/" + std::to_string(copy);
    // The device's reader, with what it prints held back, and the file
    // examined: each problem is reported with its picture.
    gx_dc *dc = nullptr;
    const picture_examination::Examination examined = picture_examination::examine(
        copy, image_loader::Readers::kDevice, picture_examination::context_loader(path, dc));
    const image_loader::Format kind = examined.reader;
    // The code is taken straight after the device reader's attempt, before the fit reader's pass
    // below.
    const int code = gx_error_code;
    std::vector<std::string> damage = examined.problems;
    // A picture the readers refuse that gxtool fit can read (a CMYK JPEG,
    // a PNG) gets the command that mends it.
    picture_fit::SourcePicture readable;
    std::string unreadable;
    // The fit reader is tried only when the device refused the picture, to decide whether the
    // mending command is offered.
    const bool fit_reads =
        dc == nullptr && picture_fit::read_source_picture(path, readable, unreadable);
    close(copy);
    // A CMYK JPEG gets its own advice, in place of the generic refusal below.
    if (dc == nullptr && cmyk(examined)) {
        findings.push_back({true,
                            shown + " is a CMYK JPEG (colours for print), which the device's "
                                    "JPEG reader refuses: error " +
                                std::to_string(code) + " (" + image_loader::error_text(code) +
                                "); save it as an RGB JPEG" +
                                (fit_reads ? fit_hint(picture, "or, to have one made") : ""),
                            true});
    } else if (dc == nullptr) {
        // The reader's refusal and, when the file ends early, why.
        findings.push_back({true,
                            shown + " is refused by the " + image_loader::reader_name(kind) +
                                " reader: error " + std::to_string(code) + " (" +
                                image_loader::error_text(code) + ")" +
                                (!damage.empty()           ? ": " + damage.front()
                                 : !examined.cause.empty() ? ": " + examined.cause
                                                           : std::string()) +
                                (fit_reads
                                     ? fit_hint(picture, "to make it a picture the device reads")
                                     : std::string()),
                            true});
    } else {
        // The picture opened, but the examination found problems, and each one is an error of the
        // file.
        for (const std::string &problem : damage)
            findings.push_back({true, shown + ": " + problem, true});
    }
    // Set before the extension check below, so that a misnamed but readable picture, which only
    // earns a warning, is not counted as faulty.
    e.faulty = !findings.empty();
    if (dc != nullptr) {
        e.width = dc->width;
        e.height = dc->height;
    }
    // The image passes to keep_ when there is one, for the preview to draw; otherwise it is closed
    // here.
    if (keep_ != nullptr)
        keep_->keep(picture, dc, code); // the page draws what was checked
    else
        image_loader::close_image(dc);
    const std::string extension = lower_extension(picture);
    const bool named_jpeg = extension == "jpg" || extension == "jpeg";
    // Only a JPEG under a .bmp name and a BMP under a .jpg or .jpeg name are warned of; other
    // formats under these names are not.
    if ((extension == "bmp" && kind == image_loader::Format::kJpeg) ||
        (named_jpeg && kind == image_loader::Format::kBmp))
        findings.push_back({false,
                            shown + " holds " +
                                (kind == image_loader::Format::kJpeg ? "a JPEG" : "no JPEG") +
                                " file under a ." + extension + " name",
                            true});
    return e;
}

void PictureChecks::tell_size(Report &report, Examined &e, const std::string &file,
                              LineNumber line, int slot)
{
    // Marked first, so that a picture that fits is not measured again for this slot.
    e.told_place[slot] = true;
    const pages::Rect cell = pages::picture_cell(slot);
    const int room_width = cell.x1 - cell.x0 + 1, room_height = cell.y1 - cell.y0 + 1;
    // A picture that fits leaves place_line at 0, so later uses make no reference to a size
    // problem.
    if (e.width <= room_width && e.height <= room_height)
        return;
    const std::string room = std::to_string(room_width) + " x " + std::to_string(room_height);
    const std::string size = e.shown + " is " + std::to_string(e.width) + " x " +
                             std::to_string(e.height) +
                             " pixels, larger than its place on the page (" + room + " in " +
                             page_layout::layout_name(pages::layout_in_force()) + ")";
    const std::string covers = covered(slot, e.width, e.height);
    e.place_line[slot] = line;
    e.place_file[slot] = file;
    // Whether the picture covers other parts of the page decides error or warning, and later
    // references to it repeat the same severity.
    e.place_error[slot] = !covers.empty();
    if (covers.empty()) {
        report.warning(file, line, size + fit_hint(e.picture, "to scale it into its place"));
        return;
    }
    report.error(file, line,
                 size + ": as pic" + std::to_string(slot + 1) + " it covers " + covers +
                     "; make it " + room + " or smaller" +
                     fit_hint(e.picture, "to scale it into its place"));
}

void PictureChecks::refer(Report &report, Examined &e, const std::string &file, LineNumber line,
                          LineNumber told_at, const std::string &told_in, bool error)
{
    // Both kinds of reference share one count per picture; past kMostReferences they are only
    // counted, and finish reports that number.
    if (e.references++ >= kMostReferences) {
        ++e.unlisted;
        return;
    }
    // Within the same file the place is given as "line N", otherwise as "file:N".
    const std::string where =
        told_in == file ? "line " + std::to_string(told_at) : told_in + ":" + std::to_string(told_at);
    if (error)
        report.error(file, line, e.shown + " is shown here with the fault told at " + where);
    else
        report.warning(file, line,
                       e.shown + " is shown here too, larger than its place: see " + where);
}

// Returns false only for a picture outside the data folder, so the caller can replace its name
// with one that is never opened.
bool PictureChecks::check(Report &report, const std::string &file, LineNumber line,
                          const std::string &picture, int slot)
{
    // A name that opens is keyed by device and inode, so two spellings of one file share a single
    // examination. A name that fails is keyed by its own text.
    auto named = keys_.find(picture);
    if (named == keys_.end()) {
        // Each name is walked once; each file examined once, whatever its
        // name's spelling.
        const DataFile opened = folder_.open(picture, kMaxPictureBytes);
        const std::string key =
            opened.ok() ? "file " + std::to_string(opened.facts().st_dev) + ":" +
                              std::to_string(opened.facts().st_ino)
                        : "name " + picture;
        named = keys_.emplace(picture, key).first;
        const auto known = first_name_.find(key);
        if (known == first_name_.end()) {
            first_name_.emplace(key, picture);
            examined_.emplace(key, examine(picture, opened));
        } else if (keep_ != nullptr) {
            keep_->alias(picture, known->second);
        }
    }
    Examined &e = examined_.find(named->second)->second;
    // A first_line of 0 marks a picture whose findings have not been reported yet; on its first
    // use every finding is reported here, with its own severity.
    if (e.first_line == 0) {
        e.first_file = file;
        e.first_line = line;
        for (const Finding &finding : e.findings) {
            if (finding.error)
                report.error(file, line, finding.text);
            else
                report.warning(file, line, finding.text);
        }
        tell_size(report, e, file, line, slot);
        return !e.outside;
    }
    bool referred = false;
    // On later uses only errors of the name, not of the file's content, are repeated.
    for (const Finding &finding : e.findings) {
        if (finding.in_file || !finding.error)
            continue;
        // A fault of the name (not found, not a file) is told at each line
        // that writes it, as far as the references go.
        referred = true;
        if (e.references++ >= kMostReferences)
            ++e.unlisted;
        else
            report.error(file, line, finding.text);
    }
    // Any other fault of the picture gets one reference back to where it was first told.
    if (!referred && e.faulty) {
        refer(report, e, file, line, e.first_line, e.first_file);
        referred = true;
    }
    // The size is told once per slot, because each slot has its own cell. A repeat in the same
    // slot on another line refers back, unless this line already made a reference.
    if (!e.told_place[slot])
        tell_size(report, e, file, line, slot);
    else if (!referred && e.place_line[slot] != 0 &&
             (e.place_line[slot] != line || e.place_file[slot] != file))
        refer(report, e, file, line, e.place_line[slot], e.place_file[slot],
              e.place_error[slot]);
    return !e.outside;
}

void PictureChecks::finish(Report &report)
{
    // Run after all pages: for each picture whose references went past the cap, one error at its
    // first line gives the number left unlisted.
    for (const auto &entry : examined_) {
        const Examined &e = entry.second;
        if (e.unlisted > 0)
            report.error(e.first_file, e.first_line,
                         e.shown + " is shown with its fault on " + std::to_string(e.unlisted) +
                             " more lines, not listed (after the first " +
                             std::to_string(kMostReferences) + ")");
    }
}

} // namespace studycheck
