// Encoding pages on worker threads, handed back in order.
#include "tools/studycheck/preview/page_encoder.h"

#include "gx/dibfile/dibfile.h"

#include <algorithm>

namespace studycheck {

// The limit is twice the workers and at least 2. With one worker or fewer no thread starts, and
// submit encodes on the caller's thread.
PageEncoder::PageEncoder(int workers) : limit_(2 * static_cast<std::size_t>(std::max(workers, 1)))
{
    for (int i = 0; workers > 1 && i < workers; ++i)
        threads_.emplace_back([this] { work(); });
}

PageEncoder::~PageEncoder()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // stopping_ is set under the lock, so a worker cannot check it and then wait past the
        // notify.
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread &t : threads_)
        t.join();
    for (Job &job : jobs_)
        gx_bmp_close(job.screen);
}

PageEncoder::Result PageEncoder::encode(int id, gx_dc *screen)
{
    Result result;
    result.id = id;
    const pages::ScreenPixels pixels = pages::screen_pixels(screen);
    gx_bmp_close(screen);
    result.ok = pages::encode_page_png(pixels, result.png);
    return result;
}

void PageEncoder::work()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        Job *job = nullptr;
        // Untaken jobs are picked before stopping_ is looked at, so a worker returns only once
        // none remains. The scan starts at the front, so jobs start in the order they were handed
        // in.
        changed_.wait(lock, [&] {
            for (Job &j : jobs_)
                if (!j.taken) {
                    job = &j;
                    return true;
                }
            return stopping_;
        });
        if (job == nullptr)
            return;
        // Marking the job taken under the lock keeps other workers off it. Encoding runs unlocked,
        // so submit and next go on meanwhile.
        job->taken = true;
        gx_dc *screen = job->screen;
        job->screen = nullptr;
        const int id = job->id;
        lock.unlock();
        Result result = encode(id, screen);
        lock.lock();
        // A deque keeps its elements in place while only its ends change.
        job->result = std::move(result);
        job->done = true;
        changed_.notify_all();
    }
}

void PageEncoder::submit(int id, gx_dc *screen)
{
    std::unique_lock<std::mutex> lock(mutex_);
    Job job;
    job.id = id;
    // Without workers the job enters already done, so next hands it back at once.
    if (threads_.empty()) {
        job.result = encode(id, screen);
        job.taken = job.done = true;
    } else {
        job.screen = screen;
    }
    jobs_.push_back(std::move(job));
    changed_.notify_all();
}

bool PageEncoder::full()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return jobs_.size() >= limit_;
}

bool PageEncoder::next(Result &result, bool wait)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (jobs_.empty())
        return false;
    // Only the front job is awaited, even when younger ones finished first, so results leave in
    // the order they came in.
    if (wait)
        changed_.wait(lock, [&] { return jobs_.front().done; });
    if (!jobs_.front().done)
        return false;
    result = std::move(jobs_.front().result);
    jobs_.pop_front();
    changed_.notify_all();
    return true;
}

} // namespace studycheck
