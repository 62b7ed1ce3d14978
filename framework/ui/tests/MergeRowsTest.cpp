// The merge-rows dialog base: OK stays off without a merge routine, a merge tells every open list,
// and a view's dialog class must be one.
#include <gtest/gtest.h>

#include <QApplication>

#include "framework/garAutoRefresh.h"
#include "framework/ui/garForms.h"
#include "framework/ui/garMergeRowsDlg.h"
#include "runtime/pulClassRegistry.h"

namespace {

// Runs a view's merge from the dialog to the lists that listen for changes. The view names its
// dialog class as a string, the dialog supplies a destination key, the keys to merge and a refresh
// tag, and OK passes them to a process-wide merge routine. Afterwards the registered refresh
// handlers hear of the keys one by one. The routine and the handler capture locals of the test, so
// both are removed before it ends.
class TBankMerge : public TgarMergeRowsDialog {
public:
  explicit TBankMerge(QWidget* Owner = nullptr) : TgarMergeRowsDialog(Owner) {}
  std::vector<Variant> Keys;
  Variant Dest;
  // Fixed data: rows 2 and 3 are merged into row 1. Setup later stores such keys for the getters
  // to return.
  bool PrepareMerge(QObject*, Variant& DestKey, std::vector<Variant>& K) override {
    DestKey = Variant(1);
    K = {Variant(2), Variant(3)};
    return true;
  }
  void GetKeyFieldNames(QObject*, std::string& Names) override { Names = "Id"; }
  void GetRefreshTag(QObject*, std::string& Tag) override { Tag = "vkc_Bank"; }
  QObject* GetSource() override { return nullptr; }
  void GetDestKey(Variant& Key) override { Key = Dest; }
  Variant GetMergeResult() override { return Variant(); }
  void GetMergeKeys(std::vector<Variant>& K) override { K = Keys; }
  void Setup(QObject*, const Variant& DestKey, const std::vector<Variant>& K) override {
    Dest = DestKey;
    Keys = K;
  }
};

class TBanks : public TgarCustomExecutiveFrame {
public:
  std::string DialogClass = "TBankMerge";
  QObject Source;
  std::string GetMergeRowsDialogClass() override { return DialogClass; }
  QObject* GetMergeRowsSource() override { return &Source; }
};

}  // namespace

TEST(MergeRows, AMergeRunsTheRoutineAndTellsTheLists) {
  RegisterClass<TBankMerge, QWidget, QWidget>("TBankMerge");
  std::vector<std::string> Heard;
  // Only its address matters: it identifies the handler when it is registered and unregistered.
  int Listener = 0;
  RegisterAutoRefreshHandler(&Listener, [&](const void*, const std::string& Tag, Variant& K, TgarAutoRefreshKind Kind) {
    Heard.push_back(Tag + " " + VarToStr(K) + " " + std::to_string(Kind));
  });
  TBanks View;
  // Without a merge routine OK stays off.
  SetModalFormTestHook([](TpulForm& F) {
    // A cast to a reference throws if the form shown is of another class.
    auto& D = dynamic_cast<TBankMerge&>(F);
    D.aDialog->Update();
    EXPECT_FALSE(D.bOK->isEnabled());
    D.bCancel->click();
  });
  // Cancel makes the whole merge report false.
  EXPECT_FALSE(View.MergeRows());
  std::string Merged;
  MergeRowsRoutine() = [&](const std::string& Tag, const Variant& Dest, const Variant& Keys) {
    // The key array starts at 0, so the high bound 1 plus one gives the count 2.
    Merged = Tag + " " + VarToStr(Dest) + " " + std::to_string(VarArrayHighBound(Keys, 1) + 1);
  };
  SetModalFormTestHook([](TpulForm& F) {
    auto& D = dynamic_cast<TBankMerge&>(F);
    D.aDialog->Update();
    EXPECT_TRUE(D.bOK->isEnabled());
    D.bOK->click();
  });
  EXPECT_TRUE(View.MergeRows());
  EXPECT_EQ(Merged, "vkc_Bank 1 2");
  // The merged rows 2 and 3 are reported first with kind 2, and the destination 1 follows with
  // kind 0.
  EXPECT_EQ(Heard, (std::vector<std::string>{"vkc_Bank 2 2", "vkc_Bank 3 2", "vkc_Bank 1 0"}));
  // The name is registered below as a plain widget, so the refusal is about its type and not about
  // a missing class.
  View.DialogClass = "TNotAMerge";
  RegisterClass<QWidget, QWidget, QWidget>("TNotAMerge");
  try {
    View.MergeRows();
    ADD_FAILURE();
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Класс формы слияния записей (MergeRowsDialog) TNotAMerge не является наследником класса "
                           "TgarMergeRowsDialog");
  }
  MergeRowsRoutine() = nullptr;
  UnregisterAutoRefreshHandler(&Listener);
  UnregisterClassFactory("TBankMerge");
  UnregisterClassFactory("TNotAMerge");
  SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered: " << F.objectName().toStdString(); });
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
