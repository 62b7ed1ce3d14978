// TEXT_UPPER, the letter-case folding of the stand-in's searches: Latin and Russian letters, the
// other Cyrillic letters of U+0400..U+045F, and every other text as the general routine folds it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "appserver/AppServerDatabase.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"

TEST(TextUpper, FoldsLettersAsTheGeneralRoutineDoes) {
  const std::string File =
      (std::filesystem::temp_directory_path() / ("voya_text_upper_" + std::to_string(getpid()) + ".db")).string();
  std::filesystem::remove(File);
  {
    TAppServerDatabase Db(File);
    const struct {
      const char *Text, *Upper;
    } Cases[] = {{"иванов-петров", "ИВАНОВ-ПЕТРОВ"},  {"Пётр ёлкин", "ПЁТР ЁЛКИН"},   {"yilmaz Mehmet 42", "YILMAZ MEHMET 42"},
                 {"щука, эхо, юла, ять", "ЩУКА, ЭХО, ЮЛА, ЯТЬ"}, {"ђура ћирић", "ЂУРА ЋИРИЋ"}, {"", ""},
                 // beyond the fast range: as the general routine gives them
                 {"ґанок №5", nullptr}};
    for (const auto& C : Cases) {
      const auto R = Db.Query("SELECT TEXT_UPPER(:t)", {{"t", Variant(std::string(C.Text))}});
      ASSERT_EQ(R.Rows.size(), 1u);
      const std::string Got = VarToStr(R.Rows[0][0]);
      if (C.Upper) {
        EXPECT_EQ(Got, C.Upper) << C.Text;
      }
      EXPECT_EQ(Got, AnsiUpperCase(std::string_view(C.Text))) << C.Text;
    }
    EXPECT_TRUE(Db.Query("SELECT TEXT_UPPER(NULL)").Rows[0][0].IsNull());
  }
  std::filesystem::remove(File);
}
