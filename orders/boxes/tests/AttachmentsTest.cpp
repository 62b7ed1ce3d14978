// Documents of an order: which files are attached (3 MB at most, one that cannot be read refused)
// and the format a file gets from its extension.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "orders/boxes/vkoOrderAttachments.h"

TEST(OrderAttachments, AFileIsAttachedUpToThreeMegabytesWithItsExtensionAsTheFormat) {
  const std::string Unreadable =
      "Невозможно прикрепить документ. Документ был открыт пользователем или удален. Закройте документ или проверьте, что он "
      "существует.";
  const std::string TooLarge = "Размер файла превышает предельно допустимый (3 Мб)";
  // Size is handed to the check rather than read from disk, so none of these files has to exist;
  // -1 stands for a file that could not be read.
  struct Case {
    const char* FileName;
    int64_t Size;
    bool Accepted;
    std::string Error, Format;
  };
  // The limit is inclusive: 3 * 1024 * 1024 = 3145728 passes and one byte more is refused. Only
  // the part after the last dot of the file name counts, so the dot in dir.v2 gives no format, and
  // a refused file gets none either.
  const Case Cases[] = {
      {"/tmp/visa.pdf", 1000, true, "", "PDF"},
      {"/tmp/scan.Jpeg", 3145728, true, "", "JPEG"},
      {"/tmp/scan.jpeg", 3145729, false, TooLarge, ""},
      {"/tmp/gone.doc", -1, false, Unreadable, ""},
      {"/tmp/README", 10, true, "", ""},
      {"/tmp/archive.tar.gz", 0, true, "", "GZ"},
      {"/tmp/dir.v2/notes", 5, true, "", ""},
  };
  for (const Case& C : Cases) {
    const TvkoAttachmentFileCheck R = CheckAttachmentFile(C.FileName, C.Size);
    EXPECT_EQ(R.Accepted, C.Accepted) << C.FileName;
    EXPECT_EQ(R.Error, C.Error) << C.FileName;
    EXPECT_EQ(R.Format, C.Format) << C.FileName;
  }
}

TEST(OrderAttachments, TheSizeOfAFileIsReadOnlyWhenItOpens) {
  const auto Name = std::filesystem::temp_directory_path() / "voya_attachment_size.txt";
  {
    // The inner block closes the stream first; until then the bytes may still sit in its buffer.
    std::ofstream Out(Name, std::ios::binary);
    Out << std::string(1234, 'x');
  }
  int64_t Size = -1;
  EXPECT_TRUE(GetFileSize(Name.string(), Size));
  EXPECT_EQ(Size, 1234);
  std::filesystem::remove(Name);
  EXPECT_FALSE(GetFileSize(Name.string(), Size));
}
