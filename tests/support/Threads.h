// Threads for the tests: one body on a thread of its own, and thread churn.
#pragma once

#include <thread>
#include <utility>
#include <vector>

namespace qxtest {

// Runs `body` on a new thread and waits for it. The body starts with every
// per-thread cache empty; when this returns, the thread's clean-ups have run.
template <class Body>
void onFreshThread(Body&& body)
{
    std::thread thread(std::forward<Body>(body));
    thread.join();
}

// Runs `body` on `total` short-lived threads, `atOnce` at a time; each batch
// ends (and its threads' clean-ups run) before the next starts, so a pool that
// churns this way must not grow.
template <class Body>
void churnThreads(int total, int atOnce, const Body& body)
{
    for (int started = 0; started < total; started += atOnce) {
        std::vector<std::thread> batch;
        for (int i = 0; i < atOnce && started + i < total; ++i) {
            batch.emplace_back(body);
        }
        for (std::thread& thread : batch) {
            thread.join();
        }
    }
}

}  // namespace qxtest
