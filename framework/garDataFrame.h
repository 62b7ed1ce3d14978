// The framework's data frames: a frame knows the application document its records are, takes
// caption and allowed actions from it and checks the user's privileges before each action;
// the client data frame turns edit, new, delete and save into immediate server operations
// through its frame client dataset.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/garAppFramework.h"
#include "framework/garDBClient.h"
#include "clientdata/pulDataFrame.h"

class TgarCustomDataFrame;

// Privileges of the frame actions: view 1, edit 2, new and copy 4, delete 8.
int32_t DataFrameActionPrivilege(TpulDataFrameAction Action);

// Tells the user that an action of a frame was refused (the action and the frame's caption).
// Installed by the client application when it starts; without it a refusal stays silent.
using TgarDeniedActionReporter = std::function<void(TpulDataFrameAction Action, const std::string& Caption)>;
TgarDeniedActionReporter& DeniedActionReporter();

class TgarClientDataFrame;

// Whether a root client frame that shows data must read it again when it is bound to another
// document (the document's kind - edit, new or view - decides); installed by the application
// items. Without it a new document only brings its settings.
using TgarDocumentReopenTest = std::function<bool(TgarClientDataFrame* Frame, const TgarApplicationDocument* Old,
                                                  const TgarApplicationDocument* New)>;
TgarDocumentReopenTest& DocumentReopenTest();

class TgarCustomDataFrame : public TpulCustomDataFrame {
public:
  TgarCustomDataFrame() = default;
  ~TgarCustomDataFrame() override;
  std::string ClassName() const override { return "TgarCustomDataFrame"; }
  TgarApplicationDocument* ApplicationDocument() const { return FApplicationDocument.get(); }
  virtual void SetApplicationDocument(TgarApplicationDocument* Document);
  TgarDataFrameAutoProcessingMode AutoProcessing() const { return FAutoProcessing; }
  virtual void SetAutoProcessing(TgarDataFrameAutoProcessingMode V) { FAutoProcessing = V; }
  // The document as a reference the form resource must keep (bit 2 of the stored references).
  static constexpr uint32_t DocumentSetWhileLoading = 4;
  virtual bool IsApplicationDocumentStored() const;
  bool IsCaptionStored() const override;
  bool IsAllowedActionsStored() const override;
  uint32_t GetStoredReferences() const override;
  void AssignSettingsFrom(TpulCustomDataFrame* Frame, bool Force) override;

  // The frame's dataset lost its record to another window's delete.
  using TpulCustomDataFrame::NotifyRecordDiscarded;
  TgarCustomDataFrame* FindDocumentFrame(const TgarApplicationDocument* Document);
  TgarCustomDataFrame* GetDocumentFrame(const TgarApplicationDocument* Document);
  void ApplyTemplate(bool Force) override;

protected:
  bool DoCheckAction(TAction Action) override;
  bool DoDenyAction(TAction Action) override;
  bool CanOpen() override;
  bool DoOpenEditing(TState State, bool WasActive) override;
  void ApplyDocumentSettings(bool Force);

private:
  // Binds the document (nullptr: none); a document that is freed unbinds itself.
  void BindDocument(TgarApplicationDocument* Document) { FApplicationDocument = Document; }
  TComponentPtr<TgarApplicationDocument> FApplicationDocument;
  TgarDataFrameAutoProcessingMode FAutoProcessing = dapNone;
  bool DocumentFromResource() const { return SetWhileLoading() & DocumentSetWhileLoading; }
  // The frame's settings would be written over the document's in a resource.
  bool SettingsFollowDocument() const;
};

class TgarClientDataFrame;

// The common base of the client data frames: the dataset-level steps of the frame actions with
// change-log save points, and record locks and server-generated numbers for business code
// (both go through the root frame's dataset, which talks to the server).
class TgarCustomClientDataFrame : public TgarCustomDataFrame {
public:
  std::string ClassName() const override { return "TgarCustomClientDataFrame"; }
  // Detail frames made for a copied structure are nested-field frames.
  TpulDataFrameClass GetChildFrameClass() const override;
  TgarCustomFrameClientDataset* ClientDataSet() { return dynamic_cast<TgarCustomFrameClientDataset*>(GetDataSet()); }
  // The dataset of the root frame (nullptr when the root is not a client data frame).
  TgarFrameClientDataset* RootDataSet() const;

