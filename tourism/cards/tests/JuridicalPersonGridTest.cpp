// The juridical person column of the partner card against the stand-in on loopback: its button
// opens the cell's juridical person, or for an empty cell the search, whose "new one" opens an
// empty card; what that card saves or deletes comes back to the partner's rows.
#include <QApplication>
#include <QRadioButton>

#include <set>

#include "connection/ui/tests/DialogAnswers.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/pulFormRender.h"
#include "framework/garDataFrame.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"
#include "testkit/TestServer.h"
#include "testkit/pulGridTyping.h"
#include "tourism/boxes/tests/TourismClient.h"
#include "tourism/cards/vkcCardFrames.h"
#include "tourism/cards/vkcJuridicalPersonEditFrm.h"
#include "tourism/cards/vkcJuridicalPersonGridEdit.h"
#include "tourism/cards/vkcPartnerEditFrm.h"
#include "tourism/cards/vkcSearchReferenceDlg.h"
#include "framework/desktop/garDBExctvFrame.h"

namespace {

class TJuridicalPersonGrid : public TTourismSessionSuite {
protected:
  static void SetUpTestSuite() {
    TTourismSessionSuite::SetUpTestSuite();
    DesktopConnectionBrokerHook() = [] { return &Session->Client->Session().GetConnection(); };
    RegisterVkcCardFrames();
  }
  static void TearDownTestSuite() {
    UnregisterVkcCardFrames();
    DesktopConnectionBrokerHook() = nullptr;
    TTourismSessionSuite::TearDownTestSuite();
  }
};

void TypeValue(TgarCustomEdit* E, const Variant& V) { E->SetEditValueAsTyped(V, true); }

// The open juridical person card whose record has been read (nullptr when none).
TvkcJuridicalPersonEditFrame* OpenCard() {
  for (QWidget* W : QApplication::topLevelWidgets())
    if (W->isVisible())
      if (auto* C = W->findChild<TvkcJuridicalPersonEditFrame*>(); C && C->DataSet()->Active()) return C;
  return nullptr;
}

TvkcJuridicalPersonEditFrame* WaitForCard() {
  TvkcJuridicalPersonEditFrame* Card = nullptr;
  WaitUntil([&] { return (Card = OpenCard()) != nullptr; });
  return Card;
}

// No card is left open by a test that failed halfway.
struct TCloseCards {
  ~TCloseCards() {
    for (QWidget* W : QApplication::topLevelWidgets())
      if (auto* C = W->findChild<TvkcJuridicalPersonEditFrame*>()) {
        if (C->DataFrame()->IsEditing()) C->DataFrame()->Cancel();
        W->close();
      }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

// The card's window is gone (closed and freed).
bool NoCardOpen() {
  return WaitUntil([] {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return OpenCard() == nullptr;
  });
}

std::set<int> LinkedPersons(TvkcPartnerEditFrame& F) {
  std::set<int> Ids;
  TDataSet* Links = F.dfVkc_partnerjuridicalperson->GetDataSet();
  for (Links->First(); !Links->Eof(); Links->Next()) Ids.insert(VarToIntDef(Links->FieldByName("JuridicalPersonId")->Value(), 0));
  return Ids;
}

// The cell editor of the record's juridical person (the cell starts editing).
TgarCustomEdit* EditCell(TvkcPartnerEditFrame& F, int Record) {
  TgarGridDBTableView& View = *F.gvJuridicalPersons;
  TgarGridColumn* Person = View.DataController()->ColumnByName("gcJurPerson");
  if (!Person) return nullptr;
  const QModelIndex Cell = GridCell(View, Record, Person);
  View.setCurrentIndex(Cell);
  static_cast<QAbstractItemView&>(View).edit(Cell);
  QApplication::processEvents();
  return dynamic_cast<TgarCustomEdit*>(View.CellEditor());
}

TDialogAnswer NewJuridicalPerson() {
  return {"vkcSearchJuridicalPersonDialog", {}, {}, "bOK", [](TpulForm& Form) {
            auto* D = dynamic_cast<TvkcSearchReferenceDialog*>(&Form);
            ASSERT_NE(D, nullptr);
            EXPECT_FALSE(D->rbNew->isHidden()) << "the search offers a new one";
            D->rbNew->setChecked(true);
          }};
}

}  // namespace

// An empty cell: the search's "new one" opens an empty card of an external juridical person (its
// type fixed); saved, its key is the cell's. Deleted in its card, the row goes and the card closes.
TEST_F(TJuridicalPersonGrid, AnEmptyCellMakesANewJuridicalPersonWhoseKeyTheCellTakesAndWhoseDeletionTakesTheRow) {
  TDialogScript Script;
  TCloseCards Leftovers;
  TvkcPartnerEditFrame F;
  ASSERT_TRUE(F.Edit(Variant(201), false));
  F.resize(900, 560);
  F.show();
  QApplication::processEvents();
  const std::set<int> Before = LinkedPersons(F);
  ASSERT_TRUE(F.dfVkc_partnerjuridicalperson->New());
  QApplication::processEvents();
  TgarCustomEdit* Cell = EditCell(F, F.gvJuridicalPersons->DataController()->CurrentRecordIndex());
  ASSERT_NE(Cell, nullptr);
  ASSERT_GE(Cell->Properties()->Buttons().size(), 2u) << "the drop-down and the card's button";
  EXPECT_EQ(Cell->Properties()->Buttons()[1].Hint, "Открыть");
  EXPECT_FALSE(RenderWidgetToPng(&F, "PartnerGridJuridicalPersonCell").empty());
  Script.Answers = {NewJuridicalPerson()};
  Cell->ClickButton(1);
  EXPECT_TRUE(Script.Answers.empty());
  TvkcJuridicalPersonEditFrame* Card = WaitForCard();
  ASSERT_NE(Card, nullptr);
  EXPECT_EQ(Card->DataFrame()->State(), TpulDataFrameState::dsNew);
  EXPECT_FALSE(VarToBoolOrFalse(Card->DataSet()->FieldByName("Internal")->Value())) << "a partner's is external";
  EXPECT_TRUE(Card->eInternal->Properties()->ReadOnly()) << "and stays so";
  EXPECT_EQ(Card->OwnerType(), 3) << "bound to the partner";
  ASSERT_EQ(F.JuridicalPersonFrames().size(), 1u);
  TypeValue(Card->eShortname, Variant("Бриз-Сервис"));
  TypeValue(Card->eName, Variant("ООО «Бриз-Сервис»"));
  TypeValue(Card->eTin, Variant("2311900017"));
  TypeValue(Card->eKpp, Variant("231701001"));
  Card->window()->resize(900, 600);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Card->window(), "PartnerGridNewJuridicalPersonCard").empty());
  const int Listed = FindVkcLookup("cdsJuridicalPersonLookup")->RecordCount();
  // Renamed behind the lookup's back: a list read again whole would show the new name.
  const std::string Unheard = LookupName("cdsJuridicalPersonLookup", 227);
  ASSERT_FALSE(Unheard.empty());
  auto Rename = [](const char* Name) {
    Session->Server->Server->Database().Execute("UPDATE vkc_juridicalperson SET Name = :n WHERE Id = 227", {{"n", Variant(Name)}});
  };
  Rename("ООО «Питание плюс» (переименовано)");
  ASSERT_TRUE(Card->DataFrame()->Apply());
  Rename(Unheard.c_str());
  const int NewId = Card->DataSet()->FieldByName("Id")->AsInteger();
  ASSERT_GT(NewId, 0);
  EXPECT_EQ(VarToStr(Card->DataSet()->FieldByName("ShortName")->Value()), "Бриз-Сервис") << "the record as the server keeps it";
  QApplication::processEvents();
  // The key is the new row's, posted at once, shown by the name the lookup has once it hears of
  // the new record.
  EXPECT_FALSE(F.dfVkc_partnerjuridicalperson->IsEditing());
  std::set<int> After = Before;
  After.insert(NewId);
  EXPECT_EQ(LinkedPersons(F), After);
  EXPECT_TRUE(WaitUntil([&] { return LookupName("cdsJuridicalPersonLookup", NewId) == "ООО «Бриз-Сервис»"; }, 10000));
  EXPECT_EQ(FindVkcLookup("cdsJuridicalPersonLookup")->RecordCount(), Listed + 1) << "the list takes the new one once";
  EXPECT_EQ(LookupName("cdsJuridicalPersonLookup", 227), Unheard) << "by its key: the list is not read again whole";
  F.activateWindow();
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(&F, "PartnerGridNewJuridicalPersonInTheRow").empty());
  // Deleted in its still open card: the row goes and the card closes.
  ASSERT_TRUE(Card->DataFrame()->Delete());
  EXPECT_EQ(LinkedPersons(F), Before);
  EXPECT_TRUE(NoCardOpen());
  EXPECT_TRUE(F.JuridicalPersonFrames().empty());
  EXPECT_TRUE(F.DataFrame()->IsEditing()) << "the partner itself is still being edited";
  F.DataFrame()->Cancel();
}

