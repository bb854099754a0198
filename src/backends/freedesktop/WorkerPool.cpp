/*
 * Splits a job into numbered parts that the pool's threads and the asking thread claim one at a
 * time. run() publishes the job's fields under mutex_ and raises generation_; a worker compares
 * that number with the last job it joined, then claims through the same takeParts() as the caller.
 * There is one set of job fields, so callers queue on jobMutex_ for the whole job.
 */
#include "backends/freedesktop/WorkerPool.h"

#include <algorithm>
#include <system_error>

namespace orbel {

WorkerPool::WorkerPool(unsigned workers) {
    threads_.reserve(workers);
    for (unsigned i = 0; i < workers; ++i) {
        try {
            threads_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            break;  // fewer workers; the asking thread does the rest
        }
    }
}

WorkerPool::~WorkerPool() {
    {
        // Set under the lock, so that a worker that has just found nothing to do cannot miss the
        // wake-up before it sleeps.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

WorkerPool& WorkerPool::shared() {
    // hardware_concurrency() may return 0; max() lifts it to 1 so that the unsigned subtraction
    // cannot wrap. 4 cores give 3 workers, 16 give 7, and 1 gives none.
    static WorkerPool pool(std::min(kSharedWorkers, std::max(1u, std::thread::hardware_concurrency()) - 1));
    return pool;
}

void WorkerPool::run(std::size_t parts, const std::function<void(std::size_t)>& part) {
    if (parts == 0) return;
    std::lock_guard job(jobMutex_);
    std::unique_lock lock(mutex_);
    part_ = &part;
    parts_ = parts;
    next_ = 0;
    ++generation_;
    if (parts > 1) wake_.notify_all();
    takeParts(lock);
    // Running out of parts is not enough: a worker may still be inside its last one, using the
    // caller's function through part_.
    done_.wait(lock, [this] { return running_ == 0; });
    part_ = nullptr;
}

void WorkerPool::warmUp() {
    {
        std::lock_guard lock(mutex_);
        ++warmUps_;
    }
    wake_.notify_all();
}

void WorkerPool::takeParts(std::unique_lock<std::mutex>& lock) {
    while (next_ < parts_) {
        const std::size_t index = next_++;
        ++running_;
        lock.unlock();
        (*part_)(index);
        lock.lock();
        if (--running_ == 0 && next_ >= parts_) done_.notify_all();
    }
}

void WorkerPool::work() {
    std::unique_lock lock(mutex_);
    std::size_t seenJob = 0;
    std::size_t seenWarmUp = 0;
    while (true) {
        wake_.wait(lock, [&] { return stopping_ || jobWaiting(seenJob) || warmUps_ != seenWarmUp; });
        if (stopping_) return;
        seenWarmUp = warmUps_;
        if (jobWaiting(seenJob)) {
            seenJob = generation_;
            takeParts(lock);
        }
        lock.unlock();
        stayAwake(seenJob);
        lock.lock();
    }
}

void WorkerPool::stayAwake(std::size_t seen) const {
    const auto until = std::chrono::steady_clock::now() + kAwakeTime;
    while (generation_ == seen && !stopping_ && std::chrono::steady_clock::now() < until) std::this_thread::yield();
}

}  // namespace orbel
