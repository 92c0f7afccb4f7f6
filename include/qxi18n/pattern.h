/** \file
 * qxi18n pattern matching: the regular-expression class, wildcard translation
 * and one-shot matching. Patterns and subjects are UTF-8; patterns compile with
 * PCRE2 in UTF mode with Unicode properties (`\w`, `\d`, `\b` and case-sensitive
 * matching of every code point), unanchored, one compile per thread and
 * distinct pattern text.
 *
 * A match of a whole subject gives the answer of PCRE2's interpreter; a
 * search from an offset gives the answer a search of the whole text would
 * (RegFind). A pattern's second match JIT-compiles it, except when it holds a
 * construct for which PCRE2 10.42's JIT can answer otherwise (back-references,
 * recursion and subroutine calls, conditions, branch resets, named groups,
 * backtracking verbs, possessive quantifiers, atomic groups, `\K`, `\C`, `\X`,
 * `\G`): such a pattern is always interpreted, and slower. Alternatives, as in
 * `struct|union` or `(?:const|static)`, run in the JIT. */
#ifndef QXI18N_PATTERN_H
#define QXI18N_PATTERN_H

#include <qxi18n/export.h>

#ifdef __cplusplus

#include <stddef.h>
#include <string>

namespace qx {
struct QXMatcher;
}

/** A compiled regular expression. Objects built from the same pattern text on one
 * thread, and all copies of an object, share one compiled record and with it the
 * state of the last match (subject, offsets, status): a match made through any
 * holder, or through the one-shot functions on that thread, is what the others
 * then report. Copies may be handed to other threads; callers that match one
 * record on several threads bracket each sequence (RegFind, then GetFindLen and
 * GetReplaceString) with lock() and release(). A null pattern or subject
 * pointer gives the results of an empty object. */
class QX_EXPORT CQxRegExp {
public:
    /** Result of compiling a pattern. */
    enum PATTERN_ERROR : int {
        PATTERN_OK = 0,          /**< the pattern compiled */
        PATTERN_SYNTAX = -1,     /**< PCRE2 reported a compile error */
        PATTERN_RESERVED_2 = -2, /**< never produced */
        PATTERN_RESERVED_3 = -3, /**< never produced */
        PATTERN_INVALID = -5     /**< not valid UTF-8, or no pattern held */
    };

    /** Holds no pattern. */
    CQxRegExp();
    /** Holds the compiled record for `pattern`, valid or not (see IsValid).
     * Throws std::bad_alloc when memory runs out, as RegComp does. */
    CQxRegExp(const char* pattern);
    /** Shares the other object's record. */
    CQxRegExp(const CQxRegExp& other);
    /** Shares the other object's record; self-assignment changes nothing. */
    CQxRegExp& operator=(const CQxRegExp& other);
    virtual ~CQxRegExp();

    /** Drops the current record and holds the one for `pattern`; returns *this.
     * When memory runs out, throws std::bad_alloc holding no record. */
    CQxRegExp& RegComp(const char* pattern);

    /** Searches `subject`: byte offset of the first match, or -1 (no match, a
     * subject that is not valid UTF-8, a pattern that did not compile). */
    int RegFind(const char* subject);

    /** Searches the `length` bytes at `subject` (NUL bytes are text) for the
     * first match that starts at or after byte `start`. The bytes before
     * `start` stay context that lookbehinds, \b and ^ see, so passing the end
     * of one match finds the next one as a search of the whole text would.
     * Ill-formed UTF-8 is no error here: it matches no pattern item, and no
     * match or lookbehind crosses it; \b and \B see the ends of the
     * well-formed stretches as a subject's ends, ^, $, \A, \z and \Z do not.
     * A start inside a character moves to its end, a start inside an
     * ill-formed sequence to the next character. Result: the byte offset of
     * the match in `subject`, or -1 (no match, a start beyond the length, a
     * subject of 2^31 bytes or more, a pattern that did not compile, or a
     * PCRE2 failure such as its match limit, whose code ParseErrorLocation()
     * then gives; no match is -1 there). GetFindLen and GetReplaceString
     * report this match; the record copies only the matched text, not the
     * subject. */
    int RegFind(const char* subject, size_t length, size_t start);

