// Expected locale texts are pinned to the ICU release they come from: a test
// of such texts starts with QX_SKIP_UNLESS_ICU(major) and shows as skipped when
// the program runs with another release.
#pragma once

#include <gtest/gtest.h>

#include <unicode/uversion.h>

// The major number of the ICU release the program runs with.
inline int qxRunningIcuMajor()
{
    UVersionInfo version;
    u_getVersion(version);
    return version[0];
}

#define QX_SKIP_UNLESS_ICU(major)                                                                  \
    do {                                                                                           \
        if (qxRunningIcuMajor() != (major)) {                                                      \
            GTEST_SKIP() << "texts of ICU " << (major) << ", running ICU " << qxRunningIcuMajor(); \
        }                                                                                          \
    } while (0)
