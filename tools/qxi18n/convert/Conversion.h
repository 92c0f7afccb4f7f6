// One conversion of convert: each input is one stream through two ICU
// converters (the library converts whole texts only), read in blocks so that
// memory stays bounded whatever the line length; converter state, a
// byte-order mark included, carries across blocks. Large inputs in encodings
// without such state are cut, where the decoder's state is known to be clean
// (Cuts.h), into pieces that convert side by side and give what one stream
// gives.
#pragma once

#include "Parallel.h"
#include "convert/Converters.h"
#include "convert/Repertoire.h"
#include "convert/Stretch.h"
#include "convert/Transliteration.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qx::tool {

class InputFile;

// How a conversion ended.
enum class Outcome { Done, Stopped, Trouble };

class Conversion {
public:
    // From the encoding `fromName` to `to`; `drop` (-c) drops what cannot be
    // converted instead of stopping.
    Conversion(std::string fromName, EncodingName to, bool drop);
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;
    ~Conversion();

    // Opens the converters; false with a message for an unknown encoding.
    bool open();

    // Converts one input to standard output.
    Outcome convert(InputFile& input);

private:
    void setToCallback(UConverter* converter);
    // Converts the bytes `first` that were read ahead, which start at offset
    // `base` at a clean place, and the rest of the input, unless `ended`
    // (the input is known to end after them).
    Outcome convertInOrder(InputFile& input, UConverter* from, const char* first, size_t firstSize, uint64_t base,
                           bool ended);
    Outcome convertInParallel(InputFile& input, UConverter* from, std::vector<char> pending);
    // Writes converted bytes, after the byte-order mark when they are the first.
    bool writeOut(const std::string& bytes);
    // Reports how a step ended at input offset `base` of the stretch.
    Outcome report(const Step& step, uint64_t base, UConverter* startState, const char* data, size_t size, bool flush);

    std::string m_fromName;
    EncodingName m_to;
    bool m_drop;
    ConverterPtr m_from;
    ConverterPtr m_toConverter;
    bool m_fromMarked16 = false;
    bool m_fromMarked32 = false;
    std::string m_bom;
    bool m_bomPending = false;
    Transliteration m_translit;
    Repertoire m_repertoire;
    StretchRules m_rules;
    std::string m_label;

    // Each thread's converters, cloned for each input from the input's own.
    struct ThreadConverters;
    std::vector<std::unique_ptr<ThreadConverters>> m_threadConverters;
    std::unique_ptr<Parallel> m_threads;
};

}  // namespace qx::tool
