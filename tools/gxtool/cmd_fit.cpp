// gxtool fit [--layout FILE] [--place N | --size WxH] FILE... OUT: pictures
// scaled into a place of the page and written in the form the device shows
// best (tools/picture_fit/fit_forms.h says how it is chosen).
//
// One FILE and an OUT named .bmp or .jpg write that file (a BMP of the
// depth chosen, or a baseline JPEG); OUT may be FILE itself, which is then
// replaced only once the new picture is complete. An OUT that is a folder
// (or ends in '/', made when missing) takes every FILE as NAME.bmp or
// NAME.jpg, as chosen; there no output may be one of the inputs.
#include "tools/gxtool/commands.h"
#include "tools/gxtool/error_report.h"
#include "tools/gxtool/input_file.h"
#include "tools/output_file/output_file.h"
#include "tools/page_layout/page_layout.h"
#include "tools/picture_fit/fit_forms.h"
#include "tools/picture_fit/source_picture.h"
#include "tools/terminal_text/terminal_text.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace gxtool {
namespace {

struct FitOptions {
    std::string layout_file;
    int place = 0;              // 1..4; 0: none given
    int width = 0, height = 0;  // --size; 0: none given
    std::vector<std::string> files;
    std::string out;
};

bool ends_with(const std::string &text, const char *end)
{
    const size_t n = std::strlen(end);
    if (text.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != end[i])
            return false;
    return true;
}

int parse_fit(int count, char **operands, FitOptions &o)
{
    std::vector<std::string> words;
    bool options_end = false;
    for (int i = 0; i < count; ++i) {
        const std::string arg = operands[i];
        const bool takes_value = arg == "--layout" || arg == "--place" || arg == "--size";
        if (options_end || !takes_value) {
            if (arg == "--" && !options_end) {
                options_end = true;
                continue;
            }
            if (!options_end && arg.size() > 1 && arg[0] == '-')
                return usage_error("fit", "fit: unknown option \"%s\"", arg.c_str());
            words.push_back(arg);
            continue;
        }
        if (i + 1 >= count)
            return usage_error("fit", "fit: %s needs a value", arg.c_str());
        const std::string value = operands[++i];
        if (arg == "--layout") {
            o.layout_file = value;
        } else if (arg == "--place") {
            if (value.size() != 1 || value[0] < '1' || value[0] > '4')
                return usage_error("fit", "fit: --place is 1, 2, 3 or 4, not \"%s\"",
                                   value.c_str());
            o.place = value[0] - '0';
        } else {
            const size_t x = value.find('x');
            if (x == std::string::npos)
                return usage_error("fit", "fit: --size is WIDTHxHEIGHT, not \"%s\"",
                                   value.c_str());
            std::string w = value.substr(0, x), h = value.substr(x + 1);
            char *texts[2] = {w.data(), h.data()};
            const char *const names[2] = {"WIDTH", "HEIGHT"};
            const int status = parse_size("fit", names, texts, o.width, o.height);
            if (status != kExitOk)
                return status;
        }
    }
    if (o.place != 0 && o.width != 0)
        return usage_error("fit", "fit: --place and --size go alone, not together");
    if (words.size() < 2)
        return usage_error("fit", "fit needs FILE and OUT");
    o.out = words.back();
    words.pop_back();
    o.files = words;
    return -1;
}

bool is_folder(const std::string &path)
{
    struct stat facts;
    return stat(path.c_str(), &facts) == 0 && S_ISDIR(facts.st_mode);
}

// NAME of FOLDER/NAME.EXT.
std::string stem_of(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name.empty() ? "picture" : name;
}

// "error: cannot write PATH: REASON", the writer's own account first.
bool write_failed(const std::string &path, const output_file::OutputFile &out, int reason)
{
    report_tool_error("cannot write %s: %s", path.c_str(),
                      out.failure().empty() ? std::strerror(reason) : out.failure().c_str());
    return false;
}

// Writes bytes as path through the output writer, never over one of inputs.
bool write_bytes(const std::string &path, const std::vector<uint8_t> &bytes,
                 const output_file::Inputs &inputs)
{
    output_file::OutputFile out(output_file::NonRegular::kWriteInPlace, inputs);
    FILE *stream = out.open(path.c_str());
    if (stream == nullptr)
        return write_failed(path, out, errno);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    const int reason = errno;
    if (!out.commit())
        return write_failed(path, out, errno);
    if (!written)
        return write_failed(path, out, reason);
    return true;
}

// Fits one picture; out is the output's path, or the folder (ending in
// '/') to name it in. Prints what was chosen on standard output (names
// with bytes a terminal would act on shown escaped).
bool fit_one(const std::string &file, const std::string &out, bool into_folder,
             picture_fit::Family family, const page_layout::PageLayout &layout, int room_width,
             int room_height, const output_file::Inputs &inputs, std::set<std::string> &written)
{
    // Opened once and judged by what was opened, as every command opens
    // its inputs; a stream is read through a copy. The pictures are read
    // through a copy in memory, as the BMP reader opens its file for
    // writing too and nothing gxtool reads may be.
    InputFile input;
    if (!input.open(file.c_str(), GX_ERR_FILE_OPEN))
        return false;
    const std::string path = input.reader_path(image_loader::Format::kBmp);
    picture_fit::SourcePicture source;
    std::string why;
    if (!picture_fit::read_source_picture(path, source, why)) {
        report_tool_error("cannot fit %s: %s", file.c_str(), why.c_str());
        return false;
    }
    int width = 0, height = 0;
    picture_fit::fitted_size(source.image.width, source.image.height, room_width, room_height,
                             width, height);
    const picture_fit::RgbImage fitted = picture_fit::scaled(source.image, width, height);
    const picture_fit::Choice choice =
        picture_fit::choose_form(fitted, layout.screen_depth, family, why);
    if (choice.candidates.empty()) {
        report_tool_error("cannot fit %s: %s", file.c_str(), why.c_str());
        return false;
    }
    const picture_fit::Candidate &best = choice.best();
    const std::string target =
        into_folder ? out + stem_of(file == "-" ? "stdin" : file) +
                          picture_fit::form_extension(best.form)
                    : out;
    if (!written.insert(target).second) {
        report_tool_error("cannot fit %s: %s is written already from another input", file.c_str(),
                          target.c_str());
        return false;
    }
    if (!write_bytes(target, best.file, inputs))
        return false;
    std::string others;
    for (const picture_fit::Candidate &c : choice.candidates)
        if (&c != &best) {
            char text[96];
            std::snprintf(text, sizeof text, "%s%s %.1f dB", others.empty() ? "" : ", ",
                          picture_fit::form_name(c.form), c.psnr);
            others += text;
        }
    std::printf("%s: %s, %d x %d%s -> %s: %d x %d, %s, %zu bytes, %.1f dB on the %d-bit "
                "screen%s%s%s\n",
                terminal_text::escaped(file).c_str(), source.kind.c_str(), source.image.width,
                source.image.height, source.orientation != 1 ? " (turned upright)" : "",
                terminal_text::escaped(target).c_str(), width, height,
                picture_fit::form_name(best.form), best.file.size(), best.psnr,
                layout.screen_depth, others.empty() ? "" : " (", others.c_str(),
                others.empty() ? "" : ")");
    return true;
}

} // namespace

