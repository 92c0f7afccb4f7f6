// The caseless comparisons with a choice of route to primary strength: the
// thread's primary-strength collator (what the exported functions use), or the
// thread's collator with its strength set to primary for the call and restored
// after it. Both routes give the same results and leave the thread's collator
// with the strength it had; tests run the two side by side.
#pragma once

namespace qx {

enum class PrimaryRoute {
    PrimaryCollator,  // the thread's primary-strength clone; falls back to toggling when it cannot be made
    ToggleStrength,   // the thread's collator, strength changed for the call
};

int strICompare(const char* first, const char* second, int* status, PrimaryRoute route);
int strNICompare(const char* first, const char* second, int count, int* status, PrimaryRoute route);

}  // namespace qx
