// Test support for the study content readers.
#include "tests/content/study_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace study_test {

// Every line, the last included, gets CR LF; an empty list gives an empty string.
std::string crlf(std::initializer_list<std::string> lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\r\n";
    return text;
}

std::string page_values(const std::string &query, int ans)
{
    // Fixed values that page() in word_pages_test.cpp matches, so page_values("Apple", 2) read as
    // the first record equals page(1, "Apple", 2).
    return crlf({"query=" + query, "path=dir", "pic1=a", "pic2=b", "pic3=c", "pic4=d",
                 "ans=" + std::to_string(ans), "timeout=30"});
}

// Only what is written to standard output between the capture and GetCapturedStdout is returned.
std::string printed_by(const std::function<void()> &fn)
{
    ::testing::internal::CaptureStdout();
    fn();
    return ::testing::internal::GetCapturedStdout();
}

namespace {
template <std::size_t N>
void set_text(char (&field)[N], const char *text)
{
    // Copies at most N - 1 bytes and writes no NUL; the field must already be zeroed, as make_page
    // and make_chapter do, so a longer text is cut and still ends in NUL.
    std::memcpy(field, text, std::min(std::strlen(text), N - 1));
}
} // namespace

wp_page make_page(int index, const char *query, const char *path, const char *pic1,
                  const char *pic2, const char *pic3, const char *pic4, int ans, int timeout)
{
    wp_page page;
    // The whole record, padding included, is zeroed so that operator==, which compares raw bytes,
    // matches records the readers zero-fill.
    std::memset(&page, 0, sizeof page);
    page.index = index;
    set_text(page.query, query);
    set_text(page.path, path);
    set_text(page.pic1, pic1);
    set_text(page.pic2, pic2);
    set_text(page.pic3, pic3);
    set_text(page.pic4, pic4);
    page.ans = ans;
    page.timeout = timeout;
    return page;
}

wp_chapter make_chapter(int index, int space, const char *title, const char *path, const char *file)
{
    wp_chapter chapter;
    std::memset(&chapter, 0, sizeof chapter);
    chapter.index = index;
    chapter.space = space;
    set_text(chapter.title, title);
    set_text(chapter.path, path);
    set_text(chapter.file, file);
    return chapter;
}

void StudyFileTest::SetUp()
{
    // EEXIST is accepted because the data directory is shared by every test and every run.
    if (mkdir(QUIZDECK_DATA_DIR, 0755) != 0 && errno != EEXIST)
        FAIL() << "cannot make " << QUIZDECK_DATA_DIR << ": " << std::strerror(errno);
}

void StudyFileTest::TearDown()
{
    // std::remove also takes away the directory, FIFO and socket entries that make_unopenable
    // registered, since every name made goes into made_.
    for (const std::string &name : made_)
        std::remove(full_path(name).c_str());
}

std::string StudyFileTest::unique_name(std::size_t length)
{
    // Short, so that the full path stays within what the readers accept;
    // the process id keeps test programs running side by side apart.
    static int files_made = 0;
    // For example "t1234-3"; the counter is shared by every fixture in the process, so no two
    // names repeat within one program.
    std::string name = "t" + std::to_string(getpid()) + "-" + std::to_string(++files_made);
    // Shorter names are padded with 'x' up to length; longer ones are kept whole.
    if (name.size() < length)
        name.append(length - name.size(), 'x');
    made_.push_back(name);
    return name;
}

std::string StudyFileTest::write_file(const std::string &contents, std::size_t name_length)
{
    std::string name = unique_name(name_length);
    std::FILE *file = std::fopen(full_path(name).c_str(), "wb");
    if (file == nullptr) {
        ADD_FAILURE() << "cannot write " << full_path(name);
        // The name is returned even when the file could not be written, so the test continues and
        // the reader meets a missing file.
        return name;
    }
    // The file was opened with "wb", so CR LF bytes land exactly as given.
    std::fwrite(contents.data(), 1, contents.size(), file);
    std::fclose(file);
    return name;
}

std::vector<std::string> StudyFileTest::make_unopenable()
{
    std::vector<std::string> names;
    std::string directory = unique_name();
    if (mkdir(full_path(directory).c_str(), 0755) == 0)
        names.push_back(directory);
    std::string fifo = unique_name();
    if (mkfifo(full_path(fifo).c_str(), 0600) == 0)
        names.push_back(fifo);
    // A directory and a FIFO are expected to work everywhere; the socket below is optional.
    if (names.size() != 2)
        ADD_FAILURE() << "cannot make a directory and a FIFO in " << QUIZDECK_DATA_DIR;

    std::string socket_name = unique_name();
    std::string path = full_path(socket_name);
    sockaddr_un address;
    std::memset(&address, 0, sizeof address);
    // sun_path must hold the path and the NUL that memset left, so paths of sun_path's size or
    // longer get no socket.
    if (path.size() >= sizeof address.sun_path)
        return names; // no socket where the data directory is
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    // bind leaves the socket entry in the directory after close, which is the entry the readers
    // must fail to open.
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
        names.push_back(socket_name);
    if (fd >= 0)
        close(fd);
    return names;
}

std::string StudyFileTest::full_path(const std::string &name)
{
    // No separator is added, so QUIZDECK_DATA_DIR is joined directly to the name.
    return QUIZDECK_DATA_DIR + name;
}

} // namespace study_test

bool operator==(const wp_page &a, const wp_page &b)
{
    // Compares every byte, including padding and bytes after each text's NUL, which is why the
    // make_ helpers zero-fill.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool operator==(const wp_chapter &a, const wp_chapter &b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

namespace {
// Shows a field's text with its control bytes escaped and whether bytes after
// its NUL are dirty (the readers leave them zero).
template <std::size_t N>
std::string shown(const char (&field)[N])
{
    std::string text = "\"";
    std::size_t i = 0;
    // Stops at the first NUL, or at N when the field has none.
    for (; i < N && field[i] != '\0'; ++i) {
        unsigned char c = static_cast<unsigned char>(field[i]);
        // Control bytes such as the CR kept in tab-separated titles appear as \x0d instead of
        // being invisible.
        if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            text += escaped;
        } else {
            text += static_cast<char>(c);
        }
    }
    text += "\"";
    // Dirty bytes after the NUL would fail memcmp without changing the shown text, so they are
    // flagged.
    for (; i < N; ++i) {
        if (field[i] != '\0')
            return text + "+garbage";
    }
    return text;
}
} // namespace

void PrintTo(const wp_page &p, std::ostream *out)
{
    *out << "{" << p.index << " " << shown(p.query) << " " << shown(p.path) << " " << shown(p.pic1)
         << " " << shown(p.pic2) << " " << shown(p.pic3) << " " << shown(p.pic4) << " " << p.ans
         << " " << p.timeout << "}";
}

void PrintTo(const wp_chapter &c, std::ostream *out)
{
    *out << "{" << c.index << " " << c.space << " " << shown(c.title) << " " << shown(c.path) << " "
         << shown(c.file) << "}";
}
