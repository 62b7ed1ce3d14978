/*
 * Counts adults and children from either form of the age list, telling the two forms apart by
 * their bytes alone.
 */
#include "appserver/TranspTouristAges.h"

#include "runtime/pulExceptions.h"

std::pair<int32_t, int32_t> ReadTranspTouristAges(const std::string& Text) {
  if (Text.size() > 1024) throw Exception("Слишком длинный список возрастов туристов");
  int32_t Adults = 0, Children = 0;
  // Packed integers hold a zero or 0xFF byte, which the text never does.
  if (Text.find_first_of(std::string("\0\xFF", 2)) != std::string::npos) {
    if (Text.size() % 4 != 0) throw Exception("Неверный список возрастов туристов");
    for (size_t I = 0; I < Text.size(); I += 4) {
      uint32_t Raw = 0;
      // Assembles the integer low byte first whatever the host's byte order: 07 00 00 00 gives 7,
      // and four FF bytes give -1, an adult.
      for (int K = 3; K >= 0; --K) Raw = Raw << 8 | static_cast<uint8_t>(Text[I + static_cast<size_t>(K)]);
      const int32_t Age = static_cast<int32_t>(Raw);
      if (Age < -1 || Age > 150) throw Exception("Неверный список возрастов туристов");
      (Age < 0 || Age >= 12 ? Adults : Children)++;
    }
  } else {
    std::string Part;
    // The added comma closes the last number, so "35,33,7" counts its 7 too and returns {2, 1}.
    for (char Ch : Text + ",") {
      if (Ch >= '0' && Ch <= '9' && Part.size() < 3) {
        Part += Ch;
      } else if (!Part.empty()) {
        (std::stoi(Part) >= 12 ? Adults : Children)++;
        Part.clear();
      }
    }
  }
  if (Adults + Children == 0) Adults = 2;
  if (Adults + Children > 100) throw Exception("Количество пассажиров не может превышать 100");
  return {Adults, Children};
}
