/*
 * Keeps the program's settings as sections of one XML file and finds, reads and writes that file.
 * A section turns its part of the document into fields and back, with flags for loaded and
 * modified that decide whether its values are reread. TgarConfiguration resolves the file names
 * once, opens the document, passes it to the registered sections and replaces the file through a
 * temporary one. Writing starts from the existing document, so elements that no section handles
 * are kept. Setters mark a section modified when a value really changes.
 */
#include "connection/garConfiguration.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/pulExcepts.h"
#include "runtime/pulMainThread.h"
#include "runtime/pulVerInfo.h"
#include "runtime/pulXmlValues.h"
#include "connection/rotGuid.h"
#include "connection/rotSecurity.h"

namespace fs = std::filesystem;

namespace {

const char* const LoadErrorFormat = "Ошибка во время загрузки конфигурации программы.\r\n%s";
const char* const SaveErrorFormat = "Ошибка при сохранении конфигурации программы.\r\n%s";

// Runs Work; a failure is raised again with the configuration's wording (aborts pass unchanged).
template <class F> void WithErrorText(const char* Format, F Work) {
  try {
    Work();
  } catch (const EAbort&) {
    throw;
  } catch (...) {
    ReraiseWithMessage(std::current_exception(), Format);
  }
}

TgarLanguageCode CodeFromText(const std::string& Text) {
  TgarLanguageCode c{};
  // Cuts the text to three characters and leaves the rest zero: "engl" becomes "eng".
  for (size_t i = 0; i < 3 && i < Text.size(); ++i) c[i] = Text[i];
  return c;
}

std::unique_ptr<TgarConfiguration>& GlobalHolder() {
  static std::unique_ptr<TgarConfiguration> holder;
  return holder;
}

} // namespace

// ---- sections ------------------------------------------------------------------------------------

void TgarCustomConfigurationData::Reset() {
  Clear();
  // The flags are cleared last, so whatever Clear does does not count as a modification.
  FLoaded = false;
  FModified = false;
}

void TgarCustomConfigurationData::Load(const TpulXMLDocument* Document) {
  // Readers fall back to the current field values for missing attributes, so old values have to go
  // first or they would survive a reload.
  if (FLoaded || FModified) Reset();
  if (Document && *Document) ReadFromXML(*Document);
  // A missing or empty document counts as loaded too, leaving the section at its defaults. If
  // reading throws, this is not reached and the section stays not loaded.
  FLoaded = true;
  FModified = false;
}

void TgarCustomConfigurationData::Save(TpulXMLDocument& Document) {
  // A modified section skips this, since reading would overwrite the values about to be saved.
  if (!FLoaded && !FModified) {
    // Values of a section that was never loaded are carried over from the file.
    try {
      ReadFromXML(Document);
    } catch (...) {
    }
  }
  WriteToXML(Document);
  // FLoaded is left alone, so a section that was never loaded reads the file again at its next
  // save and picks up changes made there meanwhile.
  FModified = false;
}

void TgarCustomConfigurationData::Reload() {
  WithErrorText(LoadErrorFormat, [&] {
    auto doc = FConfiguration->OpenDocument(false);
    Load(&doc);
  });
}

// Saves this section alone. The document is read from the file again, so the other sections are
// written back as they are on disk, not as they are in memory.
void TgarCustomConfigurationData::Store() {
  WithErrorText(SaveErrorFormat, [&] {
    auto doc = FConfiguration->OpenDocument(true);
    Save(doc);
    FConfiguration->SaveDocument(doc);
  });
}

// The inner block gives the error its wording by throwing it again; the outer one drops aborts and
// hands other errors to the application's handler, so the caller can go on.
void TgarCustomConfigurationData::HandleError(bool Saving, std::exception_ptr Error) {
  try {
    try {
      std::rethrow_exception(Error);
    } catch (const EAbort&) {
      throw;
    } catch (...) {
      ReraiseWithMessage(std::current_exception(), Saving ? SaveErrorFormat : LoadErrorFormat);
    }
  } catch (const EAbort&) {
  } catch (...) {
    ApplicationHandleException(this, std::current_exception());
  }
}

TpulXMLNode TgarCustomConfigurationData::FindSection(const TpulXMLDocument& Document, const std::string& Name) {
  if (!Document) return {};
  auto root = Document.DocumentElement();
  return root ? FindXMLChildElement(root, Name, "") : TpulXMLNode();
}

TpulXMLNode TgarCustomConfigurationData::SectionElement(TpulXMLDocument& Document, const std::string& Name) {
  // Needs a document with a root element, which OpenDocument gives when opened for writing.
  return GetOrAddXMLChildElement(Document.DocumentElement(), Name, "");
}

