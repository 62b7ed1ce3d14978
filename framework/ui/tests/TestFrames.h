// A document editor for the tests: a frame with one line editor whose states follow the calls
// the framework makes, and a registry of what happened.
#pragma once

#include <QLineEdit>

#include <string>
#include <vector>

#include "framework/ui/garEdFrame.h"

// Records the New, Copy, Edit, Open, Apply and Close calls as text lines in one log and moves the
// frame's state as each call implies, so a test can compare the order of calls with what it
// expected. The public fields steer the answers: ApplyResult and CloseResult decide what Apply and
// Close return, Modified what IsModified reports. The log is a static shared by all instances and
// nothing here empties it, so entries of earlier frames stay in it.
class TTestEditFrame : public TgarEditFrame {

public:
  explicit TTestEditFrame(QWidget* Owner = nullptr) : TgarEditFrame(Owner) {
    setObjectName("TTestEditFrame");
    eName = new QLineEdit(this);
    eName->setObjectName("eName");
    eName->setGeometry(8, 8, 200, 22);
    resize(320, 160);
  }
  QLineEdit* eName;
  static std::vector<std::string>& Log() {
    static std::vector<std::string> L;
    return L;
  }
  TgarApplicationDocument* Document = nullptr;
  Variant Key;
  bool Modified = false;
  bool CloseResult = true;
  bool ApplyResult = true;
  bool Readonly = false;

  std::string GetCaption() override { return Document ? Document->Caption() : "Документ"; }
  std::string GetIdentityText() override { return eName->text().toStdString(); }
  void SetApplicationDocument(TgarApplicationDocument* D) override { Document = D; }
  TgarApplicationDocument* GetApplicationDocument() override { return Document; }
  bool CanNew() override { return true; }
  bool CanCopy() override { return true; }
  std::string GetKeyFieldNames() override { return "Id"; }
  Variant GetIdentityValue() override { return Key; }
  bool New() override {
    Log().push_back("New");
    SetState(TgarDataFrameState::dsNew);
    return true;
  }
  bool Copy(const Variant& K) override {
    Log().push_back("Copy " + VarToStr(K));
    SetState(TgarDataFrameState::dsCopy);
    return true;
  }
  bool Edit(const Variant& K, bool NoCreate) override {
    Log().push_back("Edit " + VarToStr(K) + (NoCreate ? " nocreate" : ""));
    Key = K;
    SetState(TgarDataFrameState::dsEdit);
    return true;
  }
  bool Open(const Variant& K, bool ReadOnly, bool NoCreate) override {
    // Key 7 with both flags set logs "Open 7 readonly nocreate".
    Log().push_back("Open " + VarToStr(K) + (ReadOnly ? " readonly" : "") + (NoCreate ? " nocreate" : ""));
    Key = K;
    Readonly = ReadOnly;
    SetState(TgarDataFrameState::dsBrowse);
    return true;
  }
  bool Apply() override {
    Log().push_back("Apply");
    // A refused apply is logged, but the key, the state and Modified stay as they were.
    if (!ApplyResult) return false;
    // A record without a key gets 42 here; a key set by Edit or Open is kept.
    if (VarIsEmpty(Key) || VarIsNull(Key)) Key = Variant(42);
    SetState(TgarDataFrameState::dsApplied);
    SetState(TgarDataFrameState::dsBrowse);
    Modified = false;
    return true;
  }
  bool Close() override {
    Log().push_back("Close");
    return CloseResult;
  }
  bool IsModified() override { return Modified; }
  void Delete() {
    SetState(TgarDataFrameState::dsDelete);
    // The key is still readable during dsDelete and is empty by dsDeleted.
    Key = Variant();
    SetState(TgarDataFrameState::dsDeleted);
  }
};
