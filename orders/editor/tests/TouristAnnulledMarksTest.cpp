// The editor's marks of tourists all of whose orders are annulled: worked out from the book's
// order lines when the book opens and when the common page shows, drawn greyed with their hint,
// and no change of the book.
#include <QApplication>
#include <gtest/gtest.h>

#include <algorithm>

#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulFormRender.h"
#include "orders/editor/vkoOrderBookEditFrm.h"
#include "orders/editor/vkoOrderBookEditorBook.h"
#include "orders/model/vkoOrderBookTouristMarks.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "testkit/EmployeeTestKit.h"
#include "testkit/OrderBookServerTest.h"
#include "testkit/vkcSaveCheckAnswers.h"

namespace {

struct TouristAnnulledMarks : ::testing::Test {
  TAdministratorEmployee Employee;
  TStandInServer Server{"tourist_marks"};
  std::unique_ptr<TvkoOrderBookEditFrame> Editor;
  std::vector<std::string> Messages;
  void SetUp() override {
    OrderBookConnectHook() = [P = Server.Providers](TvkoOrderBookFrameTree& Book) { Book.SetAppServer(P); };
    Editor = std::make_unique<TvkoOrderBookEditFrame>();
    Editor->resize(1200, 760);
    SetModalFormTestHook([this](TpulForm& F) { AnswerModalFormsOfSave(F, Messages); });
  }
  void TearDown() override {
    Editor.reset();
    OrderBookConnectHook() = nullptr;
    SetModalFormTestHook([](TpulForm& F) { ADD_FAILURE() << "unanswered modal form: " << F.objectName().toStdString(); });
  }
  TpulCustomClientDataSet* Tourists() {
    return dynamic_cast<TpulCustomClientDataSet*>(Editor->Book().GetTouristDataFrame()->GetDataSet());
  }
  TgarGridDBTableView& Grid() { return *Editor->gTourists->Levels().front()->View(); }
  // The tourists' marks as the grid's records hold them: Id -> annulled.
  std::vector<std::pair<Variant, bool>> Marks() {
    std::vector<std::pair<Variant, bool>> Out;
    TgarGridDBDataController* Ctl = Grid().DataController();
    TField* Id = Tourists()->FieldByName("Id");
    TField* Avoided = Tourists()->FieldByName("IsAvoided");
    for (int R = 0; R < Ctl->RecordCount(); ++R) Out.emplace_back(Ctl->GetFieldValue(R, Id), VarToBoolOrFalse(Ctl->GetFieldValue(R, Avoided)));
    return Out;
  }
};

}  // namespace

TEST_F(TouristAnnulledMarks, ATouristNoOrderHoldsIsMarkedAndDrawnAnnulled) {
  ASSERT_TRUE(Editor->Edit(Variant(1), false));
  Editor->show();
  Editor->NavigateTo(Editor->aNavCommon);
  const int32_t ChangesBefore = Tourists()->ChangeCount();
  // At the set-up: the tourists the book's orders hold are not marked, the others are.
  const std::vector<Variant> Held = CollectHeldTouristIds(*Editor->Book().BookFrame().GetDataSet());
  ASSERT_FALSE(Held.empty());
  auto IsHeld = [&](const Variant& Id) {
    return std::any_of(Held.begin(), Held.end(), [&](const Variant& X) { return VarSameValues(X, Id); });
  };
  const auto Before = Marks();
  ASSERT_FALSE(Before.empty());
  for (const auto& [Id, Avoided] : Before) EXPECT_EQ(Avoided, !IsHeld(Id)) << VarToStr(Id);

  // A tourist added to the book belongs to no order: once the marks are worked out again, he is
  // drawn annulled and his name says why; the others keep their look.
  TpulCustomDataFrame* Frame = Editor->Book().GetTouristDataFrame();
  ASSERT_TRUE(Frame->New());
  const Variant NewId = Tourists()->FieldByName("Id")->Value();
  ASSERT_FALSE(VarIsEmptyValue(NewId));
  Variant Name;
  SetMLText(Name, LanguageCodeToId("RUS"), u"Новикова Ольга");
  Tourists()->FieldByName("FullName_multilanguage")->SetValue(Name);
  Editor->RecomputeTouristAnnulledMarks();  // applies the pending row first
  EXPECT_EQ(Frame->State(), TpulDataFrameState::dsBrowse);
  TgarGridDBDataController* Ctl = Grid().DataController();
  TgarGridColumn* NameColumn = Ctl->ColumnByFieldName("FullName_multilanguage");
  ASSERT_NE(NameColumn, nullptr);
  int Added = -1, Kept = -1;
  for (int R = 0; R < Ctl->RecordCount(); ++R) {
    if (VarSameValues(Ctl->GetFieldValue(R, Tourists()->FieldByName("Id")), NewId)) Added = R;
    else if (Kept < 0 && IsHeld(Ctl->GetFieldValue(R, Tourists()->FieldByName("Id")))) Kept = R;
  }
  ASSERT_GE(Added, 0);
  ASSERT_GE(Kept, 0);
  EXPECT_TRUE(VarToBoolOrFalse(Ctl->GetFieldValue(Added, Tourists()->FieldByName("IsAvoided"))));
  EXPECT_NE(NameColumn->OnGetContentStyle(Ctl, Added, NameColumn), nullptr);
  EXPECT_EQ(NameColumn->OnGetHint(Ctl, Added), "Все заказы туриста аннулированы");
  EXPECT_EQ(NameColumn->OnGetContentStyle(Ctl, Kept, NameColumn), nullptr);
  EXPECT_EQ(NameColumn->OnGetHint(Ctl, Kept), "");
  // The marks themselves changed nothing of the book: only the added row is a change.
  EXPECT_EQ(Tourists()->ChangeCount(), ChangesBefore + 1);
  Tourists()->First();  // the added row is not the current one: its grey shows
  RenderWidgetToPng(Editor.get(), "TouristAnnulledMarks");
}