void TgarCustomConfigurationData::RemoveSection(TpulXMLDocument& Document, const std::string& Name) {
  if (auto e = FindSection(Document, Name)) RemoveXMLNode(e);
}

// ---- Language ----

std::string TgarLanguageConfigurationData::CodeText(const TgarLanguageCode& Code) {
  // The length is bounded by the array, because a code that fills it has no terminating zero.
  return std::string(Code.data(), strnlen(Code.data(), Code.size()));
}

void TgarLanguageConfigurationData::SetLanguage(int Kind, const std::string& Code) {
  TgarLanguageCode* target = Kind == 0 ? &FLang : Kind == 1 ? &FFmtLang : Kind == 2 ? &FUILang : nullptr;
  if (!target) throw Exception("Возможность не реализована");
  TgarLanguageCode c = CodeFromText(Code);
  // Compared after the cut: with "eng" set, passing "engl" changes nothing and does not mark the
  // section modified.
  if (c == *target) return;
  *target = c;
  SetModified(true);
}

void TgarLanguageConfigurationData::SetName(const std::string& Value) {
  if (FName == Value) return;
  FName = Value;
  SetModified(true);
}

void TgarLanguageConfigurationData::Clear() {
  FLang = FUILang = FFmtLang = TgarLanguageCode{};
  FName.clear();
}

void TgarLanguageConfigurationData::ReadFromXML(const TpulXMLDocument& Document) {
  auto e = FindSection(Document, "Language");
  if (!e) return;
  FLang = CodeFromText(ReadXMLString(e, "Lang", "", true, CodeText(FLang)));
  FUILang = CodeFromText(ReadXMLString(e, "UILang", "", true, CodeText(FUILang)));
  FFmtLang = CodeFromText(ReadXMLString(e, "FmtLang", "", true, CodeText(FFmtLang)));
  FName = ReadXMLString(e, "Name", "", true, FName);
}

void TgarLanguageConfigurationData::WriteToXML(TpulXMLDocument& Document) {
  // The main code decides whether the section exists: without it the other codes and the name are
  // dropped from the file as well.
  if (CodeText(FLang).empty()) {
    RemoveSection(Document, "Language");
    return;
  }
  auto e = SectionElement(Document, "Language");
  WriteXMLString(e, "Lang", "", CodeText(FLang), true);
  for (auto [name, code] : {std::pair{"UILang", &FUILang}, std::pair{"FmtLang", &FFmtLang}}) {
    // An empty code has to remove its attribute, or the value from the earlier file would come
    // back at the next load.
    if (CodeText(*code).empty()) e.RemoveAttribute(name);
    else WriteXMLString(e, name, "", CodeText(*code), true);
  }
  WriteXMLString(e, "Name", "", FName, true);
}

// ---- Login ----

void TgarLoginConfigurationData::SetUserName(const std::string& Value) {
  if (FUserName == Value) return;
  FUserName = Value;
  SetModified(true);
}

void TgarLoginConfigurationData::SetPassword(const std::string& Value) {
  if (FPassword == Value) return;
  FPassword = Value;
  SetModified(true);
}

void TgarLoginConfigurationData::SetAuto(bool Value) {
  if (FAuto == Value) return;
  FAuto = Value;
  SetModified(true);
}

void TgarLoginConfigurationData::SetAutoAvail(bool Value) {
  // Automatic log-in cannot stay on once it is unavailable, so it is switched off first, even if
  // FAutoAvail itself does not change.
  if (!Value) SetAuto(false);
  if (FAutoAvail == Value) return;
  FAutoAvail = Value;
  SetModified(true);
}

void TgarLoginConfigurationData::Clear() {
  FUserName.clear();
  FPassword.clear();
  FAuto = false;
  // True is the default, which is why WriteToXML must keep the section when this is false.
  FAutoAvail = true;
}

void TgarLoginConfigurationData::ReadFromXML(const TpulXMLDocument& Document) {
  auto e = FindSection(Document, "Login");
  if (!e) return;
  Variant data = ReadXMLBytes(e, "Data", "", true);
  if (VarIsArray(data) && VarArrayElementCount(data) > 0) {
    const auto* p = static_cast<const uint8_t*>(VarArrayData(data));
    UnpackLoginData(TBytes(p, p + VarArrayElementCount(data)), FUserName, FPassword);
  }
  FAutoAvail = ReadXMLBoolean(e, "AutoAvail", "", true, FAutoAvail);
  // FAutoAvail is read first because it overrules a stored Auto.
  if (FAutoAvail) FAuto = ReadXMLBoolean(e, "Auto", "", true, FAuto);
  else FAuto = false;
  // The password is kept in memory just for automatic log-in; otherwise the user name alone is
  // taken from the unpacked data.
  if (!FAuto) FPassword.clear();
}

