// Runs a fuzz target without libFuzzer, for compilers and targets that have
// none (a cross build, run under its emulator): every file of the seed
// directories given, then inputs made from them by random edits (flipped,
// inserted and erased bytes, repeated and spliced pieces) from a fixed
// start, so a failure repeats. The target's own checks abort on a mismatch.
//   usage: PROGRAM [-runs=N] DIR...   (N random inputs, default 2000)
#include <dirent.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void addFiles(const std::string& dir, std::vector<std::string>& inputs)
{
    DIR* listing = opendir(dir.c_str());
    if (listing == nullptr) {
        fprintf(stderr, "cannot read %s\n", dir.c_str());
        exit(2);
    }
    while (const dirent* entry = readdir(listing)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        std::ifstream file(dir + "/" + entry->d_name, std::ios::binary);
        inputs.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    closedir(listing);
}

std::string mutate(std::mt19937& random, const std::vector<std::string>& seeds)
{
    std::string input = seeds[random() % seeds.size()];
    const int edits = 1 + static_cast<int>(random() % 8);
    for (int k = 0; k < edits; ++k) {
        const size_t at = input.empty() ? 0 : random() % (input.size() + 1);
        switch (random() % 5) {
        case 0:
            if (at < input.size()) {
                input[at] = static_cast<char>(input[at] ^ (1 << (random() % 8)));
            }
            break;
        case 1:
            input.insert(at, 1, static_cast<char>(random()));
            break;
        case 2:
            if (at < input.size()) {
                input.erase(at, 1 + random() % 4);
            }
            break;
        case 3:
            if (at < input.size()) {
                input.insert(at, input.substr(at, 1 + random() % 16));
            }
            break;
        default: {
            const std::string& other = seeds[random() % seeds.size()];
            if (!other.empty()) {
                const size_t from = random() % other.size();
                input.insert(at, other.substr(from, 1 + random() % 32));
            }
            break;
        }
        }
    }
    return input;
}

void run(const std::string& input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

}  // namespace

int main(int argc, char** argv)
{
    long runs = 2000;
    std::vector<std::string> seeds;
    for (int i = 1; i < argc; ++i) {
        if (strncmp(argv[i], "-runs=", 6) == 0) {
            runs = strtol(argv[i] + 6, nullptr, 10);
        } else {
            addFiles(argv[i], seeds);
        }
    }
    if (seeds.empty()) {
        seeds.emplace_back();
    }
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& seed : seeds) {
        run(seed);
    }
    std::mt19937 random(20240101);
    for (long n = 0; n < runs; ++n) {
        run(mutate(random, seeds));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printf("%zu seed inputs and %ld edited ones passed in %.1f s\n", seeds.size(), runs, seconds);
    return 0;
}
