// page_encoder.h - drawn pages read and encoded as PNG files on worker
// threads while the caller draws the next ones. Results come back in the order the pages were
// handed in, and each is the bytes encode_page_png gives, so the files are
// the same whatever the number of workers.
#ifndef TOOLS_STUDYCHECK_PAGE_ENCODER_H
#define TOOLS_STUDYCHECK_PAGE_ENCODER_H

#include "tools/page_renderer/page_png.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace studycheck {

class PageEncoder {
public:
    struct Result {
        int id = 0;
        bool ok = false; // false: the page could not be encoded (memory)
        std::string png;
    };

    // workers threads; with 1 or fewer, pages are encoded by the caller's
    // thread as they are handed in.
    explicit PageEncoder(int workers);
    ~PageEncoder(); // drops what is waiting and joins the workers
    PageEncoder(const PageEncoder &) = delete;
    PageEncoder &operator=(const PageEncoder &) = delete;

    // Hands a drawn screen in; it is released here.
    void submit(int id, gx_dc *screen);
    // Whether twice the workers' number of pages are in hand: the caller
    // takes results (next) before it hands in more, so memory stays bounded.
    bool full();
    // The oldest page handed in, when it is encoded (or wait is true and
    // one is pending). False when there is none to give.
    bool next(Result &result, bool wait);

private:
    struct Job {
        int id = 0;
        gx_dc *screen = nullptr;
        bool taken = false;
        bool done = false;
        Result result;
    };
    void work();
    // The screen's pixels encoded; the screen released.
    static Result encode(int id, gx_dc *screen);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    std::size_t limit_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace studycheck

#endif // TOOLS_STUDYCHECK_PAGE_ENCODER_H
