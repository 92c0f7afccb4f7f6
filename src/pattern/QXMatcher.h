// The compiled-pattern record: one compiled regular expression and the state
// of its last match, shared by reference count among its holders.
#pragma once

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <pthread.h>

#include <string>

struct QXMatcher {
    pthread_mutex_t referenceLock;
    pthread_mutex_t userLock;
    pcre2_code* code = nullptr;
    pcre2_match_data* matchData = nullptr;
    std::string subject;
    std::string pattern;
    int referenceCount = 1;
    int parseError = 0;
    int lastStatus = 0;
    bool valid = false;
};

// Adds one holder's reference.
void qxAddReference(QXMatcher* record);

// Drops one holder's reference; the last one destroys the record.
void qxReleaseReference(QXMatcher* record);
