// Captures what the calling process writes to standard output (through stdio
// and straight to descriptor 1) between construction and take().
#pragma once

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>

class StdoutCapture {
public:
    StdoutCapture()
    {
        fflush(stdout);
        m_file = tmpfile();
        m_saved = dup(STDOUT_FILENO);
        dup2(fileno(m_file), STDOUT_FILENO);
    }
    ~StdoutCapture() { take(); }

    // Restores standard output and returns everything written since construction.
    std::string take()
    {
        if (m_file == nullptr) {
            return m_text;
        }
        fflush(stdout);
        dup2(m_saved, STDOUT_FILENO);
        close(m_saved);
        rewind(m_file);
        char block[4096];
        size_t got = 0;
        while ((got = fread(block, 1, sizeof block, m_file)) > 0) {
            m_text.append(block, got);
        }
        fclose(m_file);
        m_file = nullptr;
        return m_text;
    }

private:
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    FILE* m_file = nullptr;
    int m_saved = -1;
    std::string m_text;
};
