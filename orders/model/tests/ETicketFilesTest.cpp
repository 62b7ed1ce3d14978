// The electronic tickets as files: the ticket cell by its format, the names tickets are saved under
// (the passenger's and the number's texts never leave the chosen folder) and the suffixes of names
// already taken.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "orders/model/vkoETicketFiles.h"

TEST(ETicketFiles, TheCellAndTheSaveFollowTheFormat) {
  struct Case {
    const char* Format;
    TvkoTicketCell Cell;
    bool Saved;
  } Cases[] = {{"", TvkoTicketCell::Plain, false},  {"PDF", TvkoTicketCell::Link, true},  {"ERR", TvkoTicketCell::ErrorLink, false},
               {"err", TvkoTicketCell::Link, false}, {"Err", TvkoTicketCell::Link, false}, {"html", TvkoTicketCell::Link, true}};
  for (const Case& C : Cases) {
    EXPECT_EQ(TicketCellKind(C.Format), C.Cell) << C.Format;
    EXPECT_EQ(IsSavedTicketFormat(C.Format), C.Saved) << C.Format;
  }
}

TEST(ETicketFiles, BaseNamesKeepToTheFolder) {
  struct Case {
    std::string Name, Number, Base;
  } Cases[] = {
      {"Орлов Денис", "555-1", "Орлов_Денис_555-1"},
      {"Орлов  Денис Андреевич", "555 1", "Орлов__Денис_Андреевич_555_1"},
      {"../../etc/passwd", "1", ".._.._etc_passwd_1"},
      {"a\\b", "x/y", "a_b_x_y"},
      {"Tab\tNew\nLine\x7f", "2", "Tab_New_Line__2"},
      {"", "", "_"},
  };
  for (const Case& C : Cases) {
    const std::string Base = ETicketBaseName(C.Name, C.Number);
    EXPECT_EQ(Base, C.Base) << C.Name;
    EXPECT_EQ(Base.find('/'), std::string::npos);
  }
}

TEST(ETicketFiles, ATakenNameGetsTheNextSuffix) {
  std::set<std::string> Taken;
  auto Exists = [&](const std::string& P) { return Taken.count(P) > 0; };
  const std::string First = FreeETicketPath("/tmp/t", "Орлов_Денис_555", "PDF", Exists);
  EXPECT_EQ(First, "/tmp/t/Орлов_Денис_555.pdf");
  Taken.insert(First);
  const std::string Second = FreeETicketPath("/tmp/t", "Орлов_Денис_555", "PDF", Exists);
  EXPECT_EQ(Second, "/tmp/t/Орлов_Денис_555_(1).pdf");
  Taken.insert(Second);
  EXPECT_EQ(FreeETicketPath("/tmp/t", "Орлов_Денис_555", "PDF", Exists), "/tmp/t/Орлов_Денис_555_(2).pdf");
  // The format is the server's text: only its letters and digits make the extension.
  EXPECT_EQ(FreeETicketPath("/tmp/t", "a", "../P D/F", Exists), "/tmp/t/a.pdf");
  // A base name of dots alone never names the folder's parent.
  EXPECT_EQ(FreeETicketPath("/tmp/t", "..", "", Exists), "/tmp/t/_...");
  // Every name up to the thousandth suffix taken: the ticket is given up.
  int Asked = 0;
  EXPECT_EQ(FreeETicketPath("/tmp/t", "b", "pdf",
                            [&](const std::string&) {
                              ++Asked;
                              return true;
                            }),
            "");
  EXPECT_EQ(Asked, 1001);
}