  // Record locks by key; Descriptor (when given) receives the lock's GUID. The root frame must
  // be editing or prepared.
  bool RequestLock(const Variant& Key, bool Exclusive, const std::string& Message, const std::string& Comment,
                   bool Flag, TgarLockDescriptor* Descriptor);
  bool RequestLockByKey(const std::string& KeyText, bool Exclusive, const std::string& Message,
                        const std::string& Comment, bool Flag, TgarLockDescriptor* Descriptor) {
    return RequestLock(Variant(KeyText), Exclusive, Message, Comment, Flag, Descriptor);
  }
  void ReleaseLock(TgarLockDescriptor& Descriptor);
  // Server-generated numbers: kept with this frame's dataset, consumed by the next save of the
  // document, given back by a cancel or a close.
  void RequestGeneratedNumber(const std::string& FieldName, const Variant& ExtraValue, Variant& Number);
  void RequestNumberByKey(const std::string& KeyText, Variant& Number);
  void RegisterGeneratedNumber(const std::string& KeyText, const Variant& Number);
  void ReleaseGeneratedNumber(const std::string& FieldName, const Variant& ExtraValue, const Variant& Number);
  void AssignNewKeyValue(TField* Field, const Variant& ExtraValue);
  void AssignNewKey(TField* Field) { AssignNewKeyValue(Field, Variant::Null()); }

  bool IsModified() override;
  std::unique_ptr<TpulFrameTreeState> BeginRefresh() override;
  void EndRefresh(std::unique_ptr<TpulFrameTreeState>& List) override;
  bool AcceptsDataEvent(int Event) override { return Event != deLayoutChange; }
  void NotifyDataChanged() override { SendDataEvent(deLayoutChange, nullptr); }

protected:
  // Around a reopen: the detail frames that had not received their details yet are noted, so
  // that afterwards only the others are fetched for the record found again.
  void SaveFrameState(bool ByKey, Variant& Value, std::unique_ptr<TpulObject>& Extra) override;
  void RestoreFrameState(bool ByKey, const Variant& Value, TpulObject* Extra) override;
  void DoEdit() override;
  void DoNew() override;
  void DoCopy() override;
  void DoCancel() override;
  void DoPost() override;
  bool DoDelete() override;
  // Where a cancel or a failed action rolls the change log back to.
  int32_t FSavePoint = 0;
};

// A one-record dataset over the root dataset's input parameters, for editors of the document's
// selection; a post writes the values back into the parameters.
class TgarInternalParamsDataSource : public TgarCustomClientDataSource {
public:
  explicit TgarInternalParamsDataSource(TgarClientDataFrame* DataFrame) : FDataFrame(DataFrame) {}
  TgarClientDataFrame* DataFrame() const { return FDataFrame; }
  // Builds the fields from the parameters and loads their values.
  void OpenParams();
  // Posts a pending edit and asks OnValidate.
  bool Validate();
  std::function<void(TgarInternalParamsDataSource* Sender, TDataSet* DataSet, bool& Valid)> OnValidate;

protected:
  void DoAfterPost() override;

private:
  void BuildFieldDefs();
  TgarClientDataFrame* FDataFrame;
  bool FLoading = false;
};

// The root frame of a document, owning a TgarFrameClientDataset.
class TgarClientDataFrame : public TgarCustomClientDataFrame {
public:
  std::string ClassName() const override { return "TgarClientDataFrame"; }
  // Binds the document and, when DocumentReopenTest asks for it, reads an open frame again.
  void SetApplicationDocument(TgarApplicationDocument* Document) override;
  TgarFrameClientDataset* FrameDataSet() { return static_cast<TgarFrameClientDataset*>(GetDataSet()); }
  void SetAutoProcessing(TgarDataFrameAutoProcessingMode V) override;
  // The template's server, provider and parameters come with its settings.
  void ApplyTemplate(bool Force) override;

  // The dataset's parameters: by name, or without a name all of them in order (one value for
  // one parameter, an array for several).
  void GetParamValue(const std::string& Name, Variant& Value) override;
  void SetParamValue(const std::string& Name, const Variant& Value) override;
  // Sets the values and makes the parameters set the document's key parameters.
  void ChangeParamValue(const std::string& Name, const Variant& Value) override;
  // Input parameters for a ";"-list of names with their values (a GUID text gives a GUID one).
  void InitParamValue(const std::string& Names, const Variant& Values) override;
  // The dataset as an XML data packet (strings in UTF-8).
  void SaveDataToStream(std::ostream& Stream) override;

