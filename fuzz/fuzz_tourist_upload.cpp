// The tourist upload of the order book editor over any bytes: a file read as Windows-1251 lines
// (the first one the header); every tourist read has a row number in order and values within
// their kept lengths, and the birth-date check answers any text.
// links: orders_editor
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "orders/editor/vkoTouristUpload.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulExceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
  TvkoTouristFile File;
  try {
    File = ReadTouristFile(Bytes);
  } catch (const Exception&) {
    return 0;
  }
  int32_t Row = 0;
  for (const TvkoUploadedTourist& T : File.Rows) {
    if (T.RowId != ++Row) __builtin_trap();
    if (Utf8ToWide(T.FullName).size() > 120 || Utf8ToWide(T.PassportData).size() > 20 ||
        Utf8ToWide(T.BirthDate).size() > 10 || Utf8ToWide(T.Phone).size() > 100 || Utf8ToWide(T.EMail).size() > 100)
      __builtin_trap();
    (void)TouristBirthDateError(T.BirthDate, TDateTime(46000.0));
  }
  return 0;
}
