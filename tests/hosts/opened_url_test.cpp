/*
 * Puts each URL of a table through host::openedUrlFor and compares the address that comes back, or
 * its absence, with the expected one.
 */
#include "hosts/session/opened_url.h"

#include <gtest/gtest.h>

namespace {

TEST(OpenedUrls, StoreLinksOpenTheStoreWebPageAndOnlyHttpsPassesThrough) {
  // The refused ids show how strict the match is: an empty id, or one holding a semicolon, a space
  // or an ampersand, opens nothing, so no extra parameter reaches the store address.
  struct Case {
    const char* url;
    const char* expected;  // null: not opened
  } cases[] = {
      {"market://details?id=br.com.josue.biblia", "https://play.google.com/store/apps/details?id=br.com.josue.biblia"},
      {"https://example.org/a?b=c", "https://example.org/a?b=c"},
      {"market://details?id=", nullptr},
      {"market://details?id=a;rm -rf", nullptr},
      {"market://details?id=a&x=1", nullptr},
      {"market://search?q=josue", nullptr},
      {"http://example.org", nullptr},
      {"file:///etc/passwd", nullptr},
      {"https://", nullptr},
      {"https://example.org/a b", nullptr},
      {"-https://example.org", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    const auto got = host::openedUrlFor(c.url, "play.google.com");
    if (c.expected) {
      // An ASSERT, because the next line dereferences the optional.
      ASSERT_TRUE(got.has_value()) << c.url;
      EXPECT_EQ(*got, c.expected);
    } else {
      EXPECT_FALSE(got.has_value()) << c.url << " -> " << got.value_or("");
    }
  }
  // The store's web host is a setting.
  EXPECT_EQ(host::openedUrlFor("market://details?id=x.y", "store.example").value_or(""),
            "https://store.example/store/apps/details?id=x.y");
  // With an empty host even a well-formed store link gives nothing.
  EXPECT_FALSE(host::openedUrlFor("market://details?id=x.y", "").has_value());
}

}  // namespace
