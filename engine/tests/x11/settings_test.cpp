// The desktop settings read from text: DPI from the X resources, the locale tag, the Latin-1
// form of the clipboard text.

// GoogleTest first: X11's headers define macros (None, Bool) that its own would trip over.
#include <gtest/gtest.h>

#include <string>

#include "engine/src/posix/posix_locale.h"
#include "engine/src/x11/x11_clipboard.h"
#include "engine/src/x11/x11_resources.h"

namespace engine::x11 {
namespace {

TEST(X11ResourcesTest, DpiFromXftDpi) {
  struct Case {
    const char* resources;
    int dpi;
  };
  const Case cases[] = {
      {"", 96},
      {"Xft.antialias:\t1\n", 96},
      {"Xft.dpi:\t120\n", 120},
      {"Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 144},
      {"Xft.dpi: 96.6\n", 97},    // rounded
      {"*.dpi:\t192\n", 192},     // a loose binding covers it too
      {"Xft.dpi:\tlarge\n", 96},  // not a number
      {"Xft.dpi:\t0\n", 96},      // nonsense values keep the default
      {"Xft.dpi:\t-120\n", 96},
      {"Xft.dpi:\t100000\n", 96},
  };
  for (const auto& c : cases) EXPECT_EQ(dpiFromResources(c.resources), c.dpi) << c.resources;
}

TEST(X11LocaleTest, TagsFromPosixNames) {
  struct Case {
    const char* name;
    const char* tag;
  };
  const Case cases[] = {
      {"de_DE.UTF-8", "de-DE"},
      {"pt_BR", "pt-BR"},
      {"sr_RS@latin", "sr-RS"},
      {"ja", "ja"},
      {"C", ""},
      {"POSIX", ""},
      {"C.UTF-8", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(posix::localeTagFromPosix(c.name), c.tag) << c.name;
}

TEST(X11LocaleTest, FirstSetVariableDecides) {
  // LC_ALL over LC_MESSAGES over LANG; an empty variable counts as unset.
  setenv("LC_ALL", "", 1);
  setenv("LC_MESSAGES", "fr_FR.UTF-8", 1);
  setenv("LANG", "de_DE.UTF-8", 1);
  EXPECT_EQ(posix::systemLocaleTag(), "fr-FR");
  setenv("LC_ALL", "ko_KR.UTF-8", 1);
  EXPECT_EQ(posix::systemLocaleTag(), "ko-KR");
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  EXPECT_EQ(posix::systemLocaleTag(), "de-DE");
  unsetenv("LANG");
  EXPECT_EQ(posix::systemLocaleTag(), "");
}

TEST(X11ClipboardTest, Latin1ForTheStringTarget) {
  EXPECT_EQ(latin1FromUtf8("#3A7BD5"), "#3A7BD5");
  EXPECT_EQ(latin1FromUtf8("Gr\xc3\xbc\xc3\x9f"
                           "e"),
            "Gr\xfc\xdf"
            "e");
  EXPECT_EQ(latin1FromUtf8("\xe6\x97\xa5 \xf0\x9f\x8e\xa8"), "? ?");  // outside Latin-1
  EXPECT_EQ(latin1FromUtf8("a\xff"
                           "b\xc3"),
            "a?b?");  // malformed bytes
}

}  // namespace
}  // namespace engine::x11