    /** Byte length of the last successful match made with the record, or -1
     * when the last match failed or none has succeeded yet. */
    int GetFindLen();

    /** Text of group n of the last match for a reference "\n" (n a digit 0-9,
     * 0 the whole match), in a new array the caller frees with delete[]; ""
     * for a group that took no part. Null for any other reference, a group
     * the pattern does not have, or when the last match failed or none has
     * succeeded yet. */
    char* GetReplaceString(const char* reference);

    /** 1 when the pattern matches `subject`, 5 when it does not (also for a
     * pattern that did not compile or a failed match), 0 without a record. */
    int Match(const char* subject) const;
    /** Match(subject) == 1. */
    bool IsMatch(const char* subject) const;

    /** True when a record is held and its pattern compiled. */
    bool IsValid() const;
    /** The record's compile result; PATTERN_INVALID without a record. */
    PATTERN_ERROR ParseError() const;
    /** For a pattern that did not compile, PCRE2's error offset; otherwise the
     * last match's PCRE2 return code (0 before any match); -1 without a record. */
    int ParseErrorLocation() const;

    /** True when the held pattern text contains '*', '?', '[' or '\'. */
    bool IsPattern() const;
    /** True when `text` contains '*', '?', '[' or '\'; false for null or "". */
    static bool IsPattern(const char* text);

    /** Whether `pattern` compiles; stores the compile result in `error` and,
     * when `offset` is not null, PCRE2's error offset in *offset (for a valid
     * pattern 0, or the return code of the last match made with its cached
     * record). A null pattern, or memory running out before the pattern is
     * compiled, gives false, PATTERN_INVALID and -1. */
    static bool IsPatternValid(const char* pattern, PATTERN_ERROR& error, int* offset = nullptr);

    /** Whether `pattern` matches `subject`, without keeping an object. False
     * for a pattern that does not compile, and when memory runs out. */
    static bool IsMatch(const char* pattern, const char* subject);

    /** Locks the record's recursive user lock, which no operation of the
     * library takes by itself; nothing without a record. */
    void lock();
    /** Unlocks what lock() locked; nothing without a record. */
    void release();

private:
    qx::QXMatcher* m_matcher;
};

/** Translates a wildcard into an anchored regular expression for CQxRegExp:
 * "*" becomes ".*", the chosen single-character wildcard ".", the characters
 * $ ( ) + . [ ] ^ | are escaped, ill-formed UTF-8 is dropped and everything
 * else is copied. A null or empty wildcard gives "^$". */
class CQxWildcard2RegExp {
public:
    /** Which characters stand for any one character. Any int is a valid value:
     * those other than the three below make both "?" and "&" literal. */
    enum QxSingleCharWild : int {
        QX_WILD_AMPERSAND = 0, /**< "&" is any character, "?" is literal */
        QX_WILD_QUESTION = 1,  /**< "?" is any character, "&" is literal */
        QX_WILD_BOTH = 2       /**< both are any character */
    };

    /** Translates `wildcard` (UTF-8) with `mode`'s single-character wildcard. */
    QX_EXPORT CQxWildcard2RegExp(const char* wildcard, QxSingleCharWild mode);

    /** The translated regular expression. */
    QX_INLINE_EXPORT const std::string& str() const { return m_regExp; }
    /** The translated regular expression as a NUL-terminated string. */
    QX_INLINE_EXPORT const char* c_str() const { return m_regExp.c_str(); }

private:
    std::string m_regExp;
};

/** One-shot match: 1 when `pattern` matches `subject`, 5 when it does not (also
 * for a pattern that does not compile or a failed match), 0 for a null pattern
 * or subject and when memory runs out before a record is obtained. Replaces
 * the last-match state of the thread's cached record. */
QX_EXPORT int Match(const char* pattern, const char* subject);

/** Whether `pattern` compiles; false for null. */
QX_EXPORT bool IsPatternValid(const char* pattern);

#endif /* __cplusplus */

#endif
