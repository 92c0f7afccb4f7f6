#include "Parallel.h"

#include <sched.h>
#include <cerrno>
#include <system_error>

namespace qx::tool {

size_t Parallel::availableThreads()
{
    // The mask may be larger than cpu_set_t when the machine has more than
    // 1024 CPUs: grow it until the kernel takes it.
    for (int cpus = 1024; cpus <= (1 << 20); cpus *= 2) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (set == nullptr) {
            break;
        }
        const size_t bytes = CPU_ALLOC_SIZE(cpus);
        if (sched_getaffinity(0, bytes, set) == 0) {
            const int count = CPU_COUNT_S(bytes, set);
            CPU_FREE(set);
            return count < 1 ? 1 : count > static_cast<int>(kMaxThreads) ? kMaxThreads : static_cast<size_t>(count);
        }
        const int number = errno;
        CPU_FREE(set);
        if (number != EINVAL) {
            break;
        }
    }
    return 1;
}

Parallel::Parallel(size_t threads, const ThreadHook& start, const ThreadHook& stop)
{
    m_threads.reserve(threads);
    try {
        for (size_t i = 0; i < threads; ++i) {
            m_threads.emplace_back([this, i, start, stop] { serve(i, start, stop); });
        }
    } catch (const std::system_error&) {
        // The threads that started do the work; with none there is no object.
        if (m_threads.empty()) {
            throw;
        }
    }
}

Parallel::~Parallel()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads) {
        thread.join();
    }
}

void Parallel::serve(size_t thread, const ThreadHook& start, const ThreadHook& stop)
{
    if (start) {
        start(thread);
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || m_next < m_pieces; });
        if (m_next >= m_pieces) {
            break;  // stopping, with nothing left to begin
        }
        const size_t piece = m_next++;
        ++m_running;
        const Work& work = *m_work;
        lock.unlock();
        work(piece, thread);
        lock.lock();
        --m_running;
        m_done[piece] = 1;
        m_progress.notify_all();
    }
    lock.unlock();
    if (stop) {
        stop(thread);
    }
}

bool Parallel::run(size_t pieces, const Work& work, const Finish& finish)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_work = &work;
    m_done.assign(pieces, 0);
    m_next = 0;
    m_pieces = pieces;
    m_wake.notify_all();
    bool finished = true;
    for (size_t piece = 0; piece < pieces && finished; ++piece) {
        m_progress.wait(lock, [this, piece] { return m_done[piece] != 0; });
        lock.unlock();
        finished = finish(piece);
        lock.lock();
    }
    // No piece is begun after a stop; those begun end before the caller's
    // work and results may go.
    m_pieces = m_next;
    m_progress.wait(lock, [this] { return m_running == 0; });
    m_pieces = 0;
    m_next = 0;
    m_work = nullptr;
    return finished;
}

}  // namespace qx::tool
