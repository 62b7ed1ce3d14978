// A user profile's text as the server sends it: whatever it holds, a section can be read and
// written (or the value refused with the read error) and the profile saved again; a text that
// does not parse reads as an empty profile.
// links: framework
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/garProfileManager.h"
#include "runtime/pulMainThread.h"
#include "runtime/pulXmlValues.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const bool Quiet = [] {
    SetApplicationExceptionHandler([](const void*, std::exception_ptr) {});
    return true;
  }();
  (void)Quiet;
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  std::string Saved;
  TgarProfileManager M;
  TgarProfileOperations Op;
  Op.Save = [&](const TGUID&, const std::string&, const std::string& XML) { Saved = XML; };
  M.SetOperations(Op);
  M.AddProfile(SharedProfileID, "", Text, false);
  M.AddProfile(CreateGUIDValue(), "Профиль 1", Text, true);
  // A value whose node is there but no element (a processing instruction of its name) is a read
  // error, as for any value that does not convert: the form reading it reports it.
  try {
    TpulXMLNode Read = M.FindSection("TgarApplicationEditDialog", false);
    if (Read) (void)ReadXMLString(Read, "Width", "", false);
  } catch (const EpulXMLReadError&) {
  }
  try {
    TpulXMLNode Node = M.FindSection("TgarApplicationEditDialog", true);
    if (Node) WriteXMLInteger(Node, "Width", "", 640, false);
  } catch (const EpulXMLReadError&) {
  }
  M.SaveUserProfile();
  return 0;
}
