// The classic desktop's section of a user profile as the server sends it: whatever it holds, it
// reads without a crash (a value of a wrong type raises the profile error) and what was read
// writes back into the section.
// links: desktop
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/desktop/garDesktopProfile.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulXmlUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  try {
    const TpulXMLDocument Doc = LoadXMLDocumentFromText(Text, false);
    const TpulXMLNode Section = Doc.DocumentElement();
    if (!Section) return 0;
    for (bool Main : {false, true}) {
      const TgarDesktopProfileData D = ReadDesktopProfile(Section, Main);
      WriteDesktopProfile(Section, Main, D);
    }
  } catch (const Exception&) {
    // Malformed XML and wrongly typed values are refused with an error.
  }
  return 0;
}