void TgarLoginConfigurationData::WriteToXML(TpulXMLDocument& Document) {
  // The section may go when it would say nothing beyond the defaults. With FAutoAvail false it is
  // written even without a user name, or the next load would turn it back to true.
  if (FAutoAvail && FUserName.empty()) {
    RemoveSection(Document, "Login");
    return;
  }
  auto e = SectionElement(Document, "Login");
  WriteXMLBoolean(e, "AutoAvail", "", FAutoAvail, true);
  WriteXMLBoolean(e, "Auto", "", FAuto, true);
  // The password goes into the packed data just when automatic log-in is on.
  TBytes packed = PackLoginData(FUserName, FAuto ? FPassword : std::string());
  WriteXMLBuffer(e, "Data", "", packed.data(), packed.size(), true);
}

// ---- Profile ----

void TgarProfileConfigurationData::SetName(const std::string& Value) {
  if (FName == Value) return;
  FName = Value;
  SetModified(true);
}

void TgarProfileConfigurationData::SetGUID(const TGUID& Value) {
  if (FGUID == Value) return;
  FGUID = Value;
  SetModified(true);
}

void TgarProfileConfigurationData::Clear() {
  FName.clear();
  FGUID = TGUID{};
}

void TgarProfileConfigurationData::ReadFromXML(const TpulXMLDocument& Document) {
  auto e = FindSection(Document, "Profile");
  if (!e) return;
  FName = ReadXMLString(e, "Name", "", true, FName);
  FGUID = ReadXMLGUID(e, "GUID", "", true, FGUID);
}

void TgarProfileConfigurationData::WriteToXML(TpulXMLDocument& Document) {
  // A profile is identified by its GUID, so a name without one is not stored.
  if (FGUID == GUID_NULL) {
    RemoveSection(Document, "Profile");
    return;
  }
  auto e = SectionElement(Document, "Profile");
  WriteXMLString(e, "Name", "", FName, true);
  WriteXMLString(e, "GUID", "", rotGuidToText(FGUID, true), true);
}

// ---- the configuration ------------------------------------------------------------------------------

TgarConfiguration::TgarConfiguration() = default;
TgarConfiguration::~TgarConfiguration() = default;

std::string TgarConfiguration::NotRegistered(const std::string& ClassName) {
  std::string m = "Класс данных конфигурации %s не зарегистрирован";
  m.replace(m.find("%s"), 2, ClassName);
  return m;
}

std::string TgarConfiguration::DefaultFileName() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  // An unset or empty XDG_CONFIG_HOME falls back to .config under HOME, and without HOME to
  // .config under the current folder.
  fs::path base = xdg && *xdg ? fs::path(xdg) : fs::path(home ? home : ".") / ".config";
  return (base / "voyadesk" / "bifcnfg.xml").string();
}

void TgarConfiguration::ResolveFileNames() {
  // The names are worked out once. ProgramFileName, DefaultPath, ProductVersion and the current
  // folder have to be right before the first load or save; later changes have no effect.
  if (FFileNamesResolved) return;
  fs::path program = ProgramFileName.empty() ? fs::path(GetProgramFileName()) : fs::path(ProgramFileName);
  fs::path def = fs::absolute(DefaultPath.empty() ? DefaultFileName() : DefaultPath);
  std::string version = ProductVersion.empty() ? VersionToText(MakeVersion(3, 0, 60, 1)) : ProductVersion;
  // A program run from a folder named exactly like its version keeps its own configuration.
  std::string versionFolder;
  std::error_code ec;
  std::string current = fs::current_path(ec).filename().string();
  if (current == version) versionFolder = current;
  else if (program.parent_path().filename().string() == version) versionFolder = version;
  // With version "2.1", a program in a folder named 2.1 and a default of /cfg/bifcnfg.xml, the
  // file becomes /cfg/2.1/bifcnfg.xml.
  FSaveFileName = versionFolder.empty() ? def.string() : (def.parent_path() / versionFolder / def.filename()).string();
  FLoadFileName.clear();
  // The program's own saved file wins, then one in the current folder, then one beside the
  // program. The latter two can supply initial settings, but saving goes to FSaveFileName
  // regardless.
  for (const fs::path& candidate : {fs::path(FSaveFileName), fs::current_path(ec) / def.filename(),
                                     program.parent_path() / def.filename()})
    if (!candidate.empty() && fs::is_regular_file(candidate, ec)) {
      FLoadFileName = candidate.string();
      break;
    }
  FFileNamesResolved = true;
}

