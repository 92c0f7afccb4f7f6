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
// A batch is a piece of this size per thread; no piece is smaller than the
// minimum, so that a small batch is one piece.
constexpr size_t kPiece = 1 << 19;
constexpr size_t kMinimumPiece = 1 << 16;

// -c and //IGNORE: input that is invalid is dropped, but a character that
// the end of the input cuts short is reported, as iconv reports it.
void U_CALLCONV skipAllButTruncation(const void*, UConverterToUnicodeArgs*, const char*, int32_t,
                                     UConverterCallbackReason reason, UErrorCode* status)
{
    if (reason <= UCNV_IRREGULAR && *status != U_TRUNCATED_CHAR_FOUND) {
        *status = U_ZERO_ERROR;
    }
}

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
    const IcuEncoding fromEncoding = icuEncoding(m_fromName);
    const IcuEncoding toEncoding = icuEncoding(m_to.name);
    m_from = openConverter(fromEncoding.name);
    ConverterPtr to = openConverter(toEncoding.name);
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
    m_rules.bmpSource = fromEncoding.bmpOnly;
    m_rules.bmpTarget = toEncoding.bmpOnly;
    m_rules.drop = m_drop;
    m_rules.translit = m_to.translit ? &m_translit : nullptr;
    if (m_drop && !m_to.translit) {
        if (toEncoding.bmpOnly) {
            m_repertoire.loadBmp();
            m_rules.keep = &m_repertoire;
        } else if (m_repertoire.load(m_toConverter.get())) {
            m_rules.keep = &m_repertoire;
        }
    }
    return U_SUCCESS(status);
}

void Conversion::setToCallback(UConverter* converter)
{
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter, m_drop ? skipAllButTruncation : UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &status);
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
    const unsigned long long at = base + stepPosition(step, startState, data, size, flush);
    switch (step.kind) {
    case Step::Done:
        return Outcome::Done;
    case Step::Truncated:
        error("%s: incomplete character or shift sequence at end of input", m_label.c_str());
        break;
    case Step::Invalid:
        error("%s: illegal input sequence at position %llu", m_label.c_str(), at);
        break;
    case Step::Unmappable:
        error("%s: cannot convert U+%04X at position %llu to %s", m_label.c_str(),
              static_cast<unsigned>(step.codePoint), at, m_to.name.c_str());
        break;
    }
    return Outcome::Stopped;
}

Outcome Conversion::convert(InputFile& input)
{
    m_label = input.label();
    ucnv_resetToUnicode(m_from.get());
    ucnv_resetFromUnicode(m_toConverter.get());
    m_bomPending = !m_bom.empty();
    // The first block shows a byte-order mark. Where the input may be cut,
    // it is filled (unless the input ends first), to show whether the input
    // is large enough for pieces; otherwise what comes is converted as it
    // comes.
    const bool cuttable = (sourceCuts(ucnv_getType(m_from.get())) != SourceCuts::None || m_fromMarked16 ||
                           m_fromMarked32) &&
                          !m_to.translit && parallelTarget(ucnv_getType(m_toConverter.get())) &&
                          Parallel::availableThreads() > 1;
    std::vector<char> first(kBlock);
    size_t size = 0;
    bool ended = false;
    do {
        const ssize_t got = input.read(first.data() + size, first.size() - size);
        if (got < 0) {
            reportReadError(input, errno);
            return Outcome::Trouble;
        }
        size += static_cast<size_t>(got);
        ended = got == 0;
    } while (cuttable && !ended && size < first.size());
    first.resize(size);
    UConverter* from = m_from.get();
    ConverterPtr littleEndian;
    if (m_fromMarked16 || m_fromMarked32) {
        // Without a byte-order mark, little-endian, as iconv reads it.
        const bool marked = m_fromMarked16 ? first.size() >= 2 && ((first[0] == '\xFF' && first[1] == '\xFE') ||
                                                                   (first[0] == '\xFE' && first[1] == '\xFF'))
                                           : first.size() >= 4 && (memcmp(first.data(), "\xFF\xFE\0\0", 4) == 0 ||
                                                                   memcmp(first.data(), "\0\0\xFE\xFF", 4) == 0);
        if (!marked) {
            littleEndian = openConverter(m_fromMarked16 ? "UTF-16LE" : "UTF-32LE");
            setToCallback(littleEndian.get());
            from = littleEndian.get();
        }
    }
    // A small input is never cut.
    if (cuttable && first.size() == kBlock && sourceCuts(ucnv_getType(from)) != SourceCuts::None) {
        return convertInParallel(input, from, std::move(first));
    }
    return convertInOrder(input, from, first.data(), first.size(), 0, ended);
}