  // The dataset's structure kept with the frame, so that a new document opens without asking
  // the server. Switching it on builds the packet, off drops it; a packet read sets it.
  bool StoreMetadata() const { return FStoreMetadata; }
  void SetStoreMetadata(bool V);
  const Variant& Metadata() const { return FMetadata; }
  void SetMetadata(const Variant& Packet);
  bool HasMetadata() const { return VarIsArray(FMetadata); }
  // At design time an open of the dataset makes the kept structure again from what the
  // provider gave; the designer hears of it when the packet changed.
  void RebuildMetadata();
  std::function<void(TgarClientDataFrame* Sender)> OnDesignModified;
  // The parameter dataset of the frame (created on True, freed on False).
  bool ParamsDataSource() const { return FParamsDataSource != nullptr; }
  void SetParamsDataSource(bool V);
  TgarInternalParamsDataSource* ParamsDataSet() const { return FParamsDataSource.get(); }

protected:
  // In the designer the parameter dataset keeps the frame's name plus "Params".
  void NameChanged(const std::string& OldName) override;
  std::unique_ptr<TDataSet> CreateDataSet() override;
  void InitializeDataSet(TDataSet* DataSet) override;
  void CloseDataSet() override;
  bool OpenDataSet(TState IntendedState, bool Reopen) override;
  void CancelAction(TState IntendedState) override;
  void DoCancel() override;
  void DoPost() override;
  bool DoDelete() override;

private:
  TgarAutoRefreshKind KindFromState() const;
  bool FStoreMetadata = false;
  std::unique_ptr<TgarInternalParamsDataSource> FParamsDataSource;
  Variant FMetadata;
};

// A detail frame of a document: shows a nested (dataset) field of its master frame's record.
class TgarChildClientDataFrame : public TgarCustomClientDataFrame {
public:
  std::string ClassName() const override { return "TgarChildClientDataFrame"; }
  TgarNestedFrameClientDataset* FrameDataSet() { return static_cast<TgarNestedFrameClientDataset*>(GetDataSet()); }
  // The master dataset's field whose rows this frame shows.
  const std::string& DataSetFieldName() const { return FDataSetFieldName; }
  void SetDataSetFieldName(const std::string& V) { FDataSetFieldName = V; }
  // The same detail of a template or another copy of the form: the same nested field.
  bool MatchesFrame(const TpulCustomDataFrame* Frame) const override;
  // A copied detail shows the same nested field as its source.
  void AssignChildFrame(TpulCustomDataFrame* Frame) override;

protected:
  std::unique_ptr<TDataSet> CreateDataSet() override;
  void InitializeDataSet(TDataSet* DataSet) override;
  bool OpenDataSet(TState IntendedState, bool Reopen) override;

private:
  std::string FDataSetFieldName;
};

// A frame that shows another client data frame's data through a second cursor (a clone of its
// dataset); a key value given as its parameter picks the record it shows.
class TgarLinkedClientDataFrame : public TgarCustomClientDataFrame {
public:
  std::string ClassName() const override { return "TgarLinkedClientDataFrame"; }
  TgarLinkedFrameClientDataset* FrameDataSet() { return static_cast<TgarLinkedFrameClientDataset*>(GetDataSet()); }
  bool IsValidLinkedFrame(TpulCustomDataFrame* Frame) override;
  void OpenLink() override;
  void CloseLink() override;
  // The link holds while the source frame's master stays on the record it was opened on.
  bool IsLinkValid() override;
  // The parameter of a linked frame is the key of the record to show.
  void ChangeParamValue(const std::string& Name, const Variant& Value) override;
  const Variant& LinkKeyValue() const { return FLinkKeyValue; }

protected:
  std::unique_ptr<TDataSet> CreateDataSet() override;
  void InitializeDataSet(TDataSet* DataSet) override;
  bool OpenDataSet(TState IntendedState, bool Reopen) override;
  void CloseDataSet() override;
  void BeforeRestoreFrameState(bool ByKey, Variant& Value, TpulObject* Extra) override;

private:
  void CheckLinkedFrame();
  void TakeLinkMasterIdentity();
  Variant FLinkKeyValue;
  Variant FLinkMasterIdentity;
};
