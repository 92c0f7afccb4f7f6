// A thread that runs the jobs of a fuzz target one at a time and is replaced by
// a fresh one after a number of jobs. The library's per-thread caches keep
// every name they see (converters, locales, formatters); on a replaced thread
// they are released by the thread-exit clean-up, so a long campaign does not
// grow without bound and LeakSanitizer checks that clean-up on every exit.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace qxfuzz {

class Worker {
public:
    // `start` runs first on every new thread (for example to fix the thread's
    // case map under a chosen default locale).
    explicit Worker(unsigned jobsPerThread, std::function<void()> start = std::function<void()>())
        : m_jobsPerThread(jobsPerThread), m_start(std::move(start))
    {
    }

    ~Worker() { stop(); }

    // Runs `job` on the worker thread and returns when it has finished.
    void run(const std::function<void()>& job)
    {
        if (!m_thread.joinable() || m_jobs >= m_jobsPerThread) {
            stop();
            m_jobs = 0;
            m_quit = false;
            m_thread = std::thread([this] { loop(); });
        }
        ++m_jobs;
        std::unique_lock<std::mutex> hold(m_lock);
        m_job = &job;
        m_done = false;
        m_wake.notify_all();
        m_wake.wait(hold, [this] { return m_done; });
    }

    // Ends the current thread, which runs its clean-up.
    void stop()
    {
        if (!m_thread.joinable()) {
            return;
        }
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_quit = true;
            m_wake.notify_all();
        }
        m_thread.join();
    }

private:
    void loop()
    {
        if (m_start) {
            m_start();
        }
        std::unique_lock<std::mutex> hold(m_lock);
        for (;;) {
            m_wake.wait(hold, [this] { return m_quit || m_job != nullptr; });
            if (m_job != nullptr) {
                const std::function<void()>* job = m_job;
                m_job = nullptr;
                hold.unlock();
                (*job)();
                hold.lock();
                m_done = true;
                m_wake.notify_all();
                continue;
            }
            return;
        }
    }

    const unsigned m_jobsPerThread;
    const std::function<void()> m_start;
    unsigned m_jobs = 0;
    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_wake;
    const std::function<void()>* m_job = nullptr;
    bool m_done = false;
    bool m_quit = false;
};

}  // namespace qxfuzz
