/*
 * Reads the environment once during static initialisation, turns the JIT off if the interpreter is
 * forced, and reports whether matches can still use the JIT.
 */
#include "MatchEngine.h"

#include "pattern/JitTrust.h"

#include <cstdlib>
#include <cstring>

namespace {

const bool gInterpreterForced = [] {
    const char* engine = getenv("QX_TEST_MATCH_ENGINE");
    const bool forced = engine != nullptr && strcmp(engine, "interpreter") == 0;
    if (forced) {
        qx::allowJit(false);
    }
    return forced;
}();

}  // namespace

bool qxtest::jitInUse()
{
    uint32_t jit = 0;
    pcre2_config(PCRE2_CONFIG_JIT, &jit);
    return jit == 1 && qx::jitAllowed() && !gInterpreterForced;
}