// A filled cell opens its juridical person's card; saved there, the row is left as the list holds
// it, not edited. A card closed unsaved changes nothing.
TEST_F(TJuridicalPersonGrid, AFilledCellOpensItsJuridicalPersonWhoseSaveLeavesTheRowUnedited) {
  TDialogScript Script;
  TCloseCards Leftovers;
  TvkcPartnerEditFrame F;
  ASSERT_TRUE(F.Edit(Variant(202), false));
  F.show();
  QApplication::processEvents();
  TgarCustomEdit* Cell = EditCell(F, 0);
  ASSERT_NE(Cell, nullptr);
  ASSERT_EQ(VarToIntDef(Cell->EditValue(), 0), 202);
  Cell->ClickButton(1);
  EXPECT_TRUE(Script.Seen.empty()) << "no search for a filled cell";
  TvkcJuridicalPersonEditFrame* Card = WaitForCard();
  ASSERT_NE(Card, nullptr);
  EXPECT_EQ(Card->DataSet()->FieldByName("Id")->AsInteger(), 202);
  ASSERT_TRUE(Card->DataFrame()->Edit());
  TypeValue(Card->eName, Variant("ООО «Волна-Отель»"));
  ASSERT_TRUE(Card->DataFrame()->Apply()) << "the card's own save goes through";
  QApplication::processEvents();
  EXPECT_FALSE(F.gvJuridicalPersons->DataController()->IsEditing()) << "the row's edit is cancelled";
  EXPECT_EQ(LinkedPersons(F), (std::set<int>{202}));
  EXPECT_TRUE(WaitUntil([] { return LookupName("cdsJuridicalPersonLookup", 202) == "ООО «Волна-Отель»"; }, 10000))
      << "the list shows the name saved: " << LookupName("cdsJuridicalPersonLookup", 202);
  // Unsaved: closing the card asks, "no" drops it, and the partner's rows are as they were.
  ASSERT_TRUE(Card->DataFrame()->Edit());
  TypeValue(Card->eName, Variant("ООО «Волна»"));
  Script.Answers = {{"MessageForm", {}, {}, "No", nullptr}};
  Card->window()->close();
  EXPECT_TRUE(NoCardOpen());
  EXPECT_EQ(LinkedPersons(F), (std::set<int>{202}));
  EXPECT_FALSE(F.gvJuridicalPersons->DataController()->IsEditing());
  // The name goes back for the other tests.
  {
    TvkcJuridicalPersonEditFrame Back;
    ASSERT_TRUE(Back.Edit(Variant(202), false));
    TypeValue(Back.eName, Variant("ООО «Волна»"));
    ASSERT_TRUE(Back.DataFrame()->Apply());
  }
  F.DataFrame()->Cancel();
}

