#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace orbel {

// A few threads started once and kept, that share out the parts of one job with the thread that asks: starting
// threads for every job costs more than a small job, and fresh threads map fresh heaps. The asking thread takes
// parts too, so a job finishes even when the machine is too busy to run the workers. After a job, or when warmed
// up, the workers stay awake for kAwakeTime, yielding the core, before they sleep: waking a sleeping thread costs
// about as much as a part of a capture's jobs, which come a fraction of a millisecond apart.
class WorkerPool {
public:
    explicit WorkerPool(unsigned workers);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Calls `part(i)` once for every i below `parts`, on this thread and the workers, and returns when all have
    // returned. Jobs asked for from several threads at once run one after the other.
    void run(std::size_t parts, const std::function<void(std::size_t)>& part);

    // Wakes the workers now, so that they are awake for a job that follows within kAwakeTime.
    void warmUp();

    unsigned workers() const { return unsigned(threads_.size()); }

    static constexpr std::chrono::microseconds kAwakeTime{1500};

    // Most workers of the shared pool: a capture's jobs gain little from more.
    static constexpr unsigned kSharedWorkers = 7;

    // The pool that the capture's scaling and encoders share, with up to kSharedWorkers workers and never more than
    // the machine has cores beside the asking thread's; started on first use.
    static WorkerPool& shared();

private:
    void work();
    // Takes and runs parts of the current job until none is left; the lock is held on entry and on return.
    void takeParts(std::unique_lock<std::mutex>& lock);
    bool jobWaiting(std::size_t seen) const { return generation_ != seen && next_ < parts_; }
    // Returns after kAwakeTime, or sooner once a job after `seen` is asked for or the pool stops; the lock is
    // not held.
    void stayAwake(std::size_t seen) const;

    std::mutex jobMutex_;  // one job at a time
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(std::size_t)>* part_ = nullptr;
    std::size_t parts_ = 0;
    std::size_t next_ = 0;
    std::size_t running_ = 0;
    // Written under the lock; read without it by workers staying awake.
    std::atomic<std::size_t> generation_ = 0;
    std::atomic<bool> stopping_ = false;
    std::size_t warmUps_ = 0;
    std::vector<std::thread> threads_;
};

}  // namespace orbel
