// The host's messages: result codes in words, paths in the user's spelling.
#include <gtest/gtest.h>

#include "host/messages.h"
#include "host/options.h"

namespace {

// The codes are written as plain numbers, so the test also pins the values behind the named
// results. The three flags of each context are, in order, dialogShown, stopAsked and
// failedOnRequest. The pairs of rows for -128 and 1 show one code worded differently by its
// context.
TEST(HostMessages, ResultCodesInWordsWithTheCodeAfterThem) {
  struct Case {
    int16_t code;
    ResultContext context;
    const char* said;
  } cases[] = {
      {-128, {true, false, false}, "cancelled in the dialog (-128)"},
      {-128, {true, true, false}, "stopped as --stop-after asked (-128)"},
      {1, {false, false, false}, "no pattern chosen yet: use run first (1)"},
      {1, {true, false, false}, "no pattern to fill with: the collection is empty (1)"},
      {-30901, {true, false, false}, "the area reaches outside the image (-30901)"},
      {-30902, {true, false, false}, "the area is empty (-30902)"},
      {-108, {true, false, false}, "out of memory (-108)"},
      {-23, {true, false, false}, "a file could not be opened, created or written (-23)"},
      {-30100, {false, false, false}, "the plug-in does not handle this phase (-30100)"},
      {-5, {true, false, true}, "fetchAreas failed as --fail-fetch asked (-5)"},
      {-7, {true, false, false}, "the plug-in reported a failure (-7)"},
  };
  // The code is streamed so that a failing row can be told from the others.
  for (const Case& c : cases) EXPECT_EQ(resultInWords(c.code, c.context), c.said) << c.code;
}

TEST(HostMessages, PathsShownAsTheUserGaveThem) {
  HostOptions o;
  std::string error;
  // The input path is a prefix of the output path and its pair is given first. Without the sort in
  // setDisplayPaths, the output would come out as "in.png.png" instead of "../u/in.png.png".
  ASSERT_TRUE(parseOptions(
      {"run", "Z:\\home\\u\\in.png", "Z:\\home\\u\\in.png.png", "--display-path",
       "Z:\\home\\u\\in.png|in.png", "--display-path", "Z:\\home\\u\\in.png.png|../u/in.png.png"},
      o, error))
      << error;
  ASSERT_EQ(o.displayPaths.size(), 2u);
  setDisplayPaths(o.displayPaths);
  // The longer path is not taken for the shorter one it begins with.
  EXPECT_EQ(inUserTerms("cannot read Z:\\home\\u\\in.png.png; cannot decode Z:\\home\\u\\in.png"),
            "cannot read ../u/in.png.png; cannot decode in.png");
  EXPECT_EQ(inUserTerms("nothing to change"), "nothing to change");
  // The list outlives the test, so it is emptied for whatever runs next; the last check shows that
  // paths then stay as they are.
  setDisplayPaths({});
  EXPECT_EQ(inUserTerms("Z:\\home\\u\\in.png"), "Z:\\home\\u\\in.png");
}

}  // namespace
