// Version information: four 16-bit parts (Major, Minor, Release, Build), their packed 64-bit form
// (Major in the highest 16 bits), the variant byte array that crosses to the server (the eight
// little-endian bytes of the packed form), and the version block of a program file.
//
// An ELF file has no version block. On this system a file's block is:
//  - for the running program itself: the block built into it (the project version and texts),
//    unless a block file (below) lies beside it, which then holds (an update may change it);
//  - for any other file: the text file beside it named after it with ".version" appended, in
//    UTF-8, one "Key=Value" a line (blank lines and lines starting with "#" or ";" are skipped;
//    keys compare without regard to case). "FileVersion" and "ProductVersion" must be four
//    numbers 0-65535 joined by points, as they also give the block's fixed information;
//    "Translation" is eight hexadecimal digits, language first (default 041904E3: Russian, 1251);
//    any other key is a string of the block (FileDescription, InternalName, LegalCopyright, ...).
// A malformed block raises an error that names the file and the line.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Variant;

// What the about box lists for the program and each published add-on.
struct TpulApplicationVersionInfo {
  std::string Title, Version, Rights;
};
using TpulApplicationVersionInfos = std::vector<TpulApplicationVersionInfo>;

// "%d.%d.%d.%d" (Parts 0), "%d.%d.%d" (1) or "%d.%d" (2).
std::string VersionToText(uint64_t Version, int Parts = 0);
uint64_t MakeVersion(uint16_t Major, uint16_t Minor, uint16_t Release, uint16_t Build);
// Eight bytes 0..7: Build, Release, Minor, Major, two little-endian bytes each.
Variant VersionToVarByteArray(uint64_t Version);
// The version in the first 8 bytes of a one-dimensional byte array; a shorter array or another
// value raises an error.
uint64_t VarByteArrayToVersion(const Variant& Array);
// "a.b.c.d" (each 0-65535) to the packed form; false for any other text.
bool TryTextToVersion(const std::string& Text, uint64_t& Version);
// The same; any other text raises EConvertError naming it.
uint64_t TextToVersion(const std::string& Text);

// The version property of components (minimum and maximum server versions); zero means none.
class TpulPersistentVersion {
public:
  uint16_t Major() const { return FMajor; }
  uint16_t Minor() const { return FMinor; }
  uint16_t Release() const { return FRelease; }
  uint16_t Build() const { return FBuild; }
  void SetMajor(uint16_t Value) { FMajor = Value; }
  void SetMinor(uint16_t Value) { FMinor = Value; }
  void SetRelease(uint16_t Value) { FRelease = Value; }
  void SetBuild(uint16_t Value) { FBuild = Value; }
  void AssignTo(TpulPersistentVersion& Dest) const { Dest = *this; }
  uint64_t GetVersion() const { return MakeVersion(FMajor, FMinor, FRelease, FBuild); }
  void SetVersion(uint64_t Version);
  bool IsEmpty() const { return GetVersion() == 0; }

private:
  uint16_t FMajor = 0, FMinor = 0, FRelease = 0, FBuild = 0;
};

// The fixed part of a version block.
struct TpulFixedFileInfo {
  uint32_t FileVersionMS = 0; // Major, Minor
  uint32_t FileVersionLS = 0; // Release, Build
  uint32_t ProductVersionMS = 0;
  uint32_t ProductVersionLS = 0;
};

// The file name of the running program.
std::string GetProgramFileName();

class TpulVersionInfo {
public:
  explicit TpulVersionInfo(const std::string& FileName);
  ~TpulVersionInfo();

  // Nothing happens for the current file name. A file that does not exist raises the system
  // error; a file without a block loads with HasVersionInfo false.
  void LoadFromFile(const std::string& FileName);
  const std::string& FileName() const { return FFileName; }
  bool HasVersionInfo() const;

  // The fixed information and the strings raise when the file has no block.
  uint64_t PackedFileVersion();
  uint16_t FileVersionMajor();
  uint16_t FileVersionMinor();
  uint16_t FileVersionRelease();
  uint16_t FileVersionBuild();
  const TpulFixedFileInfo& FixedInfo();
  // The language of the first translation, and the translation as text ("041904E3").
  uint16_t TranslationLanguage();
  std::string TranslationText();
  // Empty when the block lacks the key.
  std::string GetVersionString(const std::string& Key);
  std::string GetFileDescription() { return GetVersionString("FileDescription"); }
  std::string GetFileVersion() { return GetVersionString("FileVersion"); }
  std::string GetInternalName() { return GetVersionString("InternalName"); }
  std::string GetLegalCopyright() { return GetVersionString("LegalCopyright"); }
  std::string GetProductVersion() { return GetVersionString("ProductVersion"); }

private:
  struct TBlock;
  const TBlock& Block();
  void Load();
  std::string FFileName;
  std::unique_ptr<TBlock> FBlock; // null: no block
};

// The fixed information of a file's block; false (Info unchanged) when it has none.
bool GetFileVersionFixedInfo(const std::string& FileName, TpulFixedFileInfo& Info);
