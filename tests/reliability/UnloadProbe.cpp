// Loads the worker module (and with it the library), lets eight threads fill
// their caches, then unloads the module while the threads exit, so that their
// caches' thread-exit clean-up runs at the moment of the unload. Repeats for a
// number of rounds. usage: qx_unload_probe WORKER ROUNDS
// Prints "round N: mapped" when the library is still in the process after the
// module was closed, and exits 0 when every round worked; a clean-up running
// from an unmapped library ends the process with a signal instead.
#include <dlfcn.h>
#include <pthread.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kThreads = 8;

using Work = int (*)(int);

struct Round {
    Work work = nullptr;
    pthread_barrier_t filled;
    int failures[kThreads] = {};
};

struct Slot {
    Round* round;
    int index;
};

void* fillAndExit(void* argument)
{
    Slot* slot = static_cast<Slot*>(argument);
    slot->round->failures[slot->index] = slot->round->work(slot->index);
    // The module's code is no longer on this thread's stack: only the
    // library's thread-exit clean-up runs from here on.
    pthread_barrier_wait(&slot->round->filled);
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        return 2;
    }
    const int rounds = atoi(argv[2]);
    for (int n = 0; n < rounds; ++n) {
        void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            fprintf(stderr, "%s\n", dlerror());
            return 3;
        }
        Round round;
        round.work = reinterpret_cast<Work>(dlsym(module, "qxUnloadWork"));
        if (round.work == nullptr) {
            return 3;
        }
        pthread_barrier_init(&round.filled, nullptr, kThreads + 1);
        pthread_t threads[kThreads];
        Slot slots[kThreads];
        for (int i = 0; i < kThreads; ++i) {
            slots[i] = {&round, i};
            pthread_create(&threads[i], nullptr, fillAndExit, &slots[i]);
        }
        pthread_barrier_wait(&round.filled);
        dlclose(module);
        for (pthread_t thread : threads) {
            pthread_join(thread, nullptr);
        }
        pthread_barrier_destroy(&round.filled);
        for (int failures : round.failures) {
            if (failures != 0) {
                fprintf(stderr, "round %d: %d wrong results\n", n, failures);
                return 4;
            }
        }
        void* library = dlopen("libqxi18n.so.1", RTLD_NOW | RTLD_NOLOAD);
        printf("round %d: %s\n", n, library != nullptr ? "mapped" : "unmapped");
        if (library != nullptr) {
            dlclose(library);
        }
    }
    return 0;
}
