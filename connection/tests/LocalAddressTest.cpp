/*
 * Sorts names and addresses into this machine, private networks and the internet.
 */
#include <gtest/gtest.h>

#include "connection/rotLocalAddress.h"

TEST(LocalAddress, Tables) {
  EXPECT_TRUE(IsLocalName("LocalHost"));
  EXPECT_TRUE(IsLocalName("::1"));
  EXPECT_FALSE(IsLocalName("127.0.0.2"));
  EXPECT_TRUE(IsLocalAddress("127.0.0.1"));
  EXPECT_TRUE(IsLocalAddress("::1"));
  EXPECT_TRUE(IsLocalAddress("127.4.5.6"));
  EXPECT_FALSE(IsLocalAddress("localhost")); // socket addresses are numeric; names are not tested
  EXPECT_FALSE(IsLocalAddress("203.0.113.5"));
  EXPECT_TRUE(IsLocalHost("LOCALHOST"));
  EXPECT_TRUE(IsLocalHost("127.0.0.1"));
  EXPECT_FALSE(IsInternetHost("10.1.2.3"));
  EXPECT_FALSE(IsInternetHost("172.31.0.1"));
  EXPECT_TRUE(IsInternetHost("172.32.0.1"));
  EXPECT_TRUE(IsInternetHost("203.0.113.5"));
  EXPECT_FALSE(IsInternetHost("localhost"));
  // A name that cannot be resolved is not taken for an internet host.
  EXPECT_FALSE(IsInternetHost("no-such-host.invalid"));
}
