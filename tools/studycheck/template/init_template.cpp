// Writing the template data set of --init.
#include "tools/studycheck/template/init_template.h"

#include "tools/sample_art/canvas.h"
#include "tools/sample_art/icon_art.h"
#include "tools/sample_art/picture_files.h"
#include "tools/output_file/output_file.h"
#include "tools/output_file/temporary_file.h"
#include "tools/terminal_text/terminal_text.h"

#include <cerrno>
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
    // Every line ends in CR LF, the last one included.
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

// Every picture is kSide by kSide pixels, and the drawing coordinates below assume it. For
// example, the circle at (60, 60) with radius 48 leaves a 12-pixel margin on each side.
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

// Copies the characters as bytes, with no terminating zero.
sample_art::Bytes text_bytes(const std::string &text)
{
    return sample_art::Bytes(text.begin(), text.end());
}

// What this call created, removed again in reverse order when it fails:
// the files by name inside the held folders, the folders it made by path
// (rmdir removes only an empty one).
class Created {
public:
    // Runs on every early return of write_template. Files go first, newest first. Then shapes is
    // removed through its parent's descriptor. Then the folders made by open_folders go, in
    // reverse of the order they were recorded.
    ~Created()
    {
        if (keep_)
            return;
        for (auto it = files_.rbegin(); it != files_.rend(); ++it)
            unlinkat(it->first, it->second.c_str(), 0);
        // The removal goes through shapes_parent_, a descriptor, so that descriptor must still be
        // open here. This is why the Held objects are declared before the Created object.
        if (shapes_made_)
            unlinkat(shapes_parent_, "shapes", AT_REMOVEDIR);
        for (auto it = folders_.rbegin(); it != folders_.rend(); ++it)
            rmdir(it->c_str());
    }
    void file(int folder, const std::string &name) { files_.push_back({folder, name}); }
    void shapes(int parent)
    {
        shapes_made_ = true;
        shapes_parent_ = parent;
    }
    // Returned by reference so that open_folders can append the folders it makes.
    std::vector<std::string> &folders() { return folders_; }
    void keep() { keep_ = true; }

private:
    std::vector<std::pair<int, std::string>> files_;
    std::vector<std::string> folders_;
    bool shapes_made_ = false;
    int shapes_parent_ = -1;
    bool keep_ = false;
};

// A descriptor closed when it goes.
struct Held {
    int fd = -1;
    ~Held()
    {
        if (fd >= 0)
            close(fd);
    }
};

// Reads errno when it is called, so nothing that could change errno may run between the failing
// call and this one.
std::string failure(const std::string &what, const std::string &path)
{
    return what + " " + terminal_text::escaped(path) + ": " + std::strerror(errno);
}

// Opens dir, making it and the parents it lacks; an existing dir must be an
// empty folder. The folder is held from this first check to the last write.
std::string prepare_folder(const std::string &dir, Created &created, Held &folder)
{
    const std::string shown = terminal_text::escaped(dir);
    struct stat facts;
    // A path that already exists is accepted only when it is a folder with no entries.
    if (stat(dir.c_str(), &facts) == 0) {
        if (!S_ISDIR(facts.st_mode))
            return shown + " exists and is not a folder";
        folder.fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder.fd < 0)
            return failure("cannot read", dir);
        // fdopendir takes over the descriptor it is given and closedir closes it. Handing it a
        // duplicate keeps folder.fd open for the mkdirat and openat calls that follow. If the
        // duplicate fails, fdopendir gets -1 and returns nullptr.
        DIR *listing = fdopendir(fcntl(folder.fd, F_DUPFD_CLOEXEC, 3));
        if (listing == nullptr)
            return failure("cannot read", dir);
        bool empty = true;
        // Any entry other than "." and "..", hidden ones included, makes the folder count as not
        // empty.
        while (const dirent *entry = readdir(listing))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                empty = false;
        closedir(listing);
        return empty ? "" : shown + " is not empty: --init writes only into a new or empty folder";
    }
    // The folder does not exist yet. open_folders makes it and the parents it lacks, recording
    // each in created so that a later failure removes them.
    folder.fd = output_file::open_folders(dir, &created.folders());
    return folder.fd < 0 ? failure("cannot create", dir) : "";
}

std::string write_new_file(int folder, const std::string &name, const std::string &path,
                           const sample_art::Bytes &bytes, Created &created)
{
    // An empty byte vector is taken as a picture that could not be drawn. errno is set so that
    // failure has a reason to print.
    if (bytes.empty()) {
        errno = ENOMEM;
        return failure("cannot draw", path);
    }
    // O_EXCL fails if the name already exists and O_NOFOLLOW refuses a symbolic link, so nothing
    // existing is ever written over. The mode 0666 is reduced by the umask.
    const int fd = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return failure("cannot create", path);
    // The file is recorded before anything is written, so a partly written file is removed on
    // failure.
    created.file(folder, name);
    if (!output_file::write_all(fd, bytes.data(), bytes.size())) {
        // close may overwrite errno, so the write's errno is saved and put back for failure.
        const int saved = errno;
        close(fd);
        errno = saved;
        return failure("cannot write", path);
    }
    // An error reported by close counts as a write failure, since the data may not have reached
    // the file.
    if (close(fd) != 0)
        return failure("cannot write", path);
    return "";
}

} // namespace

std::string write_template(const std::string &given)
{
    if (given.empty())
        return "--init needs a folder name";
    std::string dir = given;
    // Trailing slashes are trimmed, though not a lone "/". For example, "data//" becomes "data",
    // and messages read "data/shapes".
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    // All texts and pictures are encoded before any folder is touched.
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

    // Declared first, so it is destroyed last, after created has removed whatever a failure left
    // behind.
    output_file::SignalHold held;
    Held folder, shapes; // outlive created, which removes through them
    Created created;
    std::string error = prepare_folder(dir, created, folder);
    if (!error.empty())
        return error;
    const std::string pictures = dir + "/shapes";
    // The folder was just made or found empty, so a "shapes" entry here can only come from
    // something outside this call.
    if (mkdirat(folder.fd, "shapes", 0777) != 0)
        return failure("cannot create", pictures);
    // Recorded only after mkdirat succeeds, so the destructor never removes a shapes folder this
    // call did not make.
    created.shapes(folder.fd);
    shapes.fd = openat(folder.fd, "shapes", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (shapes.fd < 0)
        return failure("cannot create", pictures);
    for (const TemplateFile &file : files) {
        const std::string name = file.name;
        // A name starting with the 7 characters "shapes/" is written into shapes.fd with that
        // prefix removed. For example, "shapes/star.bmp" becomes "star.bmp", while the message
        // path stays dir + "/shapes/star.bmp".
        const bool in_shapes = name.compare(0, 7, "shapes/") == 0;
        error = write_new_file(in_shapes ? shapes.fd : folder.fd,
                               in_shapes ? name.substr(7) : name, dir + "/" + name, file.bytes,
                               created);
        if (!error.empty())
            return error;
    }
    // Reached only after every file was written; any earlier return leaves keep_ false and the
    // destructor undoes everything.
    created.keep();
    return "";
}

} // namespace studycheck
