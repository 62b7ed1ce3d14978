#include "connection/rotText.h"

std::u16string UpperCaseUtf16(const std::u16string& Text) {
  std::u16string out = Text;
  for (auto& ch : out) {
    char16_t c = ch;
    if (c >= u'a' && c <= u'z') c -= 32;
    else if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) c -= 32;
    else if (c == 0xFF) c = 0x178;
    else if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
      // Latin Extended-A pairs: even upper, odd lower, except the 0x139-0x148 and 0x179-0x17E runs.
      bool oddRun = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
      if (oddRun ? (c % 2 == 0) : (c % 2 == 1)) c -= 1;
    } else if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) c -= 32;
    else if (c >= 0x430 && c <= 0x44F) c -= 32;
    else if (c >= 0x450 && c <= 0x45F) c -= 80;
    ch = c;
  }
  return out;
}

