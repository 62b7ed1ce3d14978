// Who may log in and who may do what on the stand-in, over its real fronts.
#include <gtest/gtest.h>

#include "TestFronts.h"

// Closed accounts and employees who left are refused (told only to the right password); a user
// who is no employee logs in (agency users are none), and the documents decide what it reads.
TEST(Rights, LogInRefusesClosedAccountsAndFiredEmployees) {
  TFrontServer local("rights_login");
  local.Server->Database().Execute("UPDATE as_user SET active = 0 WHERE alias = 'antalya'");
  struct Case {
    const char* Alias;
    const char* Password;
    int32_t Answer;
  } cases[] = {{"fired", "s3cret", SessionOpenClosed}, {"fired", "wrong", SessionOpenBadUser},
               {"antalya", "s3cret", SessionOpenClosed}, {"noemployee", "s3cret", SessionOpenOk},
               {"manager", "s3cret", SessionOpenOk}};
  for (bool web : {false, true}) {
    SCOPED_TRACE(web ? "web" : "socket");
    for (auto& c : cases) {
      TFrontClient client(local, web);
      TrotLinkData link;
      EXPECT_EQ(client.Open(c.Alias, c.Password, &link), c.Answer) << c.Alias;
      if (c.Answer == SessionOpenOk) client.Call(DISPID_SessionClose, link);
    }
  }
}
