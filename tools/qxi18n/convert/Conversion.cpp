#include "convert/Conversion.h"

#include "Command.h"
#include "Input.h"
#include "convert/Cuts.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace qx::tool {

namespace {

constexpr size_t kBlock = 1 << 18;
// A piece of a batch converted on one thread; a batch is a piece per thread.
constexpr size_t kPiece = 1 << 19;

}  // namespace

struct Conversion::ThreadConverters {
    ConverterPtr from;
    ConverterPtr to;
    StretchBuffers buffers{kPiece};
};

Conversion::Conversion(std::string fromName, EncodingName to, bool drop)
    : m_fromName(std::move(fromName)), m_to(std::move(to)), m_drop(drop || m_to.ignore)
{
    m_translit.ignore = m_to.ignore || drop;
}

Conversion::~Conversion() = default;

bool Conversion::open()
{
    m_from = openConverter(m_fromName);
    ConverterPtr to = openConverter(m_to.name);
    if (!m_from || !to) {
        error("unknown encoding '%s'", (!m_from ? m_fromName : m_to.name).c_str());
        return false;
    }
    m_fromMarked16 = isMarkedForm(m_from.get(), "UTF-16");
    m_fromMarked32 = isMarkedForm(m_from.get(), "UTF-32");
    // ICU's byte-order-mark forms of UTF-16 and UTF-32 write big-endian;
    // iconv writes them little-endian after a mark.
    if (isMarkedForm(to.get(), "UTF-16") || isMarkedForm(to.get(), "UTF-32")) {
        const bool sixteen = isMarkedForm(to.get(), "UTF-16");
        m_bom = sixteen ? std::string("\xFF\xFE", 2) : std::string("\xFF\xFE\0\0", 4);
        to = openConverter(sixteen ? "UTF-16LE" : "UTF-32LE");
    }
    m_toConverter = std::move(to);
    UErrorCode status = U_ZERO_ERROR;
    if (m_to.translit) {
        ucnv_setFromUCallBack(m_toConverter.get(), transliterate, &m_translit, nullptr, nullptr, &status);
    } else if (m_drop) {
        ucnv_setFromUCallBack(m_toConverter.get(), UCNV_FROM_U_CALLBACK_SKIP, nullptr, nullptr, nullptr, &status);
    } else {
        ucnv_setFromUCallBack(m_toConverter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    }
    setToCallback(m_from.get());
    if (m_drop && !m_to.translit && m_repertoire.load(m_toConverter.get())) {
        m_keep = &m_repertoire;
    }
    return U_SUCCESS(status);
}

void Conversion::setToCallback(UConverter* converter)
{
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter, m_drop ? UCNV_TO_U_CALLBACK_SKIP : UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr,
                        nullptr, &status);
}

bool Conversion::writeOut(const std::string& bytes)
{
    if (bytes.empty()) {
        return true;
    }
    if (m_bomPending) {
        m_bomPending = false;
        if (!write(m_bom)) {
            return false;
        }
    }
    return write(bytes);
}

Outcome Conversion::report(const Step& step, uint64_t base, UConverter* startState, const char* data, size_t size,
                           bool flush)
{
    switch (step.kind) {
    case Step::Done:
        return Outcome::Done;
    case Step::Truncated:
        error("%s: incomplete character or shift sequence at end of input", m_label.c_str());
        break;
    case Step::Invalid:
        error("%s: illegal input sequence at position %llu", m_label.c_str(),
              static_cast<unsigned long long>(base + step.invalidAt));
        break;
    case Step::Unmappable: {
        const size_t at = startState != nullptr ? positionOfUnit(startState, data, size, flush, step.unit) : 0;
        error("%s: cannot convert U+%04X at position %llu to %s", m_label.c_str(),
              static_cast<unsigned>(step.codePoint), static_cast<unsigned long long>(base + at), m_to.name.c_str());
        break;
    }
    }
    return Outcome::Stopped;
}

Outcome Conversion::convert(InputFile& input)
{
    m_label = input.label();
    ucnv_resetToUnicode(m_from.get());
    ucnv_resetFromUnicode(m_toConverter.get());
    m_bomPending = !m_bom.empty();
    std::vector<char> first(kBlock);
    const ssize_t got = input.read(first.data(), first.size());
    if (got < 0) {
        reportReadError(input, errno);
        return Outcome::Trouble;
    }
    first.resize(static_cast<size_t>(got));
    UConverter* from = m_from.get();
    ConverterPtr littleEndian;
    if (m_fromMarked16 || m_fromMarked32) {
        // Without a byte-order mark, little-endian, as iconv reads it.
        const bool marked = m_fromMarked16
                                ? first.size() >= 2 && ((first[0] == '\xFF' && first[1] == '\xFE') ||
                                                        (first[0] == '\xFE' && first[1] == '\xFF'))
                                : first.size() >= 4 && (memcmp(first.data(), "\xFF\xFE\0\0", 4) == 0 ||
                                                        memcmp(first.data(), "\0\0\xFE\xFF", 4) == 0);
        if (!marked) {
            littleEndian = openConverter(m_fromMarked16 ? "UTF-16LE" : "UTF-32LE");
            setToCallback(littleEndian.get());
            from = littleEndian.get();
        }
    }
    if (!m_to.translit && parallelSource(ucnv_getType(from)) && parallelTarget(ucnv_getType(m_toConverter.get())) &&
        Parallel::availableThreads() > 1) {
        return convertInParallel(input, from, std::move(first));
    }
    return convertInOrder(input, from, first.data(), first.size());
}

