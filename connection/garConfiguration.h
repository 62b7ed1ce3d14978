// The per-user XML configuration file and its sections.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "runtime/Variant.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulXmlUtils.h"

class EgarConfigurationError : public Exception {
public:
  using Exception::Exception;
};

class TgarConfiguration;

// The base of every section: values read from and written to attributes of its own element.
class TgarCustomConfigurationData {
public:
  explicit TgarCustomConfigurationData(TgarConfiguration* Configuration) : FConfiguration(Configuration) {}
  virtual ~TgarCustomConfigurationData() = default;
  virtual std::string ClassName() const = 0;
  TgarConfiguration* Configuration() const { return FConfiguration; }
  bool Loaded() const { return FLoaded; }
  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }

  void Reset();
  void Load(const TpulXMLDocument* Document);
  void Save(TpulXMLDocument& Document);
  void Reload();
  void Store();
  // Shows a load or save error through the application's exception handler; the caller goes on.
  void HandleError(bool Saving, std::exception_ptr Error);

protected:
  virtual void Clear() = 0;
  virtual void ReadFromXML(const TpulXMLDocument& Document) = 0;
  virtual void WriteToXML(TpulXMLDocument& Document) = 0;
  // The section's element under the root, found or added.
  static TpulXMLNode SectionElement(TpulXMLDocument& Document, const std::string& Name);
  static TpulXMLNode FindSection(const TpulXMLDocument& Document, const std::string& Name);
  static void RemoveSection(TpulXMLDocument& Document, const std::string& Name);

private:
  TgarConfiguration* FConfiguration;
  bool FLoaded = false;
  bool FModified = false;
};

using TgarLanguageCode = std::array<char, 4>; // up to 3 characters, NUL-filled

class TgarLanguageConfigurationData : public TgarCustomConfigurationData {
public:
  using TgarCustomConfigurationData::TgarCustomConfigurationData;
  static constexpr const char* StaticClassName = "TgarLanguageConfigurationData";
  std::string ClassName() const override { return StaticClassName; }
  const TgarLanguageCode& Lang() const { return FLang; }
  const TgarLanguageCode& UILang() const { return FUILang; }
  const TgarLanguageCode& FmtLang() const { return FFmtLang; }
  const std::string& Name() const { return FName; }
  // Kind 0 Lang, 1 FmtLang, 2 UILang.
  void SetLanguage(int Kind, const std::string& Code);
  void SetName(const std::string& Value);
  static std::string CodeText(const TgarLanguageCode& Code);

protected:
  void Clear() override;
  void ReadFromXML(const TpulXMLDocument& Document) override;
  void WriteToXML(TpulXMLDocument& Document) override;

private:
  TgarLanguageCode FLang{}, FUILang{}, FFmtLang{};
  std::string FName;
};

class TgarLoginConfigurationData : public TgarCustomConfigurationData {
public:
  using TgarCustomConfigurationData::TgarCustomConfigurationData;
  static constexpr const char* StaticClassName = "TgarLoginConfigurationData";
  std::string ClassName() const override { return StaticClassName; }
  const std::string& UserName() const { return FUserName; }
  const std::string& Password() const { return FPassword; }
  bool Auto() const { return FAuto; }
  bool AutoAvail() const { return FAutoAvail; }
  void SetUserName(const std::string& Value);
  void SetPassword(const std::string& Value);
  void SetAuto(bool Value);
  void SetAutoAvail(bool Value);

protected:
  void Clear() override;
  void ReadFromXML(const TpulXMLDocument& Document) override;
  void WriteToXML(TpulXMLDocument& Document) override;

private:
  std::string FUserName, FPassword;
  bool FAuto = false, FAutoAvail = true;
};

class TgarProfileConfigurationData : public TgarCustomConfigurationData {
public:
  using TgarCustomConfigurationData::TgarCustomConfigurationData;
  static constexpr const char* StaticClassName = "TgarProfileConfigurationData";
  std::string ClassName() const override { return StaticClassName; }
  const std::string& Name() const { return FName; }
  const TGUID& GUID() const { return FGUID; }
  void SetName(const std::string& Value);
  void SetGUID(const TGUID& Value);

protected:
  void Clear() override;
  void ReadFromXML(const TpulXMLDocument& Document) override;
  void WriteToXML(TpulXMLDocument& Document) override;

private:
  std::string FName;
  TGUID FGUID{};
};

class TgarConfiguration {
public:
  TgarConfiguration();
  ~TgarConfiguration();

  template <class T> T& RegisterData() {
    FDataList.push_back(std::make_unique<T>(this));
    auto& d = *FDataList.back();
    d.Reset();
    return static_cast<T&>(d);
  }
  // Removes the most recently registered object of exactly that class.
  template <class T> void UnregisterData() {
    for (auto it = FDataList.rbegin(); it != FDataList.rend(); ++it)
      if (const TgarCustomConfigurationData* d = it->get(); typeid(*d) == typeid(T)) {
        FDataList.erase(std::next(it).base());
        return;
      }
  }
  // Removes that very object, whatever its class (a subclass registered in a base's place).
  void UnregisterObject(const TgarCustomConfigurationData* Data) {
    for (auto it = FDataList.begin(); it != FDataList.end(); ++it)
      if (it->get() == Data) {
        FDataList.erase(it);
        return;
      }
  }
  // The last registered object of that class or a descendant; null when none.
  template <class T> T* FindData() const {
    for (auto it = FDataList.rbegin(); it != FDataList.rend(); ++it)
      if (auto* d = dynamic_cast<T*>(it->get())) return d;
    return nullptr;
  }
  template <class T> T& GetData() const {
    if (auto* d = FindData<T>()) return *d;
    throw EgarConfigurationError(NotRegistered(T::StaticClassName));
  }
  size_t DataCount() const { return FDataList.size(); }

  void Load();
  void LoadPending();
  void Save();
  std::string GetFileName();
  const std::string& SaveFileName();
  // Reading: none when there is no file (or, for writing, one that does not parse: a new one).
  TpulXMLDocument OpenDocument(bool ForWriting);
  // Written readable by its owner only: it holds stored credentials.
  void SaveDocument(const TpulXMLDocument& Document);

  // Where the file lives when nothing else says so: $XDG_CONFIG_HOME/voyadesk/bifcnfg.xml.
  static std::string DefaultFileName();
  // Paths used by the resolution (tests and the application environment set them).
  std::string DefaultPath;     // empty: DefaultFileName()
  std::string ProgramFileName; // empty: the running program
  std::string ProductVersion;  // empty: the program's version text
  void ResetFileNames() { FFileNamesResolved = false; }

private:
  static std::string NotRegistered(const std::string& ClassName);
  void ResolveFileNames();
  std::string FSaveFileName, FLoadFileName;
  bool FFileNamesResolved = false;
  std::vector<std::unique_ptr<TgarCustomConfigurationData>> FDataList;
};

// The process-wide configuration (created at first use; FreeGlobalConfiguration at shutdown).
TgarConfiguration& GlobalConfiguration();
void FreeGlobalConfiguration();
// The first step of the start: registers the language section and reloads it.
void LoadLanguageConfiguration();
