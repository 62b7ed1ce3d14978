// The protocols between document editors, the views that open them and the forms that keep
// profiles: an editor reports to its opener (a view frame, a grid level, a data tree) through
// IgarParentContext; grids and trees keep their layouts in the section of the nearest profile
// parent (IgarProfileParent / IgarProfileChild). Frames, grids and trees implement them.
#pragma once

#include <string>
#include <vector>

#include "runtime/Variant.h"
#include "runtime/pulXmlUtils.h"

class QObject;
class TgarApplicationDocument;
class TgarCustomDataFrame;
// The document kinds a view may create (the application item tree's list, garAppFramework.h).
class TgarNewDocumentList;

class IgarParentContext {
public:
  virtual ~IgarParentContext() = default;
  virtual QObject* GetContextObject() = 0;
  virtual TgarNewDocumentList* GetAllowedNewDocuments() = 0;
  // The key of the record selected in the context; False when there is none.
  virtual bool GetParentObject(Variant& KeyValues) = 0;
  virtual bool NewDocument(TgarApplicationDocument* Document) = 0;
  // Copies the document selected in the context.
  virtual bool GetParentValue() = 0;
  virtual void DocumentCreated(QObject* Sender, TgarApplicationDocument* Document) = 0;
  virtual void DocumentCopied(QObject* Sender, TgarApplicationDocument* Document) = 0;
  virtual void DocumentSaved(QObject* Sender, TgarApplicationDocument* Document, const Variant& KeyValues,
                             bool IsNew) = 0;
  virtual void DocumentDeleted(QObject* Sender, TgarApplicationDocument* Document, const Variant& KeyValues) = 0;
};

// A context that also names the data frame of the opener (sub-document editors link to it).
class IgarDataFrameParentContext : public IgarParentContext {
public:
  virtual TgarCustomDataFrame* GetDataFrame() = 0;
};

class IgarProfileParent {
public:
  virtual ~IgarProfileParent() = default;
  virtual bool UsesProfile() = 0;
  // The frame's section of the user profile; a null node when there is none (and Create is off).
  virtual TpulXMLNode GetProfileNode(bool Create) = 0;
  virtual void SaveProfile(bool Flag) = 0;
  virtual void LoadProfile() = 0;
};

class IgarProfileChild {
public:
  virtual ~IgarProfileChild() = default;
  virtual bool CanSaveToProfile() = 0;
  virtual void SaveToProfile(const TpulXMLNode& Node, bool Flag) = 0;
  virtual bool CanLoadFromProfile() = 0;
  virtual void LoadFromProfile(const TpulXMLNode& Node) = 0;
  virtual void SaveDefault() = 0;
  virtual bool HasDefault() = 0;
  virtual void RestoreDefault() = 0;
};

class IgarProfileChildName {
public:
  virtual ~IgarProfileChildName() = default;
  virtual void SetProfileName(const std::string& Name) = 0;
};

// Language support of controls that can be switched to another data language as a whole.
class IgarMultiLanguageSupport {
public:
  virtual ~IgarMultiLanguageSupport() = default;
  virtual void LanguageChanging() = 0;
  virtual void LanguageChanged() = 0;
  virtual void SetLanguage(uint32_t Code) = 0;
  virtual uint32_t GetLanguage() = 0;
};
