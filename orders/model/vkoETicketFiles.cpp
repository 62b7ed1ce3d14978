/*
 * Decides how a ticket cell is shown and whether its file is saved, then supplies the file's name
 * and bytes. The base name is cleaned of separators first and then tried in the folder with rising
 * suffixes through the caller's Exists callback. Nothing here touches the disk: the caller does
 * the writing.
 */
#include "orders/model/vkoETicketFiles.h"

#include "clientdata/DB.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"

TvkoTicketCell TicketCellKind(const std::string& TicketFormat) {
  if (TicketFormat.empty()) return TvkoTicketCell::Plain;
  return TicketFormat == "ERR" ? TvkoTicketCell::ErrorLink : TvkoTicketCell::Link;
}

bool IsSavedTicketFormat(const std::string& TicketFormat) {
  return !TicketFormat.empty() && AsciiLowerCase(TicketFormat) != "err";
}

namespace {

// Bytes a file name must not hold here: separators, control characters (UTF-8 letters pass).
std::string FileNamePart(const std::string& Text) {
  std::string Out;
  for (const char C : Text) {
    // Without the unsigned cast, where char is signed, the bytes of UTF-8 letters would be
    // negative, fall below 0x20 and turn into "_".
    const unsigned char U = static_cast<unsigned char>(C);
    Out += (C == '/' || C == '\\' || U < 0x20 || U == 0x7F || C == ' ') ? '_' : C;
  }
  return Out;
}

}  // namespace

std::string ETicketBaseName(const std::string& PassengerName, const std::string& TicketNumber) {
  return FileNamePart(PassengerName) + "_" + FileNamePart(TicketNumber);
}

std::string FreeETicketPath(const std::string& Folder, const std::string& BaseName, const std::string& TicketFormat,
                            const std::function<bool(const std::string& Path)>& Exists) {
  std::string Extension;
  for (const char C : AsciiLowerCase(TicketFormat))
    if ((C >= 'a' && C <= 'z') || (C >= '0' && C <= '9')) Extension += C;
  // A name of dots alone would name the folder or its parent.
  const std::string Base = BaseName.find_first_not_of('.') == std::string::npos ? "_" + BaseName : BaseName;
  // At most 1001 names are tried. If "A_12.pdf" exists, the next one is "A_12_(1).pdf".
  for (int Counter = 0; Counter <= 1000; ++Counter) {
    const std::string Suffix = Counter == 0 ? std::string() : "_(" + std::to_string(Counter) + ")";
    const std::string Path = Folder + "/" + Base + Suffix + "." + Extension;
    if (!Exists(Path)) return Path;
  }
  return {};
}

std::string TicketDataBytes(const TField* BlobField) {
  if (!BlobField) return {};
  const Variant Value = BlobField->Value();
  if (VarIsEmptyValue(Value)) return {};
  // The blob may come as an ANSI string or as a byte array; the raw bytes are taken in both cases,
  // with no text conversion.
  return Value.VarType() == varString ? Value.RawAnsi() : std::string(VarByteArrayBytes(Value));
}
