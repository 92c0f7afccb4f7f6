#include "pattern/QXMatcher.h"


void qxAddReference(QXMatcher* record)
{
    pthread_mutex_lock(&record->referenceLock);
    ++record->referenceCount;
    pthread_mutex_unlock(&record->referenceLock);
}

void qxReleaseReference(QXMatcher* record)
{
    pthread_mutex_lock(&record->referenceLock);
    const int remaining = --record->referenceCount;
    pthread_mutex_unlock(&record->referenceLock);
    if (remaining != 0) {
        return;
    }
    if (record->matchData != nullptr) {
        pcre2_match_data_free(record->matchData);
    }
    if (record->code != nullptr) {
        pcre2_code_free(record->code);
    }
    pthread_mutex_destroy(&record->referenceLock);
    pthread_mutex_destroy(&record->userLock);
    delete record;
}