// The grid helpers by themselves: an existing juridical person's save cancels the row's edit and
// stops silently; a new one's does nothing; a deletion takes the row and stops silently.
TEST_F(TJuridicalPersonGrid, TheGridHelpersCancelTheRowOrTakeItAndStopSilently) {
  TvkcPartnerEditFrame F;
  ASSERT_TRUE(F.Edit(Variant(203), false));
  F.show();
  QApplication::processEvents();
  TgarGridDBDataController* C = F.gvJuridicalPersons->DataController();
  EXPECT_NO_THROW(CancelJuridicalPersonGridEdit(F.gvJuridicalPersons, true, Variant(203)));
  ASSERT_TRUE(F.dfVkc_partnerjuridicalperson->New());
  F.dfVkc_partnerjuridicalperson->GetDataSet()->FieldByName("JuridicalPersonId")->SetValue(Variant(201));
  ASSERT_TRUE(C->IsEditing());
  EXPECT_THROW(CancelJuridicalPersonGridEdit(F.gvJuridicalPersons, false, Variant(201)), EAbort);
  EXPECT_FALSE(C->IsEditing());
  EXPECT_EQ(LinkedPersons(F), (std::set<int>{203}));
  ASSERT_TRUE(F.dfVkc_partnerjuridicalperson->New());
  F.dfVkc_partnerjuridicalperson->GetDataSet()->FieldByName("JuridicalPersonId")->SetValue(Variant(201));
  ASSERT_TRUE(F.dfVkc_partnerjuridicalperson->Apply());
  EXPECT_EQ(LinkedPersons(F), (std::set<int>{201, 203}));
  EXPECT_THROW(RemoveJuridicalPersonGridRow(nullptr, F.dgJuridicalPersons->Levels()[0], Variant(201)), EAbort);
  EXPECT_EQ(LinkedPersons(F), (std::set<int>{203}));
  EXPECT_EQ(C->RecordCount(), 1);
  // A key the rows do not hold takes none.
  EXPECT_THROW(RemoveJuridicalPersonGridRow(nullptr, F.dgJuridicalPersons->Levels()[0], Variant(999)), EAbort);
  EXPECT_EQ(LinkedPersons(F), (std::set<int>{203}));
  F.DataFrame()->Cancel();
}

