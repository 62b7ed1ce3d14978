// The connection list section of the configuration and the way its entries reach the broker.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "connection/garConfiguration.h"
#include "connection/rotConnectionConfiguration.h"

class TgarConnectionListConfigurationData;
class TpulConnectionBroker;

// One named connection of the list.
class TgarConnectionConfiguration : public TrotConnectionConfiguration {
public:
  explicit TgarConnectionConfiguration(TgarConnectionListConfigurationData* Section);
  // The list that holds the entry; null once it left the list (removed, or the list was read again).
  TgarConnectionListConfigurationData* Section() const { return FSection; }
  bool Default() const { return FDefault; }
  const std::string& Name() const { return FName; }
  const TGUID& ID() const { return FID; }
  const std::string& DatabaseName() const { return FDatabaseName; }
  const TGUID& DatabaseGUID() const { return FDatabaseGUID; }
  void SetName(const std::string& Value);
  void SetID(const TGUID& Value);
  void SetDefault(bool Value);
  void SetDatabaseName(const std::string& Value);
  void SetDatabaseGUID(const TGUID& Value);
  // Defaults of the base, a fresh unique name, default when first in the list.
  void Reset();
  void Changed(bool Value) override;
  // Reads the entry; without default handling the default flag is left alone.
  void ReadEntry(const TpulXMLNode& Element, bool DefaultHandling);
  void WriteEntry(const TpulXMLNode& Element) const;

private:
  friend class TgarConnectionListConfigurationData;
  TgarConnectionListConfigurationData* FSection;
  bool FDefault = false;
  std::string FName, FDatabaseName;
  TGUID FID{}, FDatabaseGUID{};
};

class TgarConnectionListConfigurationData : public TgarCustomConfigurationData {
public:
  using TgarCustomConfigurationData::TgarCustomConfigurationData;
  ~TgarConnectionListConfigurationData() override;
  static constexpr const char* StaticClassName = "TgarConnectionListConfigurationData";
  std::string ClassName() const override { return StaticClassName; }

  int Count() const { return static_cast<int>(FItems.size()); }
  TgarConnectionConfiguration& Items(int Index) const;
  TgarConnectionConfiguration& Add(std::unique_ptr<TgarConnectionConfiguration> Configuration);
  void Remove(TgarConnectionConfiguration* Configuration);
  // The shared owner of an entry of this list (null when the list does not hold it): a session
  // keeps the entry it connected with alive through a reload or a removal.
  std::shared_ptr<TgarConnectionConfiguration> Shared(const TgarConnectionConfiguration* Configuration) const;
  void ClearList();
  TgarConnectionConfiguration* GetDefault() const;
  TgarConnectionConfiguration* FindByID(const TGUID& ID) const;
  TgarConnectionConfiguration* FindByName(const std::string& Name) const;
  TgarConnectionConfiguration& NewConfiguration();

  // The list's one multi-read exclusive-write lock.
  static void BeginRead();
  static void EndRead();
  static void BeginWrite();
  static void EndWrite();

  // The first unused name "Новое соединение", "Новое соединение 2", ...
  std::string UniqueNewName(const TgarConnectionConfiguration* Except) const;
  // Gives the default flag to Configuration, taking it from the others.
  void MakeDefault(TgarConnectionConfiguration* Configuration);

protected:
  void Clear() override;
  void ReadFromXML(const TpulXMLDocument& Document) override;
  void WriteToXML(TpulXMLDocument& Document) override;

private:
  // Entries that leave the list forget it: one a session still holds must not change the list.
  void DetachAll();
  std::vector<std::shared_ptr<TgarConnectionConfiguration>> FItems;
};

// The section of the global configuration (registered by InitializeConnectionList, which the
// session's start-up calls).
TgarConnectionListConfigurationData& GetConnectionList();
void InitializeConnectionList();
void FinalizeConnectionList();

// Sets up the broker for the configuration: the kind's properties class, one set of properties
// or one alternative per configured alternative.
void ApplyConnectionConfiguration(const TrotConnectionConfiguration& Configuration, TpulConnectionBroker& Broker);
// After connecting: writes what the broker ended up with (and what the server proposed) back.
void TakeBrokerProperties(TrotConnectionConfiguration& Configuration, const TpulConnectionBroker& Broker);
