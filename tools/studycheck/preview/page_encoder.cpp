// Encoding pages on worker threads, handed back in order.
#include "tools/studycheck/preview/page_encoder.h"

#include <algorithm>

namespace studycheck {

PageEncoder::PageEncoder(int workers) : limit_(2 * static_cast<std::size_t>(std::max(workers, 1)))
{
    for (int i = 0; workers > 1 && i < workers; ++i)
        threads_.emplace_back([this] { work(); });
}

PageEncoder::~PageEncoder()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread &t : threads_)
        t.join();
}

void PageEncoder::work()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        Job *job = nullptr;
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
        job->taken = true;
        pages::ScreenPixels pixels = std::move(job->pixels);
        lock.unlock();
        Result result;
        result.ok = pages::encode_page_png(pixels, result.png);
        pixels = pages::ScreenPixels();
        lock.lock();
        // A deque keeps its elements in place while only its ends change.
        result.id = job->id;
        job->result = std::move(result);
        job->done = true;
        changed_.notify_all();
    }
}

void PageEncoder::submit(int id, pages::ScreenPixels pixels)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (threads_.empty()) {
        Job job;
        job.id = id;
        job.result.id = id;
        job.result.ok = pages::encode_page_png(pixels, job.result.png);
        job.taken = job.done = true;
        jobs_.push_back(std::move(job));
        return;
    }
    Job job;
    job.id = id;
    job.pixels = std::move(pixels);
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