// A partner with two juridical persons lists both; a new row's cell refuses the operator's own
// juridical person with the warning and keeps its value, and takes an external one.
TEST_F(TJuridicalPersonGrid, ANewRowRefusesTheOperatorsOwnJuridicalPersonAndTakesAnExternalOne) {
  TDialogScript Script;
  TCloseCards Leftovers;
  TvkcPartnerEditFrame F;
  ASSERT_TRUE(F.Edit(Variant(206), false));
  F.resize(900, 560);
  F.show();
  QApplication::processEvents();
  EXPECT_EQ(LinkedPersons(F), (std::set<int>{206, 237}));
  ASSERT_TRUE(F.dfVkc_partnerjuridicalperson->New());
  QApplication::processEvents();
  TgarCustomEdit* Cell = EditCell(F, F.gvJuridicalPersons->DataController()->CurrentRecordIndex());
  ASSERT_NE(Cell, nullptr);
  Script.Answers = {{"MessageForm", {}, {}, "OK", nullptr}};
  TypeValue(Cell, Variant(1));
  QApplication::processEvents();
  ASSERT_EQ(Script.Seen.size(), 1u);
  EXPECT_NE(Script.Seen[0].find("Юридическое лицо данного типа не может быть выбрано"), std::string::npos) << Script.Seen[0];
  TDataSet* Links = F.dfVkc_partnerjuridicalperson->GetDataSet();
  EXPECT_TRUE(Links->FieldByName("JuridicalPersonId")->IsNull()) << "the operator's own «Вояж» is not taken";
  Cell = dynamic_cast<TgarCustomEdit*>(F.gvJuridicalPersons->CellEditor());
  ASSERT_NE(Cell, nullptr);
  EXPECT_TRUE(VarIsEmptyValue(Cell->EditValue())) << "the cell is back to the row's value";
  TypeValue(Cell, Variant(204));
  QApplication::processEvents();
  EXPECT_FALSE(F.dfVkc_partnerjuridicalperson->IsEditing()) << "the row is posted";
  EXPECT_EQ(LinkedPersons(F), (std::set<int>{204, 206, 237}));
  EXPECT_EQ(Script.Seen.size(), 1u) << "nothing more is asked";
  EXPECT_FALSE(RenderWidgetToPng(&F, "PartnerGridTwoJuridicalPersonsAndANewRow").empty());
  F.DataFrame()->Cancel();
}

