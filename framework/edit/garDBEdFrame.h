// The document editor frame whose document is one record of a data frame: the frame's open, new,
// copy, edit, apply, cancel, delete and close become operations of its main data frame, the
// application form's document actions act on it, and the frame's state follows the frame's.
#pragma once

#include <functional>
#include <string>

#include "framework/ui/garEdFrame.h"
#include "clientdata/pulDataFrame.h"

class TgarDBEditFrame : public TgarEditFrame {
  Q_OBJECT
public:
  explicit TgarDBEditFrame(QWidget* Owner = nullptr);
  ~TgarDBEditFrame() override;

  // The main data frame (the form's).
  virtual TpulCustomDataFrame* GetDataFrame() = 0;

  std::string GetCaption() override;
  std::string GetIdentityText() override;
  void SetApplicationDocument(TgarApplicationDocument* Document) override;
  TgarApplicationDocument* GetApplicationDocument() override;
  bool CanNew() override;
  bool CanCopy() override;
  std::string GetKeyFieldNames() override;
  Variant GetIdentityValue() override;
  bool New() override;
  bool Copy(const Variant& KeyValues) override;
  bool Edit(const Variant& KeyValues, bool NoCreate) override;
  bool Open(const Variant& KeyValues, bool ReadOnly, bool NoCreate) override;
  bool Close() override;
  bool IsModified() override;
  bool Apply() override;
  bool IsEmpty() override;

  // The data frame (none: the main one) edits a record: its state is edit, new or copy and its
  // dataset edits or inserts. Business frames enable their editing commands by it.
  bool IsDataFrameEditing(TpulCustomDataFrame* DataFrame = nullptr);

  void DoBeforePrint(bool Designing, bool Preview, const std::vector<TgarPrintForm*>& Forms) override;
  void DoAfterPrint(bool Designing, bool Preview, const std::vector<TgarPrintForm*>& Forms) override;

protected:
  // Installs the state handler on the main data frame (subclasses call it once their frame exists).
  void HookDataFrame();
  // Stops following the hooked data frame (its handler chain keeps an inert link; the data frame
  // itself is not touched, so it may already be gone).
  void UnhookDataFrame();
  bool HandleActionUpdate(TpulCustomAction* Action) override;
  bool HandleActionExecute(TpulCustomAction* Action) override;

private:
  void DataFrameStateChanged(TpulCustomDataFrame* Sender, TpulDataFrameState State, TDataSet* DataSet);
  TpulCustomDataFrame* FHooked = nullptr;
  // The handler the data frame had before.
  std::function<void(TpulCustomDataFrame*, TpulDataFrameState, TDataSet*)> FPreviousStateChange;
};

// SaveDataFrameToXmlFile (garDataCommon.h) saves the root data frame's data into a file.
