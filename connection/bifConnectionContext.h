// Connection contexts: the face one connection configuration gives the program (application
// title, logo, the addresses of the welcome, site, news, instructions and payment pages). They
// are kept per connection GUID in the configuration section "ConnectionContextList" and arrive
// as XML from the command line, the automation interface and the server. A context may also
// create, rename, delete or make default the connection configuration of its GUID.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Variant.h"
#include "connection/garConfiguration.h"

class TgarConnectionConfiguration;

enum TbifLogoFormat : uint8_t { lfJpg = 0, lfGif = 1, lfBmp = 2 };

class TbifConnectionContextData {
public:
  virtual ~TbifConnectionContextData() = default;
  TGUID ID{};
  std::string ApplicationTitle;
  TbifLogoFormat LogoFormat = lfJpg;
  Variant LogoData;  // a byte array; empty without logo
  std::string WelcomeURL, NewsURL, SiteURL, InstructionsURL, PaymentServiceURL;
  bool Deleted = false;
  bool HasLogo() const;
  // A ConnectionContext element.
  virtual void ReadFromXML(const TpulXMLNode& Element);
  virtual void WriteToXML(const TpulXMLNode& Element) const;
};

// The section that holds the context of the current connection.
class TbifConnectionContext : public TgarCustomConfigurationData {
public:
  explicit TbifConnectionContext(TgarConfiguration* Configuration);
  static constexpr const char* StaticClassName = "TbifConnectionContext";
  std::string ClassName() const override { return StaticClassName; }
  virtual std::unique_ptr<TbifConnectionContextData> CreateData() const;
  TbifConnectionContextData& Data() { return *FData; }
  // The context of that connection: a null GUID resets the section, another reloads it.
  void SelectConnection(const TGUID& ID);

protected:
  void Clear() override;
  void ReadFromXML(const TpulXMLDocument& Document) override;
  void WriteToXML(TpulXMLDocument&) override {}

private:
  std::unique_ptr<TbifConnectionContextData> FData;
  TGUID FWanted{};
};

// The transient section that writes merged contexts.
class TbifConnectionContextList : public TgarCustomConfigurationData {
public:
  using TgarCustomConfigurationData::TgarCustomConfigurationData;
  static constexpr const char* StaticClassName = "TbifConnectionContextList";
  std::string ClassName() const override { return StaticClassName; }
  // Reads one context (over the defaults, when given) and applies it to the connection list.
  void MergeItem(const TpulXMLNode& Element, const TpulXMLNode* Defaults, bool MakeDefault);
  const std::vector<std::unique_ptr<TbifConnectionContextData>>& Items() const { return FItems; }

protected:
  void Clear() override { FItems.clear(); }
  void ReadFromXML(const TpulXMLDocument&) override {}
  void WriteToXML(TpulXMLDocument& Document) override;

private:
  std::vector<std::unique_ptr<TbifConnectionContextData>> FItems;
};

// The section class the program registers (the agent client puts its subclass here).
using TbifConnectionContextRegistrar = std::function<TbifConnectionContext&(TgarConfiguration&)>;
TbifConnectionContextRegistrar& ConnectionContextSectionClass();
void RegisterConnectionContextSection();
void UnregisterConnectionContextSection();
TbifConnectionContext* FindConnectionContextSection();

// The session's side: the GUID of its current configuration, and what happens when a context
// deletes that configuration (the session loses it and takes the list's default).
struct TbifConnectionContextSessionHooks {
  std::function<TGUID()> CurrentConnectionID;
  std::function<void(TgarConnectionConfiguration* Deleted)> ConfigurationDeleting;
};
TbifConnectionContextSessionHooks& ConnectionContextSessionHooks();

// The context of the session's connection (an empty one without a registered section).
TbifConnectionContextData* GetCurrentConnectionContext();
void MergeConnectionContext(const std::string& Text, bool MakeDefault);
void MergeConnectionContexts(const TGUID& ApplicationID, const std::string& Text);
// The entry of the command line and the automation interface: registers the section for the
// call when needed, reloads the configuration, merges.
void SetConnectionContextText(const std::string& Text, bool MakeDefault);
