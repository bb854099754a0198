#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace orbel {

// A few threads started once and kept, that share out the parts of one job with the thread that asks: starting
// threads for every job costs more than a small job, and fresh threads map fresh heaps. The asking thread takes
// parts too, so a job finishes even when the machine is too busy to run the workers.
class WorkerPool {
public:
    explicit WorkerPool(unsigned workers);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Calls `part(i)` once for every i below `parts`, on this thread and the workers, and returns when all have
    // returned. Jobs asked for from several threads at once run one after the other.
    void run(std::size_t parts, const std::function<void(std::size_t)>& part);

    unsigned workers() const { return unsigned(threads_.size()); }

    // Most workers of the shared pool: a capture's jobs gain little from more.
    static constexpr unsigned kSharedWorkers = 7;

    // The pool that the capture's scaling and encoders share, with up to kSharedWorkers workers and never more than
    // the machine has cores beside the asking thread's; started on first use.
    static WorkerPool& shared();

private:
    void work();
    // Takes and runs parts of the current job until none is left; the lock is held on entry and on return.
    void takeParts(std::unique_lock<std::mutex>& lock);

    std::mutex jobMutex_;  // one job at a time
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(std::size_t)>* part_ = nullptr;
    std::size_t parts_ = 0;
    std::size_t next_ = 0;
    std::size_t running_ = 0;
    std::size_t generation_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace orbel