// The file that reading uses; empty when no candidate was found.
std::string TgarConfiguration::GetFileName() {
  ResolveFileNames();
  return FLoadFileName;
}

const std::string& TgarConfiguration::SaveFileName() {
  ResolveFileNames();
  return FSaveFileName;
}

TpulXMLDocument TgarConfiguration::OpenDocument(bool ForWriting) {
  ResolveFileNames();
  TpulXMLDocument doc;
  std::error_code ec;
  // Tested again here, as the file may have gone since the names were resolved. Without a file,
  // reading gets an empty document and the sections take their defaults.
  if (!FLoadFileName.empty() && fs::is_regular_file(FLoadFileName, ec)) {
    try {
      doc = LoadXMLDocumentFromFile(FLoadFileName, false);
    } catch (...) {
      if (!ForWriting) throw;
      doc = TpulXMLDocument(); // a file that does not parse is replaced
    }
  }
  if (ForWriting && (!doc || !doc.DocumentElement())) doc = CreateXMLDocument("Configuration", "UTF-8");
  return doc;
}

void TgarConfiguration::SaveDocument(const TpulXMLDocument& Document) {
  ResolveFileNames();
  // From here on reading uses the saved file, even if the first load took its settings from beside
  // the program.
  FLoadFileName = FSaveFileName;
  fs::path target(FSaveFileName);
  // The folder holds the packed log-in: made private when the program creates it.
  fs::path folder = target.parent_path();
  if (!folder.empty() && !fs::exists(folder)) {
    if (folder.has_parent_path()) fs::create_directories(folder.parent_path());
    // EEXIST is accepted because another process may create the folder between the test and this
    // call.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
      throw EgarConfigurationError(folder.string() + ": " + std::strerror(errno));
  }
  std::string text = GetXMLDocumentText(Document);
  // A new file of a name nobody could have prepared (no link followed, nothing overwritten), private
  // from the start, then renamed over the old one.
  std::string temp = FSaveFileName + ".XXXXXX";
  // The X characters are replaced in place, so temp holds the real name afterwards. It lies in the
  // target's folder because rename cannot cross file systems.
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) throw EgarConfigurationError(temp + ": " + std::strerror(errno));
  size_t done = 0;
  while (done < text.size()) {
    // One call may write less than asked: if 4096 of 10000 bytes go out, the next round starts at
    // offset 4096 with 5904 left.
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first, because close and unlink can overwrite errno before the message is built.
      int e = errno;
      ::close(fd);
      ::unlink(temp.c_str());
      throw EgarConfigurationError(temp + ": " + std::strerror(e));
    }
    done += static_cast<size_t>(n);
  }
  ::fsync(fd);
  ::close(fd);
  // The rename swaps the file in one step, so a reader finds either the old or the new content,
  // not a half-written one.
  if (::rename(temp.c_str(), FSaveFileName.c_str()) != 0) {
    int e = errno;
    ::unlink(temp.c_str());
    throw EgarConfigurationError(FSaveFileName + ": " + std::strerror(e));
  }
}

void TgarConfiguration::Load() {
  WithErrorText(LoadErrorFormat, [&] {
    auto doc = OpenDocument(false);
    // Sections that were loaded or modified are reset first, so unsaved changes are lost;
    // LoadPending is the way to keep them.
    for (auto& d : FDataList) d->Load(&doc);
  });
}

void TgarConfiguration::LoadPending() {
  WithErrorText(LoadErrorFormat, [&] {
    auto doc = OpenDocument(false);
    for (auto& d : FDataList)
      if (!d->Loaded() && !d->Modified()) d->Load(&doc);
  });
}

void TgarConfiguration::Save() {
  WithErrorText(SaveErrorFormat, [&] {
    auto doc = OpenDocument(true);
    // The sections write into the document in memory, so if one of them throws, the file on disk
    // is untouched.
    for (auto& d : FDataList) d->Save(doc);
    SaveDocument(doc);
  });
}

TgarConfiguration& GlobalConfiguration() {
  // Created on first use, and again after FreeGlobalConfiguration, then without the earlier
  // sections. References from before the release are no longer valid.
  auto& h = GlobalHolder();
  if (!h) h = std::make_unique<TgarConfiguration>();
  return *h;
}

void FreeGlobalConfiguration() { GlobalHolder().reset(); }

void LoadLanguageConfiguration() {
  auto& c = GlobalConfiguration();
  auto* lang = c.FindData<TgarLanguageConfigurationData>();
  // Registered on demand, so the language can be loaded before the other sections exist; Reload
  // reads this one section.
  if (!lang) lang = &c.RegisterData<TgarLanguageConfigurationData>();
  lang->Reload();
}
