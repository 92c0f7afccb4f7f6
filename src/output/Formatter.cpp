// CQxFormatter: the engine's growable instance with an en_US character break
// iterator, so that text widths count user-perceived characters.
#include "frame/AllocationWatch.h"
#include "output/NumberRenderer.h"
#include "output/TextRenderer.h"

#include <qxi18n/os.h>

#include <unicode/locid.h>

#include <vector>

CQxFormatter::CQxFormatter() : m_argCount(0), m_iterator(nullptr)
{
    // An iterator that ICU could not make whole is not used: widths then count
    // bytes, as without one.
    UErrorCode status = U_ZERO_ERROR;
    // Constructed before the iterator is created, so that the check below covers that call. ICU
    // reports its own errors through status, and either signal discards the iterator.
    const qx::AllocationWatch watch;
    m_iterator = icu::BreakIterator::createCharacterInstance(icu::Locale::getUS(), status);
    if (U_FAILURE(status) || watch.failed()) {
        delete m_iterator;
        m_iterator = nullptr;
    }
}

CQxFormatter::~CQxFormatter()
{
    delete m_iterator;
}

void CQxFormatter::format(const char* format, int count, const char* const* args)
{
    safesnprintf(m_iterator, m_output, format, count, args);
}

void CQxFormatter::fprint(FILE* file, int mode, const char* format)
{
    // Each print starts from an empty buffer and leaves its text in m_output afterwards.
    m_output.clear();
    if (mode <= 0) {
        // Copied verbatim: a percent sign in the text is not interpreted on this path.
        m_output.assign(format);
    } else {
        std::vector<const char*> args;
        args.reserve(m_argCount);
        const char* text = m_args.data();
        // m_args holds the arguments back to back, each ended by a NUL: "ab\0c\0" with m_argCount
        // 2 gives pointers to offsets 0 and 3. They point into m_args, so it must not change
        // before the format call returns.
        for (size_t i = 0; i < m_argCount; ++i) {
            args.push_back(text);
            text += strlen(text) + 1;
        }
        this->format(format, static_cast<int>(m_argCount), args.data());
    }
    QxPrintBufferToFile(file, m_output.c_str());
}

void CQxFormatter::printf(const char* format)
{
    fprint(stdout, 0, format);
}

void CQxFormatter::sprintf(const char* format)
{
    fprint(nullptr, 0, format);
}

void CQxFormatter::fprintf(FILE* file, const char* format)
{
    fprint(file, 0, format);
}

// Appends to m_output without clearing it, so successive fields build up one line.
bool CQxFormatter::printNumber(long value, int base, int width, int precision, int flags)
{
    return qx::renderNumber(m_output, value, base, width, precision, flags);
}

// Also appends; the result is the width of the whole text, even when precision cut it.
int CQxFormatter::printString(const char* text, int width, int precision, int flags)
{
    return qx::renderText(m_iterator, m_output, text, width, precision, flags);
}
