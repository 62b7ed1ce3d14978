// The electronic tickets of a book as files: how a ticket cell is drawn by the ticket's format,
// and the name a ticket is saved under in a folder the user chose.
//
//   if (IsSavedTicketFormat(Format)) {
//     const std::string Path = FreeETicketPath(Folder, ETicketBaseName(Passenger, Number), Format, Exists);
//     if (!Path.empty()) Write(Path, Data);
//   }
#pragma once

#include <functional>
#include <string>

class TField;

// How a ticket cell shows: plain without a ticket file, "ERR" (the carrier's system could not issue
// it; compared with case) as a red "(Ошибка)", any other format as a link to the file.
enum class TvkoTicketCell { Plain, Link, ErrorLink };
TvkoTicketCell TicketCellKind(const std::string& TicketFormat);
inline constexpr char STicketError[] = "(Ошибка)";

// Whether a ticket of that format is written to a file: not without a format, never "ERR" (in any
// case).
bool IsSavedTicketFormat(const std::string& TicketFormat);
// The passenger's name with every blank as "_", then "_" and the ticket number. The name and the
// number are the server's texts: a path separator or a control character in them never reaches the
// file system (each becomes "_").
std::string ETicketBaseName(const std::string& PassengerName, const std::string& TicketNumber);
// "<folder>/<base><suffix>.<extension>" for the first suffix whose file does not exist yet: none,
// then "_(1)", "_(2)" … "_(1000)"; empty when all of them exist. The extension is the format in
// lower case, of its Latin letters and digits only.
std::string FreeETicketPath(const std::string& Folder, const std::string& BaseName, const std::string& TicketFormat,
                            const std::function<bool(const std::string& Path)>& Exists);
// The bytes of a ticket's file as its blob field holds them (empty for none).
std::string TicketDataBytes(const TField* BlobField);
