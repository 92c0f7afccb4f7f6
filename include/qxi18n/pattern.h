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
 * `struct|union` or `(?:const|static)`, run in the JIT. The two engines count
 * PCRE2's limits differently: a first match the interpreter gives up on at a
 * limit is JIT-compiled at once and takes the JIT's answer, the one every
 * later match gives; a match the JIT gives up on is interpreted. */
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
 * pointer gives the results of an empty object. Members that compile or copy
 * text throw std::bad_alloc when memory runs out; none throws anything else. */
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

    /** Holds no pattern. Never throws. */
    CQxRegExp();
    /** Holds the thread's compiled record for `pattern`, valid or not (see
     * IsValid()); a valid pattern is compiled once per thread.
     * \param pattern UTF-8 pattern text; null holds no record
     * \throws std::bad_alloc when memory runs out, as RegComp() does */
    CQxRegExp(const char* pattern);  // NOLINT(google-explicit-constructor): implicit by interface
    /** Shares the other object's record. Never throws.
     * \param other the object to share with */
    CQxRegExp(const CQxRegExp& other);
    /** Shares the other object's record, dropping its own. Never throws.
     * \param other the object to share with; itself changes nothing
     * \return *this */
    CQxRegExp& operator=(const CQxRegExp& other);
    /** Drops the record; the last holder frees it. Never throws. */
    virtual ~CQxRegExp();

    /** Drops the current record and holds the one for `pattern`, as the
     * constructor does.
     * \param pattern UTF-8 pattern text; null holds no record
     * \return *this
     * \throws std::bad_alloc when memory runs out; the object then holds no
     *         record */
    CQxRegExp& RegComp(const char* pattern);

    /** Searches the whole `subject` for the first match; GetFindLen() and
     * GetReplaceString() then report it.
     * \param subject NUL-terminated UTF-8
     * \return the byte offset of the match; -1 for no match, a subject that is
     *         not valid UTF-8 or a PCRE2 failure (ParseErrorLocation() gives
     *         its code), a pattern that did not compile, no record or a null
     *         subject
     * \throws std::bad_alloc when the record's copy of the matched text
     *         cannot be allocated */
    int RegFind(const char* subject);

    /** Searches the `length` bytes at `subject` (NUL bytes are text) for the
     * first match that starts at or after byte `start`. The bytes before
     * `start` stay context that lookbehinds, `\b` and `^` see, so passing the
     * end of one match finds the next one as a search of the whole text would.
     * Ill-formed UTF-8 is no error here: it matches no pattern item, and no
     * match or lookbehind crosses it; `\b` and `\B` see the ends of the
     * well-formed stretches as a subject's ends, `^`, `$`, `\A`, `\z` and `\Z`
     * do not. A start inside a character moves to its end, a start inside an
     * ill-formed sequence to the next character. GetFindLen() and
     * GetReplaceString() report this match; the record copies only the matched
     * text, not the subject.
     * \param subject the text, not null
     * \param length its length in bytes
     * \param start the byte offset where the search starts
     * \return the byte offset of the match in `subject`; -1 for no match, a
     *         start beyond the length, a subject of 2^31 bytes or more, a
     *         pattern that did not compile, no record, or a PCRE2 failure such
     *         as its match limit, whose code ParseErrorLocation() then gives (no
     *         match is -1 there)
     * \throws std::bad_alloc when the copy of the matched text cannot be
     *         allocated */
    int RegFind(const char* subject, size_t length, size_t start);

    /** The length of the last successful match made with the record, through
     * any holder. Never throws.
     * \return the length in bytes; -1 when the last match failed, none has
     *         succeeded yet, or there is no record */
    int GetFindLen();

    /** The text of one group of the last match made with the record.
     * \param reference `\n`, n a digit 0-9 (0: the whole match); what follows
     *        the digit is ignored
     * \return a new array, NUL-terminated, that the caller frees with delete[];
     *         "" for a group that took no part. Null for any other or a null
     *         reference, a group the pattern does not have, no record, or when
     *         the last match failed or none has succeeded yet.
     * \throws std::bad_alloc when the array cannot be allocated */
    char* GetReplaceString(const char* reference);

    /** Whether the pattern matches `subject`, as a status.
     * \param subject NUL-terminated UTF-8
     * \return 1 when it matches; 5 when it does not (also for a pattern that
     *         did not compile and a failed match); 0 without a record or for a
     *         null subject
     * \throws std::bad_alloc when the record's copy of the matched text
     *         cannot be allocated */
    int Match(const char* subject) const;
    /** Whether the pattern matches `subject`.
     * \param subject NUL-terminated UTF-8
     * \return Match(subject) == 1
     * \throws std::bad_alloc as Match() does */
    bool IsMatch(const char* subject) const;

    /** Whether the pattern compiled. Never throws.
     * \return true when a record is held and its pattern compiled */
    bool IsValid() const;
    /** The compile result. Never throws.
     * \return the record's compile result; PATTERN_INVALID without a record */
    PATTERN_ERROR ParseError() const;
    /** Where compiling failed, or how the last match ended. Never throws.
     * \return for a pattern that did not compile, PCRE2's error offset;
     *         otherwise the last match's PCRE2 return code (0 before any match);
     *         -1 without a record */
    int ParseErrorLocation() const;

    /** Whether the held pattern text looks like a pattern. Never throws.
     * \return true when the held pattern text contains '*', '?', '[' or a
     *         backslash; false without a record */
    bool IsPattern() const;
    /** Whether a text looks like a pattern. Never throws.
     * \param text UTF-8, or null
     * \return true when it contains '*', '?', '[' or a backslash; false for null
     *         and "" */
    static bool IsPattern(const char* text);

    /** Whether a pattern compiles, through the thread's cache (a valid pattern is
     * compiled once per thread). Never throws.
     * \param pattern UTF-8 pattern text, or null
     * \param error receives the compile result; PATTERN_INVALID for a null
     *        pattern or when memory runs out before the pattern is compiled
     * \param offset when not null, receives PCRE2's error offset (for a valid
     *        pattern 0, or the return code of the last match made with its
     *        cached record); -1 for a null pattern and when memory runs out
     * \return true when it compiles; false for null and when memory runs out */
    static bool IsPatternValid(const char* pattern, PATTERN_ERROR& error, int* offset = nullptr);

    /** Whether `pattern` matches `subject`, without keeping an object; replaces
     * the last-match state of the thread's cached record.
     * \param pattern UTF-8 pattern text
     * \param subject NUL-terminated UTF-8
     * \return the answer; false for a pattern that does not compile, a null
     *         argument, a failed match, and when memory runs out before a
     *         record is obtained
     * \throws std::bad_alloc when the record's copy of the matched text
     *         cannot be allocated */
    static bool IsMatch(const char* pattern, const char* subject);

    /** Locks the record's recursive user lock, which no operation of the
     * library takes by itself; nothing without a record. Never throws. */
    void lock();
    /** Unlocks what lock() locked; nothing without a record. Never throws. */
    void release();

