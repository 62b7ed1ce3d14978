// Views over server data: TgarDBExecutiveFrame adds a main data frame, the initial parameters
// kept after creation, open / close / refresh of the data and the print data set;
// TgarClientExecutiveFrame binds it to a client data frame, its dataset and data source, and
// sets the language parameter.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "framework/desktop/bifExctvFrame.h"
#include "framework/edit/garClientEdFrame.h"
#include "framework/garDataFrame.h"
#include "clientdata/pulDataFrame.h"

class TParams;
class TgarConnectionBroker;
class TgarDataGrid;

class TgarDBExecutiveFrame : public TbifBaseExecutiveFrame {
  Q_OBJECT
public:
  explicit TgarDBExecutiveFrame(QWidget* Owner = nullptr);
  ~TgarDBExecutiveFrame() override;

  virtual TpulCustomDataFrame* GetDataFrame() = 0;
  virtual TParams* GetParams() { return nullptr; }
  virtual bool OpenData();
  virtual void CloseData();
  virtual bool IsDataActive();
  void Refresh() { OpenData(); }
  // The data frame (the main one when nil) is editing a record.
  bool IsDataModified(TpulCustomDataFrame* DataFrame = nullptr);

  bool CanPrint() override;
  bool ParamsModified() override;
  void ResetParams() override;
  void DoBeforePrint(bool Designing, bool Preview, const std::vector<TgarPrintForm*>& Forms) override;
  void DoAfterPrint(bool Designing, bool Preview, const std::vector<TgarPrintForm*>& Forms) override;
  // After the components are made: the initial parameters are kept.
  void DoCreate() override;

protected:
  std::unique_ptr<TParams> FSavedParams;
};

class TgarClientExecutiveFrame : public TgarDBExecutiveFrame {
  Q_OBJECT
public:
  explicit TgarClientExecutiveFrame(QWidget* Owner = nullptr);
  ~TgarClientExecutiveFrame() override;

  std::unique_ptr<TgarClientDataFrame> DataFrame;
  TgarFrameClientDataset* DataSet() const { return DataFrame ? DataFrame->FrameDataSet() : nullptr; }

  virtual TgarFrameClientDataset* GetDataSet() { return DataSet(); }
  virtual std::string GetLanguageParamName() { return "language"; }
  virtual bool SetLanguageParam();
  static bool IsEditing(TgarClientExecutiveFrame* Frame);

  TpulCustomDataFrame* GetDataFrame() override { return DataFrame.get(); }
  TParams* GetParams() override;
  void DoCreate() override;
  bool ParamsModified() override;
  void ResetParams() override;
  void ClearParams() override;
  std::string GetProviderName() override;
  Variant GetRecordKey() override;
  // The change log of the view's object (the session's switch, the log of a record or of the
  // whole object with its deleted records).
  bool IsChangeLogEnabled() override;
  void SetChangeLogEnabled(bool Enable) override;
  void ShowChangeLog(const std::string& ProviderName, const Variant& Key) override;
  void ShowDeletedRecords(const std::string& ProviderName) override;
};

// How views reach the server: the session's connection broker (set at log-in).
std::function<TgarConnectionBroker*()>& DesktopConnectionBrokerHook();

// A list view over one provider: the data frame opens on the provider when the view opens and a
// grid shows its records. Programs declare such views in their item tree without writing a frame
// (RegisterProviderView).
class TgarProviderViewFrame : public TgarClientExecutiveFrame {
  Q_OBJECT
public:
  explicit TgarProviderViewFrame(QWidget* Owner = nullptr);
  TgarDataGrid* Grid;
  virtual std::string GetProviderNameOfView() { return FProviderNameOfView; }
  void SetProviderNameOfView(const std::string& Name) { FProviderNameOfView = Name; }
  TpulActionList* GetToolActions() override { return alView; }
  // The document items of the bar: open, edit, delete, actions, refresh.
  uint16_t GetToolbarFlags() override { return 129; }
  void DoOpen() override;
  // Captions of the provider's fields shown, in their order ("name" -> "Название"); none: all.
  std::vector<std::pair<std::string, std::string>> FieldCaptions;

private:
  std::string FProviderNameOfView;
};

// Registers ClassName as a provider view over ProviderName, its fields captioned as given. With an
// edit frame class, the view's records open in that frame: a card of the captioned fields over the
// same provider, the record read again by its key (the first captioned field).
void RegisterProviderView(const std::string& ClassName, const std::string& ProviderName,
                          const std::vector<std::pair<std::string, std::string>>& FieldCaptions = {},
                          const std::string& EditFrameClassName = {});

// The record card of a provider view: one captioned editor a field, over the provider's record
// with the key given (the key parameter is named after the first captioned field).
class TgarProviderRecordEditFrame : public TgarClientEditFrame {
  Q_OBJECT
public:
  TgarProviderRecordEditFrame(QWidget* Owner, const std::string& ProviderName,
                              std::vector<std::pair<std::string, std::string>> FieldCaptions);
  ~TgarProviderRecordEditFrame() override;
  bool New() override;
  bool Copy(const Variant& KeyValues) override;
  bool Edit(const Variant& KeyValues, bool NoCreate) override;
  bool Open(const Variant& KeyValues, bool ReadOnly, bool NoCreate) override;
  // The editor of a field (nullptr before the record was read).
  QWidget* FieldEditor(const std::string& FieldName) const;

private:
  // The editors follow the fields' types, known once the dataset is open.
  void BuildEditors();
  std::vector<std::pair<std::string, std::string>> FFieldCaptions;
  std::vector<std::pair<std::string, QWidget*>> FEditors;
  bool FBuilt = false;
};

void InitializeDataBoundViews();
