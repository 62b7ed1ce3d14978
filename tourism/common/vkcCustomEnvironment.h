// The environment document: an XML text of named values that the server hands to the client
// (the attributes of a "Variables" element under the root), the reader that answers questions
// about it, and the base of every environment object, with strict and lenient reads.
//
//   TvkcEnvironmentHelper H;  H.LoadFromText(R"(<Env><Variables OrgId="5"/></Env>)");
//   H.ReadValue("OrgId", "");            // 5 (an integer)
#pragma once

#include <string>

#include "runtime/Variant.h"
#include "runtime/pulXmlUtils.h"

class TvkcEnvironmentHelper {
public:
  // Parses a non-empty text and finds its Variables element (a direct child of the root, no
  // namespace); the result is whether it was found. An empty text leaves the environment not
  // loaded. A text that is not well-formed raises the XML reader's parse error.
  bool LoadFromText(const std::string& Text);
  bool Loaded() const { return FLoaded; }
  // Raises "vkcEnvironmentHelper не инициализирован" when not loaded.
  void CheckLoaded() const;
  // The attribute as an integer when it converts to one, else its text; Null when absent.
  static Variant ReadElement(const TpulXMLNode& Element, const std::string& Name);
  // Without a section from the Variables element, else from the root's child of that name.
  Variant ReadValue(const std::string& Name, const std::string& Section) const;
  // XML Schema dateTime (an integer value is a day number); Null when refused or absent.
  Variant ReadFloat(const std::string& Name, const std::string& Section) const;
  Variant ReadDate(const std::string& Name, const std::string& Section) const;
  // True for an integer other than 0; false otherwise (also for absent values and words).
  Variant ReadBoolean(const std::string& Name, const std::string& Section) const;

private:
  TpulXMLDocument FDocument;
  TpulXMLNode FVariables;
  bool FLoaded = false;
};

class TvkcCustomEnvironment : public virtual IInterface {
public:
  TvkcCustomEnvironment() = default;
  ~TvkcCustomEnvironment() override = default;
  TvkcCustomEnvironment(const TvkcCustomEnvironment&) = delete;
  TvkcCustomEnvironment& operator=(const TvkcCustomEnvironment&) = delete;

  // Drops cached values.
  virtual void Clear() {}
  virtual TGUID GetUserGUID() { return FUserGUID; }
  // Clear, then the user and the document (the user is replaced also when the text raises).
  virtual void Load(const TGUID& UserGUID, const std::string& Text);

  bool IsLoaded() const { return FHelper.Loaded(); }
  bool Strict() const { return FStrict; }
  void SetStrict(bool Value) { FStrict = Value; }
  TvkcEnvironmentHelper& Helper() { return FHelper; }

  // Strict reads: Null (false) for a document that is not loaded while the strict flag is off;
  // with it on, such a read raises.
  Variant ReadVariable(const std::string& Name, const std::string& Section = std::string());
  Variant ReadBoolean(const std::string& Name, const std::string& Section = std::string());
  Variant ReadFloat(const std::string& Name, const std::string& Section = std::string());
  Variant ReadDate(const std::string& Name, const std::string& Section = std::string());
  // Lenient reads: the same with the strict flag off for the call.
  Variant GetVariable(const std::string& Name);
  Variant GetBooleanVariable(const std::string& Name);
  Variant GetFloatVariable(const std::string& Name);
  // True with the value when it is not empty; false leaving Value as it was.
  bool TryGetVariable(const std::string& Name, Variant& Value);
  bool TryGetFloatVariable(const std::string& Name, Variant& Value);
  bool TryGetBooleanVariable(const std::string& Name, Variant& Value);

private:
  template <class F>
  Variant Lenient(F&& Read);
  bool FStrict = true;
  TGUID FUserGUID{};
  TvkcEnvironmentHelper FHelper;
};