// The search finds a juridical person by its TIN: it is the empty cell's, and no card opens.
TEST_F(TJuridicalPersonGrid, TheSearchFindsAJuridicalPersonForTheEmptyCellWithoutOpeningACard) {
  TDialogScript Script;
  TCloseCards Leftovers;
  TvkcPartnerEditFrame F;
  ASSERT_TRUE(F.Edit(Variant(207), false));
  F.show();
  QApplication::processEvents();
  ASSERT_TRUE(F.dfVkc_partnerjuridicalperson->New());
  QApplication::processEvents();
  TgarCustomEdit* Cell = EditCell(F, F.gvJuridicalPersons->DataController()->CurrentRecordIndex());
  ASSERT_NE(Cell, nullptr);
  Script.Answers = {{"vkcSearchJuridicalPersonDialog", {}, {}, "bOK", [](TpulForm& Form) {
                       auto* D = dynamic_cast<TvkcSearchReferenceDialog*>(&Form);
                       ASSERT_NE(D, nullptr);
                       EXPECT_TRUE(D->rbSearch->isChecked());
                       D->eValue->SetEditValueAsTyped(Variant(208), true);
                     }}};
  Cell->ClickButton(1);
  EXPECT_TRUE(Script.Answers.empty());
  QApplication::processEvents();
  EXPECT_EQ(OpenCard(), nullptr);
  EXPECT_TRUE(F.JuridicalPersonFrames().empty());
  EXPECT_FALSE(F.dfVkc_partnerjuridicalperson->IsEditing()) << "the row is posted";
  EXPECT_EQ(LinkedPersons(F), (std::set<int>{207, 208}));
  F.DataFrame()->Cancel();
}

// The partner card goes while the juridical person card made from it stays open: that card still
// saves its record, and nothing reaches the partner's rows any more.
TEST_F(TJuridicalPersonGrid, ACardMadeFromThePartnerSavesAfterThePartnerHasGone) {
  TDialogScript Script;
  TCloseCards Leftovers;
  TvkcJuridicalPersonEditFrame* Card = nullptr;
  {
    TvkcPartnerEditFrame F;
    ASSERT_TRUE(F.Edit(Variant(209), false));
    F.show();
    QApplication::processEvents();
    ASSERT_TRUE(F.dfVkc_partnerjuridicalperson->New());
    QApplication::processEvents();
    TgarCustomEdit* Cell = EditCell(F, F.gvJuridicalPersons->DataController()->CurrentRecordIndex());
    ASSERT_NE(Cell, nullptr);
    Script.Answers = {NewJuridicalPerson()};
    Cell->ClickButton(1);
    Card = WaitForCard();
    ASSERT_NE(Card, nullptr);
    F.DataFrame()->Cancel();
  }
  QApplication::processEvents();
  EXPECT_EQ(Card->OwnerType(), 0) << "let go by the partner";
  TypeValue(Card->eShortname, Variant("Кипарис-2"));
  TypeValue(Card->eName, Variant("ООО «Кипарис-2»"));
  TypeValue(Card->eTin, Variant("2311900031"));
  ASSERT_TRUE(Card->DataFrame()->Apply());
  EXPECT_GT(Card->DataSet()->FieldByName("Id")->AsInteger(), 0);
}

// A new partner closing while its juridical person cell is being edited: the cell's editing ends
// with the card, whatever the editor held is dropped, and the closed rows have no editor left.
TEST_F(TJuridicalPersonGrid, ANewPartnerClosingEndsTheJuridicalPersonCellsEditing) {
  TCloseCards Leftovers;
  TvkcPartnerEditFrame F;
  ASSERT_TRUE(F.New());
  F.resize(900, 560);
  F.show();
  QApplication::processEvents();
  ASSERT_TRUE(F.dfVkc_partnerjuridicalperson->New());
  QApplication::processEvents();
  TgarCustomEdit* Cell = EditCell(F, F.gvJuridicalPersons->DataController()->CurrentRecordIndex());
  ASSERT_NE(Cell, nullptr);
  ASSERT_TRUE(Cell->isVisible());
  EXPECT_FALSE(RenderWidgetToPng(&F, "PartnerNewJuridicalPersonCellEditing").empty());
  QPointer<QWidget> Editor(F.gvJuridicalPersons->CellEditor());
  // The link rows are dropped with the card: by then no editor may hold one of them.
  bool EditingAtCancel = true, Cancelled = false;
  F.dfVkc_partnerjuridicalperson->OnCancel = [&](TpulCustomDataFrame*, TDataSet*) {
    Cancelled = true;
    EditingAtCancel = Editor && Editor->isVisible();
  };
  ASSERT_TRUE(F.DataFrame()->Close());
  EXPECT_TRUE(Cancelled);
  EXPECT_FALSE(EditingAtCancel) << "the cell's editing ends before the rows go";
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  EXPECT_TRUE(!Editor || !Editor->isVisible()) << "the cell's editor is gone with the new card";
  EXPECT_EQ(F.DataFrame()->State(), TpulDataFrameState::dsInactive);
}
