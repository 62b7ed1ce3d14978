#include <QApplication>
#include <gtest/gtest.h>

#include "bifDesktopForm.h"
#include "bifExecEditFrame.h"
#include "garAppFramework.h"
#include "garWinAppFramework.h"
#include "pulDialogs.h"
#include "pulForms.h"

namespace {

class TPageEditFrame : public TgarEditFrame {
public:
  explicit TPageEditFrame(QWidget* Owner) : TgarEditFrame(Owner) { resize(300, 200); }
  static inline std::vector<std::string> Log;
  static inline bool Modified = false, CloseRaises = false, ApplyResult = true;
  std::string GetCaption() override { return "Заявка"; }
  std::string GetIdentityText() override { return "№ 7"; }
  void SetApplicationDocument(TgarApplicationDocument*) override {}
  TgarApplicationDocument* GetApplicationDocument() override { return nullptr; }
  std::string GetKeyFieldNames() override { return "Id"; }
  Variant GetIdentityValue() override { return Variant(7); }
  bool New() override {
    Log.push_back("New");
    SetState(TgarDataFrameState::dsNew);
    return true;
  }
  bool Copy(const Variant&) override { return true; }
  bool Edit(const Variant&, bool) override {
    Log.push_back("Edit");
    SetState(TgarDataFrameState::dsEdit);
    return true;
  }
  bool Open(const Variant&, bool, bool) override {
    Log.push_back("Open");
    SetState(TgarDataFrameState::dsBrowse);
    return true;
  }
  bool IsModified() override { return Modified; }
  bool Apply() override {
    Log.push_back("Apply");
    return ApplyResult;
  }
  bool Close() override {
    Log.push_back("Close");
    if (CloseRaises) throw Exception("нет связи");
    return true;
  }
};

struct TPages : ::testing::Test {
  TgarWinApplicationFramework Fw;
  TbifDesktopForm* Form = nullptr;
  void SetUp() override {
    RegisterEditFrameClass<TPageEditFrame>("TPageEditFrame");
    TPageEditFrame::Log.clear();
    TPageEditFrame::Modified = TPageEditFrame::CloseRaises = false;
    TPageEditFrame::ApplyResult = true;
    SetApplicationFrameworkAccessor([this] { return &Fw; });
    WelcomeViewClassName().clear();
    Form = CreateDesktop(nullptr, nullptr);
  }
  void TearDown() override {
    SetModalFormTestHook(nullptr);
    delete Form;
    SetApplicationFrameworkAccessor(nullptr);
    WelcomeViewClassName() = "TbifWelcomeViewFrame";
  }
  TbifExecutiveEditFrame* Open(bool AsEdit) {
    IbifExecutiveFrame* Page = nullptr;
    EXPECT_TRUE(EditDocumentInDesktopEx(Form, "TPageEditFrame", Variant(7), nullptr, nullptr, AsEdit, false, false,
                                        false, false, nullptr, nullptr, Page));
    return dynamic_cast<TbifExecutiveEditFrame*>(Page);
  }
};

}  // namespace

TEST_F(TPages, AnEditedDocumentIsAPageWithApplyAndCaption) {
  TbifExecutiveEditFrame* Page = Open(true);
  ASSERT_NE(Page, nullptr);
  EXPECT_EQ(Form->GetCurrentFrame(), Page);
  EXPECT_TRUE(Page->IsEditing());
  EXPECT_EQ(Page->GetSystemButtons(), 15);
  EXPECT_EQ(Page->GetToolbarFlags(), 151);
  EXPECT_EQ(Page->GetCaption(), "Заявка - № 7 [изменение]");
  Form->aApply->Update();
  EXPECT_TRUE(Form->aApply->isEnabled());
  EXPECT_EQ(Form->FindDocumentGroup(Page->EditFrame()), Form->bifNavBarFrame->nbgActiveMenu);
  Form->aApply->Execute();
  EXPECT_EQ(TPageEditFrame::Log, (std::vector<std::string>{"Edit", "Apply", "Close"}));
  EXPECT_EQ(Form->Storage()->Count(), 0);
}

TEST_F(TPages, NoToTheSaveQuestionClosesEvenWhenCloseFails) {
  TbifExecutiveEditFrame* Page = Open(true);
  TPageEditFrame::Modified = true;
  TPageEditFrame::CloseRaises = true;
  int Questions = 0;
  SetModalFormTestHook([&](TpulForm& F) {
    ++Questions;
    if (Questions == 1) {
      EXPECT_NE(F.findChild<QAbstractButton*>("No"), nullptr);
      F.findChild<QAbstractButton*>("No")->click();
    }  // the second form is the shown close error: closed
  });
  EXPECT_TRUE(Form->CloseFrame(Page));
  EXPECT_EQ(Questions, 2);
  EXPECT_EQ(Form->Storage()->Count(), 0);
}

TEST_F(TPages, CancelKeepsThePageAndDiscardingAsksNothing) {
  TbifExecutiveEditFrame* Page = Open(true);
  TPageEditFrame::Modified = true;
  SetModalFormTestHook([&](TpulForm& F) { F.findChild<QAbstractButton*>("Cancel")->click(); });
  EXPECT_FALSE(Form->CloseFrame(Page));
  EXPECT_EQ(Form->Storage()->Count(), 1);
  SetModalFormTestHook([&](TpulForm& F) { ADD_FAILURE() << F.objectName().toStdString(); });
  Page->CloseDiscarding();
  EXPECT_EQ(Form->Storage()->Count(), 0);
}

TEST_F(TPages, ImpossibleModesFailBeforeAnyPage) {
  IbifExecutiveFrame* Page = nullptr;
  EXPECT_ANY_THROW(OpenDocumentInDesktop(Form, "TPageEditFrame", Variant(), nullptr, nullptr, false, true, false, true,
                                         false, nullptr, nullptr, Page));
  EXPECT_EQ(Page, nullptr);
  EXPECT_EQ(Form->Storage()->Count(), 0);
}
