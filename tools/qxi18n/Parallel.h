// The threads of the commands that work on large inputs (grep, convert,
// sort): a batch is cut into pieces, the pieces are worked on side by side,
// and their results are taken in order on the command's own thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qx::tool {

class Parallel {
public:
    static constexpr size_t kMaxThreads = 8;

    // The threads a command may use: the CPUs its affinity mask allows (as
    // taskset, cgroups or a container set it), at least 1, at most kMaxThreads.
    static size_t availableThreads();

    // What runs on a thread when it starts and when it ends, given its number
    // in [0, size()): what a thread keeps of its own (a pattern compiled in its
    // own cache of the library, its converters) is made and released there.
    using ThreadHook = std::function<void(size_t thread)>;
    // Works on one piece, on thread `thread`.
    using Work = std::function<void(size_t piece, size_t thread)>;
    // Takes the result of one piece; false stops the batch.
    using Finish = std::function<bool(size_t piece)>;

    explicit Parallel(size_t threads, const ThreadHook& start = nullptr, const ThreadHook& stop = nullptr);
    ~Parallel();
    Parallel(const Parallel&) = delete;
    Parallel& operator=(const Parallel&) = delete;

    size_t size() const { return m_threads.size(); }

    // Runs work for every piece in [0, pieces) on the threads, and finish for
    // each piece in order on the calling thread, as soon as that piece and all
    // before it are done. Once finish returns false no further piece is
    // begun; run then returns false when the pieces already begun are done.
    bool run(size_t pieces, const Work& work, const Finish& finish);

    // The ends of the pieces that [0, size) is cut into for `parts` threads:
    // the wanted ends size * k / parts, each moved by end(at) to where a
    // piece may end (a place in [at, size]; size when there is none), the
    // ends that a piece would not reach dropped. Ascending; the last is size
    // (one end, 0, for nothing).
    template <class End>
    static std::vector<size_t> cut(size_t size, size_t parts, End end)
    {
        std::vector<size_t> ends;
        size_t start = 0;
        for (size_t k = 1; k < parts; ++k) {
            const size_t wanted = size / parts * k + size % parts * k / parts;
            if (wanted <= start) {
                continue;
            }
            const size_t at = end(wanted);
            if (at > start && at < size) {
                ends.push_back(at);
                start = at;
            }
        }
        ends.push_back(size);
        return ends;
    }

private:
    void serve(size_t thread, const ThreadHook& start, const ThreadHook& stop);

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake;      // to the threads: pieces to work on, or the end
    std::condition_variable m_progress;  // to the caller: a piece is done
    const Work* m_work = nullptr;
    size_t m_pieces = 0;
    size_t m_next = 0;     // the next piece to begin
    size_t m_running = 0;  // pieces begun and not done
    std::vector<char> m_done;
    bool m_stopping = false;
};

}  // namespace qx::tool