int run_fit(int count, char **operands)
{
    FitOptions o;
    const int status = parse_fit(count, operands, o);
    if (status >= 0)
        return status;
    page_layout::PageLayout layout = page_layout::default_layout();
    if (!o.layout_file.empty()) {
        std::string error;
        if (!page_layout::read_layout_file(o.layout_file, layout, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return kExitFailure;
        }
    }
    int room_width = o.width, room_height = o.height;
    if (o.place != 0) {
        room_width = layout.pictures[o.place - 1].width();
        room_height = layout.pictures[o.place - 1].height();
    } else if (o.width == 0) {
        const page_layout::PlaceSize room = page_layout::smallest_place(layout);
        room_width = room.width;
        room_height = room.height;
    }

    const bool into_folder = o.files.size() > 1 || o.out.back() == '/' || is_folder(o.out);
    picture_fit::Family family = picture_fit::Family::kAny;
    std::string out = o.out;
    output_file::Inputs inputs;
    if (into_folder) {
        const int folder = output_file::open_folders(out);
        if (folder < 0)
            return report_tool_error("cannot make the folder %s: %s", out.c_str(),
                                     std::strerror(errno));
        close(folder);
        if (out.back() != '/')
            out += '/';
        // No output may replace an input still to be read.
        for (const std::string &file : o.files) {
            struct stat facts;
            if (stat(file.c_str(), &facts) == 0)
                inputs.push_back(output_file::input_of(facts, file));
        }
    } else if (ends_with(out, ".bmp")) {
        family = picture_fit::Family::kBmp;
    } else if (ends_with(out, ".jpg") || ends_with(out, ".jpeg")) {
        family = picture_fit::Family::kJpeg;
    } else {
        return usage_error("fit", "fit: OUT is a name ending in .bmp or .jpg, or a folder, not "
                                  "\"%s\"",
                           out.c_str());
    }
    std::set<std::string> written;
    bool all = true;
    for (const std::string &file : o.files)
        all = fit_one(file, out, into_folder, family, layout, room_width, room_height, inputs,
                      written) &&
              all;
    return all ? kExitOk : kExitFailure;
}

void help_fit(FILE *out)
{
    std::fputs(
        "Makes pictures ready for the device: each FILE (a BMP, a JPEG of any process\n"
        "and colour space, CMYK and YCCK included, or a PNG; a JPEG's EXIF orientation\n"
        "applied) is scaled down to fit a picture place of the page layout, keeping\n"
        "its proportions (stb_image_resize), and written in the form the device shows\n"
        "best on the layout's screen. Each form the device reads (24-bit, 16-bit\n"
        "dithered and, for at most 256 colours, 8-bit BMP; a baseline JPEG, which the\n"
        "device shows in 128 colours) is decoded by the device's own readers and\n"
        "drawn on the screen; the one closest to the scaled picture (PSNR, forms\n"
        "within 0.5 dB counting as equal, the smallest file of those) is written, and\n"
        "a line on standard output says what was chosen and how the others did.\n"
        "  --layout FILE  the page layout (default: the built-in one, 600 x 800, 16-bit)\n"
        "  --place N      fit picture place N (1 to 4) of the layout\n"
        "  --size WxH     fit a place of W x H pixels\n"
        "  (neither: the smallest picture place of the layout, 260 x 260 built in)\n"
        "OUT named .bmp or .jpg holds one FILE in that family (OUT may be FILE itself:\n"
        "it is replaced once the new picture is complete); a folder OUT (or a name\n"
        "ending in '/', made when missing) takes every FILE as NAME.bmp or NAME.jpg.\n"
        "FILE \"-\" reads standard input (named stdin in a folder). A FILE that cannot\n"
        "be opened gets \"error 6: cannot open FILE: REASON\", one that cannot be read\n"
        "as a picture \"error: cannot fit FILE: WHY\"; nothing is written for it, and\n"
        "the status is 1.\n",
        out);
}

} // namespace gxtool
