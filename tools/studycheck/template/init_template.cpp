// Writing the template data set of --init.
#include "tools/studycheck/template/init_template.h"

#include "tools/sample_art/canvas.h"
#include "tools/sample_art/icon_art.h"
#include "tools/sample_art/picture_files.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace studycheck {

namespace {

using namespace sample_art;

// Lines ending in CR LF, as the device reads them.
std::string crlf(std::initializer_list<const char *> lines)
{
    std::string text;
    for (const char *line : lines)
        text += std::string(line) + "\r\n";
    return text;
}

const std::string kChapterIndex = crlf({
    "// Chapter index, key=value form. One record per chapter, opened by a # line.",
    "// Keys in this order: space=, title=, path=, file=. A # line closes the last.",
    "#",
    "space=1",
    "title=Shapes",
    "path=shapes",
    "file=shapes.wp",
    "#",
});

const std::string kChapterTable = crlf({
    "// Chapter index, tab-separated form: number, TAB, title.",
    "1\tShapes",
});

const std::string kWordPages = crlf({
    "// Word pages of the chapter Shapes. Each page: a # line, then query=,",
    "// path=, pic1= to pic4=, ans= (1 to 4) and timeout= (seconds), in this",
    "// order. The pictures are looked up as PATH/NAME in the data folder.",
    "// A # line closes the last page.",
    "#",
    "query=Which one is the circle?",
    "path=shapes",
    "pic1=circle.bmp",
    "pic2=square.bmp",
    "pic3=triangle.jpg",
    "pic4=star.bmp",
    "ans=1",
    "timeout=30",
    "#",
    "query=Find the star.",
    "path=shapes",
    "pic1=square.bmp",
    "pic2=triangle.jpg",
    "pic3=circle.bmp",
    "pic4=star.bmp",
    "ans=4",
    "timeout=20",
    "#",
});

constexpr int kSide = 120;

Rgba rgb(uint8_t r, uint8_t g, uint8_t b)
{
    return {r, g, b, 255};
}

Canvas circle()
{
    Canvas c(kSide, kSide, rgb(255, 255, 255));
    c.outlined_circle(60, 60, 48, rgb(40, 110, 220), rgb(10, 40, 120), 4);
    return c;
}

Canvas square()
{
    Canvas c(kSide, kSide, rgb(255, 255, 255));
    c.fill_rect(14, 14, 106, 106, rgb(170, 80, 0));
    c.fill_rect(20, 20, 100, 100, rgb(250, 150, 30));
    return c;
}

Canvas triangle()
{
    Canvas c(kSide, kSide, rgb(255, 255, 255));
    const std::vector<Point> t = {{60, 10}, {112, 106}, {8, 106}};
    c.fill_polygon(t, rgb(30, 120, 60));
    c.fill_polygon(shrink(t, 9), rgb(120, 200, 130));
    return c;
}

Canvas star()
{
    Canvas c(kSide, kSide, rgb(255, 255, 255));
    c.fill_polygon(star_points(60, 63, 54, 22, 5), rgb(230, 170, 0));
    return c;
}

struct TemplateFile {
    const char *name;
    sample_art::Bytes bytes;
};

sample_art::Bytes text_bytes(const std::string &text)
{
    return sample_art::Bytes(text.begin(), text.end());
}

// What this call created, removed again in reverse order when it fails.
class Created {
public:
    ~Created()
    {
        if (keep_)
            return;
        for (auto it = paths_.rbegin(); it != paths_.rend(); ++it) {
            if (it->second)
                rmdir(it->first.c_str());
            else
                unlink(it->first.c_str());
        }
    }
    void file(const std::string &path) { paths_.push_back({path, false}); }
    void folder(const std::string &path) { paths_.push_back({path, true}); }
    void keep() { keep_ = true; }

private:
    std::vector<std::pair<std::string, bool>> paths_;
    bool keep_ = false;
};

std::string failure(const std::string &what, const std::string &path)
{
    return what + " " + path + ": " + std::strerror(errno);
}

// Makes dir and the parents it lacks; an existing dir must be an empty folder.
std::string prepare_folder(const std::string &dir, Created &created)
{
    struct stat facts;
    if (stat(dir.c_str(), &facts) == 0) {
        if (!S_ISDIR(facts.st_mode))
            return dir + " exists and is not a folder";
        DIR *folder = opendir(dir.c_str());
        if (folder == nullptr)
            return failure("cannot read", dir);
        bool empty = true;
        while (const dirent *entry = readdir(folder))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                empty = false;
        closedir(folder);
        return empty ? "" : dir + " is not empty: --init writes only into a new or empty folder";
    }
    for (std::size_t end = 1; end <= dir.size(); ++end) {
        if (end != dir.size() && dir[end] != '/')
            continue;
        const std::string part = dir.substr(0, end);
        if (stat(part.c_str(), &facts) == 0 && end != dir.size())
            continue;
        if (mkdir(part.c_str(), 0777) != 0)
            return failure("cannot create", part);
        created.folder(part);
    }
    return "";
}

std::string write_new_file(const std::string &path, const sample_art::Bytes &bytes,
                           Created &created)
{
    if (bytes.empty()) {
        errno = ENOMEM;
        return failure("cannot draw", path);
    }
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return failure("cannot create", path);
    created.file(path);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int saved = n < 0 ? errno : ENOSPC;
            close(fd);
            errno = saved;
            return failure("cannot write", path);
        }
        done += static_cast<std::size_t>(n);
    }
    if (close(fd) != 0)
        return failure("cannot write", path);
    return "";
}

// Holds SIGINT, SIGTERM and SIGHUP back while it lives.
class HeldSignals {
public:
    HeldSignals()
    {
        sigset_t held;
        sigemptyset(&held);
        for (int s : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&held, s);
        sigprocmask(SIG_BLOCK, &held, &before_);
    }
    ~HeldSignals() { sigprocmask(SIG_SETMASK, &before_, nullptr); }

private:
    sigset_t before_;
};

} // namespace

std::string write_template(const std::string &given)
{
    if (given.empty())
        return "--init needs a folder name";
    std::string dir = given;
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    const std::vector<TemplateFile> files = {
        {"chapters.idx", text_bytes(kChapterIndex)},
        {"chapters.tsv", text_bytes(kChapterTable)},
        {"shapes.wp", text_bytes(kWordPages)},
        {"shapes/circle.bmp", bmp24_file(circle())},
        {"shapes/square.bmp", bmp_indexed_file(square(), 8, false)},
        {"shapes/triangle.jpg", jpeg_file(triangle(), false, 90)},
        {"shapes/star.bmp", bmp_indexed_file(star(), 4, false)},
        {"icons.png", png_rgba_file(icon_sheet())},
    };

    HeldSignals held;
    Created created;
    std::string error = prepare_folder(dir, created);
    if (!error.empty())
        return error;
    const std::string pictures = dir + "/shapes";
    if (mkdir(pictures.c_str(), 0777) != 0)
        return failure("cannot create", pictures);
    created.folder(pictures);
    for (const TemplateFile &file : files) {
        error = write_new_file(dir + "/" + file.name, file.bytes, created);
        if (!error.empty())
            return error;
    }
    created.keep();
    return "";
}

} // namespace studycheck
