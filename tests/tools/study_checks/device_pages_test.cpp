// The device's word page reader run over a file in pieces gives the pages
// one run over the whole file gives, numbered alike, whatever the pieces'
// size and wherever the lines fall: record marks of every form, comments,
// short lines, lines about the reader's 127 bytes, a missing last line end,
// a byte order mark, LF or CR alone.
#include "tools/study_checks/device_readers.h"

#include "content/quizdeck.h"
#include "tests/support/temp_dir.h"
#include "tools/page_renderer/picture_cache.h"
#include "tools/study_checks/study_checks.h"
#include "tools/study_records/study_records.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// A file in memory, named by the path that opens it.
class MemoryFile {
public:
    explicit MemoryFile(const std::string &bytes) : fd_(memfd_create("pages-test", MFD_CLOEXEC))
    {
        EXPECT_EQ(write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    ~MemoryFile() { close(fd_); }
    int fd() const { return fd_; }
    std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_;
};

std::vector<wp_page> read_whole(const MemoryFile &file)
{
    Queue *queue = createQueue();
    EXPECT_EQ(_fread_quizdeck(file.path().c_str(), queue), 0);
    std::vector<wp_page> pages = study_records::take_pages(queue);
    destroyQueue(queue);
    return pages;
}

std::vector<wp_page> read_in_pieces(const MemoryFile &file, std::size_t piece_bytes)
{
    studycheck::DevicePages device(file.fd(), "pages.txt", piece_bytes);
    EXPECT_TRUE(device.start());
    std::vector<wp_page> pages;
    for (wp_page page; device.next(page);)
        pages.push_back(page);
    EXPECT_TRUE(device.ok()) << device.why();
    EXPECT_EQ(device.count(), pages.size());
    wp_page after;
    EXPECT_FALSE(device.next(after)) << "a page after the last";
    return pages;
}

void expect_same_pages(const std::vector<wp_page> &whole, const std::vector<wp_page> &pieces,
                       const std::string &what)
{
    ASSERT_EQ(whole.size(), pieces.size()) << what;
    for (std::size_t i = 0; i < whole.size(); ++i)
        EXPECT_EQ(std::memcmp(&whole[i], &pieces[i], sizeof(wp_page)), 0)
            << what << ": page " << i + 1 << " (" << whole[i].query << " / " << pieces[i].query
            << ")";
}

// Lines of every kind the reader tells apart, with and without their CR LF.
std::vector<std::string> line_kinds()
{
    std::vector<std::string> kinds = {
        "#\r\n", "#\n", "#x\n", "##\r\n", "#", "#ab", "// note\r\n", "//\r\n", "\r\n", "\n",
        "x\n", "query=What is it?\r\n", "path=pics\r\n", "pic1=a.bmp\r\n", "pic2=b.bmp\r\n",
        "pic3=c.bmp\r\n", "pic4=d.bmp\r\n", "ans=2\r\n", "timeout=10\r\n", "ans=3\n",
        "query=cut\r", "#\r#\r\n",
    };
    for (std::size_t length : {125, 126, 127, 128, 300})
        for (char first : {'#', 'q'}) {
            kinds.push_back(std::string(1, first) + std::string(length - 1, 'w') + "\n");
            kinds.push_back(std::string(1, first) + std::string(length - 1, 'w') + "\r\n");
        }
    return kinds;
}

// A well-formed page, so that the files hold pages and not only debris.
std::string page_record(int n)
{
    return "#\r\nquery=Page " + std::to_string(n) +
           "\r\npath=pics\r\npic1=a.bmp\r\npic2=b.bmp\r\npic3=c.bmp\r\npic4=d.bmp\r\nans=" +
           std::to_string(n % 4 + 1) + "\r\ntimeout=" + std::to_string(n) + "\r\n";
}

TEST(DevicePages, GiveThePagesOfOneReadOfTheWholeFile)
{
    const std::vector<std::string> kinds = line_kinds();
    std::mt19937 random(20261213);
    for (int round = 0; round < 300; ++round) {
        std::string bytes = round % 5 == 0 ? "\xEF\xBB\xBF" : "";
        const int lines = static_cast<int>(random() % 300);
        for (int i = 0; i < lines; ++i)
            bytes += random() % 3 == 0 ? page_record(i) : kinds[random() % kinds.size()];
        if (round % 7 == 0) // LF or CR alone throughout
            for (char &c : bytes)
                if (c == '\r')
                    c = round % 2 == 0 ? '\n' : '\r';
        const MemoryFile file(bytes);
        const std::vector<wp_page> whole = read_whole(file);
        for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{64},
                                  std::size_t{500}, studycheck::DevicePages::kPieceBytes})
            expect_same_pages(whole, read_in_pieces(file, piece),
                              "round " + std::to_string(round) + ", pieces of " +
                                  std::to_string(piece) + " bytes");
        if (HasFailure())
            return;
    }
}

TEST(DevicePages, NumberTheirPagesOnAcrossPieces)
{
    std::string bytes;
    for (int n = 1; n <= 50; ++n)
        bytes += page_record(n);
    bytes += "#\r\n";
    const MemoryFile file(bytes);
    const std::vector<wp_page> pages = read_in_pieces(file, 100);
    ASSERT_EQ(pages.size(), 50u);
    for (int n = 1; n <= 50; ++n) {
        EXPECT_EQ(pages[n - 1].index, n);
        EXPECT_EQ(pages[n - 1].timeout, n);
    }
}

TEST(DevicePages, AnEmptyFileGivesNoPage)
{
    const MemoryFile file("");
    EXPECT_TRUE(read_in_pieces(file, 1).empty());
}

// The preview keeps a budget of pages over the whole data set, the first
// in index order; every chapter still counts the pages the device shows.
TEST(KeptPages, StopAtTheBudgetAndCountEveryPageShown)
{
    test_support::TempDir data("kept-pages");
    const auto write = [&](const std::string &name, const std::string &text) {
        std::ofstream(data.path() + "/" + name, std::ios::binary) << text;
    };
    std::string thirty;
    for (int n = 1; n <= 30; ++n)
        thirty += page_record(n);
    thirty += "#\r\n";
    write("a.txt", thirty);
    write("b.txt", thirty);
    std::string index;
    for (const char *file : {"a.txt", "b.txt", "a.txt"})
        index += std::string("#\r\nspace=1\r\ntitle=T\r\npath=\r\nfile=") + file + "\r\n";
    write("chapters.idx", index + "#\r\n");

    char here[PATH_MAX];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(data.path().c_str()), 0);
    studycheck::Report report("");
    pages::PictureCache pictures;
    studycheck::StudySet set;
    {
        const studycheck::DataFolder folder;
        set = studycheck::check_study_data(report, folder, studycheck::find_index_files(),
                                           &pictures, 40);
    }
    ASSERT_EQ(chdir(here), 0);

    ASSERT_EQ(set.chapters.size(), 3u);
    EXPECT_EQ(set.word_pages, 90u);
    const std::size_t kept[] = {30, 10, 30}; // the third shares the first's pages
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(set.chapters[i].shown, 30u) << "chapter " << i + 1;
        EXPECT_EQ(set.chapters[i].pages.size(), kept[i]) << "chapter " << i + 1;
    }
    EXPECT_EQ(set.chapters[1].pages[9].page.timeout, 10);
}

} // namespace