Outcome Conversion::convertInOrder(InputFile& input, UConverter* from, const char* first, size_t firstSize)
{
    std::vector<char> block(first, first + firstSize);
    StretchBuffers buffers(kBlock);
    std::string out;
    uint64_t base = 0;
    for (bool initial = true;; initial = false) {
        if (!initial) {
            block.resize(kBlock);
            const ssize_t got = input.read(block.data(), block.size());
            if (got < 0) {
                reportReadError(input, errno);
                return Outcome::Trouble;
            }
            block.resize(static_cast<size_t>(got));
        }
        const bool flush = block.empty();
        // The state the block starts in, to find the position of a character
        // the target lacks; only a conversion that stops needs it.
        ConverterPtr startState = !m_drop && !m_to.translit ? cloneConverter(from) : ConverterPtr();
        out.clear();
        const Step step =
            convertStretch(from, m_toConverter.get(), block.data(), block.size(), flush, m_keep, buffers, out);
        if (!writeOut(out)) {
            return Outcome::Trouble;
        }
        if (step.kind != Step::Done) {
            return report(step, base, startState.get(), block.data(), block.size(), flush);
        }
        base += block.size();
        if (flush) {
            return Outcome::Done;
        }
    }
}

// Pieces of a batch convert on several threads, each with converters of its
// own reset at the piece's first character; the outputs are written in order.
Outcome Conversion::convertInParallel(InputFile& input, UConverter* from, std::vector<char> pending)
{
    if (!m_threads) {
        m_threads.reset(new Parallel(Parallel::availableThreads()));
        m_threadConverters.resize(m_threads->size());
    }
    for (std::unique_ptr<ThreadConverters>& converters : m_threadConverters) {
        if (!converters) {
            converters.reset(new ThreadConverters);
        }
        converters->from = cloneConverter(from);
        converters->to = cloneConverter(m_toConverter.get());
        if (!converters->from || !converters->to) {
            error("cannot prepare the conversion");
            return Outcome::Trouble;
        }
    }
    const size_t workers = m_threads->size();
    const UConverterType type = ucnv_getType(from);
    struct Piece {
        size_t begin;
        size_t end;
        bool flush;
        std::string out;
        Step step;
    };
    std::vector<Piece> pieces;
    std::vector<char> batch = std::move(pending);
    uint64_t base = 0;
    bool eof = batch.empty();
    for (;;) {
        // Fill the batch, then cut it after its last whole character.
        size_t size = batch.size();
        batch.resize(workers * kPiece + 8);
        while (!eof && size < workers * kPiece) {
            const ssize_t got = input.read(batch.data() + size, workers * kPiece - size);
            if (got < 0) {
                reportReadError(input, errno);
                return Outcome::Trouble;
            }
            eof = got == 0;
            size += static_cast<size_t>(got);
        }
        const size_t whole = eof ? size : characterStart(type, batch.data(), size - 1);
        const std::vector<size_t> ends = Parallel::cut(whole, workers, [&](size_t at) {
            const size_t start = characterStart(type, batch.data(), at);
            return start > 0 ? start : whole;
        });
        pieces.assign(ends.size(), Piece());
        for (size_t i = 0; i < ends.size(); ++i) {
            pieces[i].begin = i == 0 ? 0 : ends[i - 1];
            pieces[i].end = ends[i];
            pieces[i].flush = eof && i + 1 == ends.size();
        }
        Outcome outcome = Outcome::Done;
        m_threads->run(
            pieces.size(),
            [&](size_t index, size_t thread) {
                Piece& piece = pieces[index];
                ThreadConverters& converters = *m_threadConverters[thread];
                ucnv_resetToUnicode(converters.from.get());
                ucnv_resetFromUnicode(converters.to.get());
                piece.step = convertStretch(converters.from.get(), converters.to.get(), batch.data() + piece.begin,
                                            piece.end - piece.begin, piece.flush, m_keep, converters.buffers,
                                            piece.out);
                // Bytes of a character left unfinished where the next piece
                // starts a new one are an invalid sequence.
                UErrorCode status = U_ZERO_ERROR;
                const int32_t unfinished = ucnv_toUCountPending(converters.from.get(), &status);
                if (piece.step.kind == Step::Done && !piece.flush && !m_drop && U_SUCCESS(status) && unfinished > 0) {
                    piece.step.kind = Step::Invalid;
                    piece.step.invalidAt = piece.end - piece.begin - static_cast<size_t>(unfinished);
                }
            },
            [&](size_t index) {
                Piece& piece = pieces[index];
                if (!writeOut(piece.out)) {
                    outcome = Outcome::Trouble;
                    return false;
                }
                if (piece.step.kind != Step::Done) {
                    ConverterPtr fresh = cloneConverter(from);
                    ucnv_resetToUnicode(fresh.get());
                    outcome = report(piece.step, base + piece.begin, fresh.get(), batch.data() + piece.begin,
                                     piece.end - piece.begin, piece.flush);
                    return false;
                }
                return true;
            });
        if (outcome != Outcome::Done || eof) {
            return outcome;
        }
        base += whole;
        std::vector<char> rest(batch.begin() + static_cast<std::ptrdiff_t>(whole),
                               batch.begin() + static_cast<std::ptrdiff_t>(size));
        batch.swap(rest);
        if (outputFailed()) {
            return Outcome::Trouble;
        }
    }
}

}  // namespace qx::tool
