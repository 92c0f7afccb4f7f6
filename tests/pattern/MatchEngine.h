// The engine a run of the pattern suite matches with. Each pattern test
// program is registered twice, as PCRE2's own tests run: as it is, and with
// QX_TEST_MATCH_ENGINE=interpreter, which forces every match of the run into
// the interpreter.
#pragma once

namespace qxtest {

// Whether matches of this run may use the JIT: this PCRE2 has one and the run
// does not force the interpreter.
bool jitInUse();

}  // namespace qxtest