private:
    qx::QXMatcher* m_matcher;
};

/** Translates a wildcard into an anchored regular expression for CQxRegExp:
 * "*" becomes ".*", the chosen single-character wildcard ".", the characters
 * $ ( ) + . [ ] ^ and the vertical bar are escaped, ill-formed UTF-8 is dropped
 * and everything else is copied. A null or empty wildcard gives "^$". */
class QX_STRING_ABI CQxWildcard2RegExp {
public:
    /** Which characters stand for any one character. Any int is a valid value:
     * those other than the three below make both "?" and "&" literal. */
    enum QxSingleCharWild : int {
        QX_WILD_AMPERSAND = 0, /**< "&" is any character, "?" is literal */
        QX_WILD_QUESTION = 1,  /**< "?" is any character, "&" is literal */
        QX_WILD_BOTH = 2       /**< both are any character */
    };

    /** Translates a wildcard.
     * \param wildcard NUL-terminated UTF-8, or null
     * \param mode which characters stand for any one character
     * \throws std::bad_alloc when memory for the result runs out */
    QX_EXPORT CQxWildcard2RegExp(const char* wildcard, QxSingleCharWild mode);

    /** The regular expression. Never throws.
     * \return the translated regular expression */
    QX_INLINE_EXPORT const std::string& str() const { return m_regExp; }
    /** The regular expression as a C string. Never throws.
     * \return the translated regular expression, NUL-terminated, valid while
     *         the object lives */
    QX_INLINE_EXPORT const char* c_str() const { return m_regExp.c_str(); }

private:
    std::string m_regExp;
};

/** One-shot match, without keeping an object; replaces the last-match state of
 * the thread's cached record.
 * \param pattern UTF-8 pattern text
 * \param subject NUL-terminated UTF-8
 * \return 1 when the pattern matches; 5 when it does not (also for a pattern
 *         that does not compile and a failed match); 0 for a null argument and
 *         when memory runs out before a record is obtained
 * \throws std::bad_alloc when the record's copy of the matched text
 *         cannot be allocated */
QX_EXPORT int Match(const char* pattern, const char* subject);

/** Whether a pattern compiles, as CQxRegExp::IsPatternValid() answers. Never
 * throws.
 * \param pattern UTF-8 pattern text, or null
 * \return true when it compiles; false for null and when memory runs out */
QX_EXPORT bool IsPatternValid(const char* pattern);

#endif /* __cplusplus */

#endif
