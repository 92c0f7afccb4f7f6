// Environment expansion and search-path editing of CpaDynaLib.
#include "LoaderState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Checks how CpaDynaLib::Expand replaces $NAME references with environment values, and how the
// search-path calls edit the string that GetSearchPath returns. Before each expansion test SetUp
// writes process-wide variables, one with a value, one empty and one whose value itself looks like
// a reference, and removes the names that must be undefined. The search-path tests do not need
// this fixture: they compare paths in which $KLOR_PS_ROOT is still unexpanded.
class ExpandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("QX_T_SET", "val", 1);
        setenv("QX_T_EMPTY", "", 1);
        setenv("QX_T_REF", "$QX_T_SET", 1);
        unsetenv("QX_T_UNSET");
        unsetenv("QX_T_SET.so");
        unsetenv("QX_T_SET-x");
    }
};

TEST_F(ExpandTest, BothModes)
{
    struct Case {
        const char* text;
        const char* kept;     // dropUndefined false
        const char* dropped;  // dropUndefined true
    };
    // An empty variable is treated like an unset one: its reference is kept or dropped by the same
    // flag. Pairs of "$" are taken from the left, so in "$$$QX_T_SET" the first two give "$" and
    // the third starts the name, which makes "$val".
    const Case cases[] = {
        {"plain/text", "plain/text", "plain/text"},
        {"", "", ""},
        {"$QX_T_SET/x", "val/x", "val/x"},
        {"$QX_T_SET:$QX_T_SET", "val:val", "val:val"},
        {"$QX_T_UNSET/x", "$QX_T_UNSET/x", "/x"},
        {"$QX_T_EMPTY/x", "$QX_T_EMPTY/x", "/x"},
        {"a$$b", "a$b", "a$b"},
        {"$$QX_T_SET", "$QX_T_SET", "$QX_T_SET"},
        {"$$$QX_T_SET", "$val", "$val"},
        {"$$$", "$", "$"},
        // "-" and "." belong to names: these name other, unset variables.
        {"$QX_T_SET.so", "$QX_T_SET.so", ""},
        {"lib$QX_T_SET-x", "lib$QX_T_SET-x", "lib"},
        // A "$" before a character outside the name set is an empty name.
        {"${QX_T_SET}", "${QX_T_SET}", "{QX_T_SET}"},
        {"$/a", "$/a", "/a"},
        {"a$ b", "a$ b", "a b"},
        // A final "$" is removed in both modes.
        {"x$", "x", "x"},
        {"$", "", ""},
        // Inserted values are not scanned again.
        {"$QX_T_REF", "$QX_T_SET", "$QX_T_SET"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CpaDynaLib::Expand(c.text, false), c.kept) << c.text;
        EXPECT_EQ(CpaDynaLib::Expand(c.text, true), c.dropped) << c.text;
    }
}

TEST_F(ExpandTest, LongValueFromTheHeapHolder)
{
    const std::string value(6000, 'v');
    setenv("QX_T_LONG", value.c_str(), 1);
    // The ">" cannot belong to a name, so it ends the reference. Both brackets must survive around
    // the 6000 characters.
    EXPECT_EQ(CpaDynaLib::Expand("<$QX_T_LONG>", true), "<" + value + ">");
}

TEST(SearchPath, DefaultAndConstructorEdits)
{
    EXPECT_STREQ(CpaDynaLib().GetSearchPath(), "$KLOR_PS_ROOT/quendrel/lib:$KLOR_PS_ROOT/quendrel/bin");
    CpaDynaLib edited(nullptr, nullptr, nullptr, nullptr, "/first", "/last");
    EXPECT_STREQ(edited.GetSearchPath(), "/first:$KLOR_PS_ROOT/quendrel/lib:$KLOR_PS_ROOT/quendrel/bin:/last");
    // Empty constructor edits add nothing, not even a colon, whereas PrependSearchPath("") does
    // add one.
    CpaDynaLib emptyEdits("", nullptr, nullptr, nullptr, "", "");
    EXPECT_STREQ(emptyEdits.GetSearchPath(), "$KLOR_PS_ROOT/quendrel/lib:$KLOR_PS_ROOT/quendrel/bin");
}

TEST(SearchPath, EditingRules)
{
    enum Op { Set, Prepend, Append };
    struct Step {
        Op op;
        const char* path;
        const char* result;
    };
    // A colon is inserted only where the old path is not empty and does not already have one at
    // the joint: "b:" plus "c" gives "b:c". Repeated entries are kept, and a null path sets the
    // empty one.
    const std::vector<std::vector<Step>> sequences = {
        {{Set, "b", "b"}, {Prepend, "a", "a:b"}, {Append, "c", "a:b:c"}},
        {{Set, "", ""}, {Prepend, "a", "a"}},
        {{Set, "", ""}, {Append, "c", "c"}},
        {{Set, ":b", ":b"}, {Prepend, "a", "a:b"}},
        {{Set, "b:", "b:"}, {Append, "c", "b:c"}, {Append, "c", "b:c:c"}},
        {{Set, "b", "b"}, {Prepend, "", ":b"}, {Append, "", ":b:"}},
        {{Set, "x", "x"}, {Set, nullptr, ""}},
    };
    for (const auto& sequence : sequences) {
        // Each sequence gets a new loader, and its steps build on one another, so a step's
        // expected result is the input of the next.
        CpaDynaLib loader;
        for (const Step& step : sequence) {
            switch (step.op) {
            case Set:
                loader.SetSearchPath(step.path);
                break;
            case Prepend:
                loader.PrependSearchPath(step.path);
                break;
            case Append:
                loader.AppendSearchPath(step.path);
                break;
            }
            EXPECT_STREQ(loader.GetSearchPath(), step.result);
        }
    }
}

}  // namespace