Outcome Conversion::convertInOrder(InputFile& input, UConverter* from, const char* first, size_t firstSize,
                                   uint64_t base, bool ended)
{
    std::vector<char> block(first, first + firstSize);
    StretchBuffers buffers(kBlock);
    std::string out;
    for (bool initial = true;; initial = false) {
        if (!initial && ended) {
            block.clear();
        } else if (!initial) {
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
        const Step step = convertStretch(from, m_toConverter.get(), block.data(), block.size(), flush, m_rules, buffers,
                                         out);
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

// Batches of the input are cut into pieces, at clean places, that convert on
// several threads, each with converters of its own reset at the piece's
// start; the outputs are written in order. A batch ends at a clean place too,
// and the next one starts there. Where a piece ends with input held back (a
// place the rules took for clean was not), or a batch holds no clean place,
// the rest converts in order from the last clean place, so that the result
// is always that of one stream.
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
    const size_t batchSize = workers * kPiece;
    const SourceCuts cuts = sourceCuts(ucnv_getType(from));
    struct Piece {
        size_t begin;
        size_t end;
        bool flush;
        ConvertedPiece converted;
    };
    std::vector<Piece> pieces;
    std::vector<char> batch = std::move(pending);
    uint64_t base = 0;
    bool eof = false;
    for (;;) {
        size_t size = batch.size();
        batch.resize(batchSize);
        while (!eof && size < batchSize) {
            const ssize_t got = input.read(batch.data() + size, batchSize - size);
            if (got < 0) {
                reportReadError(input, errno);
                return Outcome::Trouble;
            }
            eof = got == 0;
            size += static_cast<size_t>(got);
        }
        batch.resize(size);
        const size_t whole = eof ? size : cutAtOrBefore(cuts, batch.data(), size);
        if (whole == 0 && !eof) {
            return convertInOrder(input, from, batch.data(), size, base, false);
        }
        const size_t parts = std::max<size_t>(1, std::min(workers, whole / kMinimumPiece));
        const std::vector<size_t> ends = Parallel::cut(
            whole, parts, [&](size_t at) { return cutAtOrAfter(cuts, batch.data(), at, whole); });
        pieces.assign(ends.size(), Piece());
        for (size_t i = 0; i < ends.size(); ++i) {
            pieces[i].begin = i == 0 ? 0 : ends[i - 1];
            pieces[i].end = ends[i];
            pieces[i].flush = eof && i + 1 == ends.size();
        }
        Outcome outcome = Outcome::Done;
        size_t restart = whole;  // where the input goes on in order, when a piece was not clean
        m_threads->run(
            pieces.size(),
            [&](size_t index, size_t thread) {
                Piece& piece = pieces[index];
                ThreadConverters& converters = *m_threadConverters[thread];
                convertPiece(converters.from.get(), converters.to.get(), batch.data() + piece.begin,
                             piece.end - piece.begin, piece.flush, m_rules, converters.buffers, piece.converted);
            },
            [&](size_t index) {
                Piece& piece = pieces[index];
                if (piece.converted.step.kind == Step::Done && !piece.converted.clean) {
                    restart = piece.begin;
                    return false;
                }
                if (!writeOut(piece.converted.out)) {
                    outcome = Outcome::Trouble;
                    return false;
                }
                if (piece.converted.step.kind != Step::Done) {
                    ConverterPtr startState = cloneConverter(from);
                    ucnv_resetToUnicode(startState.get());
                    outcome = report(piece.converted.step, base + piece.begin, startState.get(),
                                     batch.data() + piece.begin, piece.end - piece.begin, piece.flush);
                    return false;
                }
                return true;
            });
        if (outcome != Outcome::Done) {
            return outcome;
        }
        if (restart < whole) {
            ucnv_resetToUnicode(from);
            ucnv_resetFromUnicode(m_toConverter.get());
            return convertInOrder(input, from, batch.data() + restart, size - restart, base + restart, eof);
        }
        if (eof) {
            return Outcome::Done;
        }
        base += whole;
        batch.erase(batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>(whole));
        if (outputFailed()) {
            return Outcome::Trouble;
        }
    }
}

}  // namespace qx::tool
