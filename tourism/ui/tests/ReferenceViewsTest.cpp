// The tourism reference books against the stand-in: the lookup items show every record's name and
// drop down only usable ones, the reference views show names through them, grey the rows and
// names of records no longer in use and mark records owned by an outside system.
#include <QColor>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <algorithm>
#include <mutex>
#include <filesystem>

#include "testkit/SessionTestKit.h"
#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "session/garClientApplication.h"
#include "appserver/AppServerCore.h"
#include "tourism/common/vkcCommonLookups.h"
#include "appserver/AppServerDatabase.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garExtCtrls.h"
#include "runtime/pulClassRegistry.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLookupStyles.h"
#include "controls/pulFormRender.h"
#include "runtime/pulMultiLanguage.h"
#include "controls/garFrameInterfaces.h"
#include "framework/garLanguageManager.h"
#include "runtime/pulVariants.h"
#include "framework/garAppFramework.h"
#include "tourism/boxes/vkcAccessChecks.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcEnvironment.h"
#include "tourism/ui/vkcGridStyles.h"
#include "tourism/ui/vkcHyperLinks.h"
#include "tourism/ui/vkcLookupItems.h"
#include "tourism/ui/vkcReferenceViews.h"
#include "tourism/common/vkcStartup.h"
#include "tourism/reference/vkcCommonHints.h"
#include "tourism/ui/vkcLookupHints.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "tourism/ui/tests/ReferenceViewForm.h"
#include "tourism/ui/tests/TourismUIFixture.h"

namespace {

// Collects the keys the drop-down list offers without opening it on the screen. The keys are
// copied out between PrepareList and ReleaseList, as the list's controller is not to be used after
// the release. A key that is no number becomes -1.
std::vector<int> ListKeys(TgarCustomLookupComboBox* Box) {
  Box->PrepareList();
  TgarGridDBDataController* C = Box->ListView()->DataController();
  std::vector<int> Keys;
  for (int R = 0; R < C->RecordCount(); ++R) Keys.push_back(VarToIntDef(Box->ListKey(R), -1));
  Box->ReleaseList();
  return Keys;
}

bool Contains(const std::vector<int>& List, int Key) { return std::find(List.begin(), List.end(), Key) != List.end(); }

// The record index of the row with that key.
int RecordOf(TgarGridDBDataController* C, const char* KeyField, int Key) {
  // The result counts the controller's records, which a filter does not renumber. It is not a row
  // of the view; CellIndex translates one into the other.
  TField* F = C->DataSet()->FindField(KeyField);
  for (int R = 0; R < C->RecordCount(); ++R)
    if (VarToIntDef(C->GetFieldValue(R, F), -1) == Key) return R;
  // No record has the index -1, so callers assert that the result is at least 0 before they use
  // it.
  return -1;
}

// Finds the cell in two steps: the row whose RecordIndexRole equals the record, then the position
// of the field's column, compared by pointer. If no row shows the record or no column matches, the
// result is an invalid index, whose data is an invalid QVariant.
QModelIndex CellIndex(TgarGridDBTableView* V, int Record, const char* Field) {
  TgarGridDBDataController* C = V->DataController();
  TgarGridColumn* Column = C->ColumnByFieldName(Field);
  for (int Row = 0; Row < C->rowCount(); ++Row) {
    QModelIndex I = C->index(Row, 0);
    if (I.data(TgarGridDBDataController::RecordIndexRole).toInt() == Record) {
      for (int Col = 0; Col < C->ColumnCount(); ++Col)
        if (C->Column(Col) == Column) return C->index(Row, Col);
    }
  }
  return {};
}

}  // namespace

// A lookup has two duties that must not be mixed up: to name whatever key an old document holds,
// and to offer only records still in use. Country 3 is therefore shown as "Египет", yet its key is
// missing from the list.
TEST_F(TTourismUI, LookupItemsShowEveryRecordAndOfferOnlyUsableOnes) {
  TvkcCommonRepository R(*vkcCommonData());
  const struct {
    const char* Item;
    int Key;
    const char* Text;
    bool Offered;
  } Cases[] = {
      {"erCountryLookup", 1, "Россия", true},
      {"erCountryLookup", 3, "Египет", false},  // no longer in use
      {"erHotelCategoryLookup", 2, "Четыре звезды", true},
      {"erHotelCategoryLookup", 5, "Две звезды", false},
      {"erPartnerLookup", 46, "ООО «Глобус Трэвел» (внешняя система)", true},
      {"erPartnerLookup", 11, "ООО «Старт» (ликвидировано)", false},
      {"erTownLookup", 8, "Сочи", true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Item + std::string(" ") + std::to_string(C.Key));
    TvkcLookupComboBoxProperties* P = R.LookupProperties(C.Item);
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->GetDisplayText(Variant(C.Key)), C.Text);
    // Made without a parent, so the unique_ptr is the editor's only owner and deletes it at the
    // end of the round.
    std::unique_ptr<TgarCustomEdit> Edit(P->CreateEditor(nullptr));
    auto* Box = dynamic_cast<TgarCustomLookupComboBox*>(Edit.get());
    ASSERT_NE(Box, nullptr);
    Box->SetEditValue(Variant(C.Key));
    EXPECT_EQ(Box->EditingText(), C.Text);
    // Asked after the value was set, so even the record the editor stands on must not slip into
    // the list when it is out of use.
    EXPECT_EQ(Contains(ListKeys(Box), C.Key), C.Offered);
  }
  // No Latin letter inside the Russian words users see in the fixed lists.
  auto Latin = [](const std::string& S) {
    // Some Latin and Cyrillic letters look alike, so a mix is not seen by eye. Testing single
    // bytes is enough: in UTF-8 the bytes of a Cyrillic letter lie outside the ASCII range and
    // cannot be taken for A to Z.
    return std::any_of(S.begin(), S.end(), [](char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'); });
  };
  for (const char* Name : {"erBaseDocumentStatusCheckComboBox", "erAcceptableContractsCheckComboBox"}) {
    auto* P = dynamic_cast<TgarCheckComboBoxProperties*>(R.Item(Name)->Properties());
    ASSERT_NE(P, nullptr) << Name;
    EXPECT_EQ(P->EmptySelectionText(), "(Все)");
    for (const auto& I : P->Items()) EXPECT_FALSE(Latin(I.Description)) << I.Description;
  }
  auto* Baggage = dynamic_cast<TgarImageComboBoxProperties*>(R.Item("erWithBaggage")->Properties());
  ASSERT_NE(Baggage, nullptr);
  EXPECT_EQ(Baggage->GetDisplayText(Variant(true)), "С багажом");
  EXPECT_FALSE(Latin(Baggage->GetDisplayText(Variant(true))));
  // Quantities up to 10^11 keep their value (64-bit), beyond it the bound.
  auto* Quantity = R.Item("erQuantity")->Properties();
  std::unique_ptr<TgarCustomEdit> Edit(Quantity->CreateEditor(nullptr));
  auto* Spin = dynamic_cast<TgarSpinEdit*>(Edit.get());
  ASSERT_NE(Spin, nullptr);
  // 3000000000 is above 2147483647, the largest 32-bit integer, so it survives only if the value
  // is kept in 64 bits. 100000000005 is cut to the upper bound 100000000000, and 0 is raised to
  // the lower bound 1.
  for (const auto& [Typed, Expected] : {std::pair{"100000000000", 100000000000LL}, std::pair{"100000000005", 100000000000LL},
                                        std::pair{"3000000000", 3000000000LL}, std::pair{"0", 1LL}}) {
    Spin->InnerEdit()->setText(QString::fromUtf8(Typed));
    Spin->InnerEdit()->textEdited(Spin->InnerEdit()->text());
    // A number out of range is corrected and not refused, so the validation succeeds in the cut
    // cases too.
    ASSERT_TRUE(Spin->ValidateEdit(false));
    EXPECT_EQ(Spin->EditValue().AsInt64(), Expected) << Typed;
  }
  // The two ways to ask for an item differ on an unknown name: FindItem returns nullptr for the
  // caller to test, Item throws.
  EXPECT_EQ(R.FindItem("erNoSuchLookup"), nullptr);
  EXPECT_THROW(R.Item("erNoSuchLookup"), EpulError);
}

// The full employee list draws an employee who left (Кузнецов, 4) in grey; the others and the
// focused row keep the list's own colours.
TEST_F(TTourismUI, TheFullEmployeeListDrawsThoseWhoLeftInGrey) {
  TvkcCommonRepository R(*vkcCommonData());
  TpulForm Form;
  // The form owns the box. It is declared after the repository and so is destroyed before it,
  // which takes the box away while its item still exists.
  auto* Box = new TgarDBLookupComboBox(&Form);
  Box->SetRepositoryItem(R.FindItem("erEmployeeLookup"));
  // The list's dataset may already be open from an earlier use, so it is opened only when it is
  // not active.
  if (TDataSet* List = Box->LookupProperties()->ListDataSet(); List && !List->Active()) List->Open();
  Box->PrepareList();
  TgarGridDBTableView* V = Box->ListView();
  TgarGridDBDataController* C = V->DataController();
  const int Fired = RecordOf(C, "Id", 4), Working = RecordOf(C, "Id", 1);
  ASSERT_GE(Fired, 0);
  ASSERT_GE(Working, 0);
  ASSERT_GT(C->ColumnCount(), 0);
  const TgarGridColumn* Col = C->Column(0);
  ASSERT_TRUE(Col->OnGetContentStyle);
  // The focus has to stand on another row first, since the style handler gives no grey for the
  // focused one. Moving it to the greyed record below must turn the same call's answer into
  // nullptr.
  V->FocusRecord(Working);
  EXPECT_EQ(Col->OnGetContentStyle(C, Fired, Col), &GarForeignStyle());
  V->FocusRecord(Fired);
  EXPECT_EQ(Col->OnGetContentStyle(C, Fired, Col), nullptr);
  EXPECT_EQ(Col->OnGetContentStyle(C, Working, Col), nullptr);
  // Ends what PrepareList began; V, C and Col above are used only before this.
  Box->ReleaseList();
}

// The full promo action list draws the actions not in work in grey; the active list offers only
// those in work.
TEST_F(TTourismUI, TheFullPromoActionListDrawsThoseNotInWorkInGrey) {
  TvkcCommonRepository R(*vkcCommonData());
  ASSERT_NE(R.FindItem("erPromoActionActiveLookup"), nullptr);
  // The handler is taken from the repository item and tested directly, without an editor. The
  // active list has none, as it holds no rows to grey.
  const TgarLookupStyleHandler* Style = FindLookupItemStyle(R.FindItem("erPromoActionLookup"));
  ASSERT_NE(Style, nullptr);
  EXPECT_EQ(FindLookupItemStyle(R.FindItem("erPromoActionActiveLookup")), nullptr);
  TpulClientDataSet Actions;
  Actions.FieldDefs().Add("Id", ftInteger);
  Actions.FieldDefs().Add("DocumentStatus", ftInteger);
  Actions.CreateDataSet();
  // Each record's Id equals its status, so a key searched below is at the same time the status
  // under test.
  for (int Status : {1, 2, 3}) {
    Actions.Append();
    Actions.FieldByName("Id")->SetAsInteger(Status);
    Actions.FieldByName("DocumentStatus")->SetAsInteger(Status);
    Actions.Post();
  }
  TDataSource Source;
  Source.SetDataSet(&Actions);
  TgarGridDBDataController List;
  // Only Id gets a column, so the handler has to find the status without a column for it.
  List.AddColumn("Id");
  // FindRecordIndexByKey below searches by the fields named here.
  List.SetKeyFieldNames("Id");
  List.SetDataSource(&Source);
  for (int Status : {1, 2, 3})
    EXPECT_EQ((*Style)(&List, List.FindRecordIndexByKey(Variant(Status))), Status == 2 ? nullptr : &GarForeignStyle())
        << "status " << Status;
  // The demo's actions are in work: the active list offers them by name.
  TvkcLookupComboBoxProperties* P = R.LookupProperties("erPromoActionActiveLookup");
  ASSERT_NE(P, nullptr);
  EXPECT_EQ(P->GetDisplayText(Variant(5)), "Зимние каникулы");
  std::unique_ptr<TgarCustomEdit> Edit(P->CreateEditor(nullptr));
  EXPECT_TRUE(Contains(ListKeys(dynamic_cast<TgarCustomLookupComboBox*>(Edit.get())), 5));
}

// The agency edition sees an action's promo code in the list only where the customer types it in
// (verification methods 4 and 5); the operator's employees see every code.
TEST_F(TTourismUI, TheAgencyEditionListsOnlyThePromoCodesTheCustomerTypesIn) {
  // The same list is built twice, as the operator and as the agency, so the empty codes of the
  // second round are known to come from the edition and not from the data.
  for (const bool Agency : {false, true}) {
    SCOPED_TRACE(Agency ? "agency" : "operator");
    // The hook stands in for the program's own answer about its edition: 1 is the agency, 0 the
    // operator. It is set before the repository is made, so that everything built below sees it.
    ApplicationEnvironmentKindHook() = [Agency] { return Agency ? 1 : 0; };
    {
      // The inner block destroys the box, the form and the repository before the hook is taken
      // away again.
      TvkcCommonRepository R(*vkcCommonData());
      TpulForm Form;
      auto* Box = new TgarDBLookupComboBox(&Form);
      Box->SetRepositoryItem(R.FindItem("erPromoActionActiveLookup"));
      if (TDataSet* List = Box->LookupProperties()->ListDataSet(); List && !List->Active()) List->Open();
      Box->PrepareList();
      TgarGridDBDataController* C = Box->ListView()->DataController();
      const TgarGridColumn* Code = C->ColumnByFieldName("PromoCode");
      ASSERT_NE(Code, nullptr);
      // 5 "WINTER" is checked by the server (1), 6 "CLUB" by a confirmation code (3), 7 "PARTNER" is typed in (4).
      const struct {
        int Id;
        const char* Code;
        bool Shown;
      } Cases[] = {{5, "WINTER", false}, {6, "CLUB", false}, {7, "PARTNER", true}};
      for (const auto& A : Cases) {
        const int Record = RecordOf(C, "Id", A.Id);
        ASSERT_GE(Record, 0) << A.Id;
        // The condition reads as "operator, or a code that is typed in". For the agency, action 7
        // shows PARTNER while 5 and 6 show nothing; the operator sees the three codes.
        EXPECT_EQ(C->GetDisplayText(Record, Code), !Agency || A.Shown ? std::string(A.Code) : std::string()) << A.Id;
      }
      Box->ReleaseList();
    }
    // The hook is global, so it is cleared before the next round and the tests that follow.
    ApplicationEnvironmentKindHook() = nullptr;
  }
}

// The cases share one editor and depend on their order: the last one is refused and must leave 3,
// the value the case before it set. "пять" shows that the beginning of a name in small letters is
// enough.
TEST_F(TTourismUI, ATypedNameFindsOnlyAUsableRecord) {
  TvkcCommonRepository R(*vkcCommonData());
  TpulForm Form;
  auto* Box = static_cast<TgarCustomLookupComboBox*>(R.LookupProperties("erHotelCategoryLookup")->CreateEditor(&Form));
  const struct {
    const char* Typed;
    bool Accepted;
    int Value;
  } Cases[] = {{"Четыре звезды", true, 2}, {"пять", true, 3}, {"Две звезды", false, 3}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Typed);
    Box->InnerEdit()->setText(QString::fromUtf8(C.Typed));
    Box->InnerEdit()->textEdited(Box->InnerEdit()->text());
    // Called with false, the validation reports a refusal through its result, so nothing has to be
    // caught here.
    EXPECT_EQ(Box->ValidateEdit(false), C.Accepted);
    EXPECT_EQ(VarToIntDef(Box->EditValue(), -1), C.Value);
  }
}

TEST_F(TTourismUI, ReferenceViewsShowNamesAndTheSharedStyles) {
  TvkcReferenceViewsModule Module;  // the session's repository
  ASSERT_NE(Module.Repository(), nullptr);
  // Each line names a frame class, the key of a row, a field, and the text and style its cell must
  // have; nullptr stands for the grid's own colours. Several lines look at one class, because a
  // row's look and a single cell's look can differ: for service set 9 the supplier is a link,
  // while the short name has the external owner's style.
  const struct {
    const char* FrameClass;
    const char* Png;
    int Key;
    const char* Field;
    const char* Text;
    const TgarContentStyle* Style;
  } Cases[] = {
      {"TvkcServiceSetViewFrame", "TourismServiceSets", 8, "SupplierId", "ООО «Старт» (ликвидировано)", &VkcStyles().srInactive},
      // A supplier is a link to its card; an external-owned row keeps its look in the other cells.
      {"TvkcServiceSetViewFrame", "", 9, "SupplierId", "ООО «Глобус Трэвел» (внешняя система)", &VkcStyles().srHyperLink},
      {"TvkcServiceSetViewFrame", "", 9, "ShortName", "Глобус", &VkcStyles().srExternalOwned},
      {"TvkcServiceSetViewFrame", "", 5, "SupplierId", "ООО «Экскурс»", &VkcStyles().srHyperLink},
      {"TvkcServiceSetViewFrame", "", 5, "ServiceTypeId", "Экскурсии", nullptr},
      {"TvkcHotelViewFrame", "TourismHotels", 1, "CategoryId", "Четыре звезды", nullptr},
      {"TvkcHotelViewFrame", "", 1, "TownId", "Сочи", nullptr},
      {"TvkcPartnerViewFrame", "TourismPartners", 11, "TypeId", "Турагентство", &VkcStyles().srInactive},
      {"TvkcPartnerViewFrame", "", 46, "ShortName", "Глобус", &VkcStyles().srExternalOwned},
      {"TvkcCurrencyViewFrame", "TourismCurrencies", 1, "ShortName", "руб.", nullptr},
      {"TvkcTourViewFrame", "TourismTours", 10, "DocumentStatus", "В работе", nullptr},
      // Ages in words: an infant's "from" is under one year.
      {"TvkcTouristTypeViewFrame", "TourismTouristTypes", 3, "AgeFrom", "до года", nullptr},
      {"TvkcTouristTypeViewFrame", "", 3, "AgeTo", "2 лет", nullptr},
      {"TvkcTouristTypeViewFrame", "", 1, "AgeFrom", "12 лет", nullptr},
      {"TvkcTouristTypeViewFrame", "", 1001, "AgeFrom", "18 лет", nullptr},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.FrameClass + std::string(" ") + std::to_string(C.Key) + " " + C.Field);
    // The frame is made from its class name, so this also proves that the class is registered. An
    // unknown or unfitting class ends in the nullptr check below.
    std::unique_ptr<QWidget> W(CreateRegisteredClass<QWidget, QWidget>(C.FrameClass, nullptr));
    auto* View = dynamic_cast<TvkcReferenceViewFrame*>(W.get());
    ASSERT_NE(View, nullptr);
    View->resize(1100, 360);
    // DoCreate comes before DoOpen; the dataset, the grid's levels and the rows are looked at only
    // after both.
    View->DoCreate();
    View->DoOpen();
    ASSERT_TRUE(View->DataSet()->Active());
    ASSERT_FALSE(View->Grid->Levels().empty());
    TgarGridDBTableView* V = View->Grid->Levels()[0]->View();
    TgarGridDBDataController* Ctl = V->DataController();
    // The row is searched by key and not by position, so the order in which the view sorts its
    // rows does not matter.
    const int Rec = RecordOf(Ctl, "Id", C.Key);
    ASSERT_GE(Rec, 0);
    const QModelIndex I = CellIndex(V, Rec, C.Field);
    ASSERT_TRUE(I.isValid());
    EXPECT_EQ(I.data(Qt::DisplayRole).toString().toStdString(), C.Text);
    const QVariant Fore = I.data(Qt::ForegroundRole);
    // A style may leave the text colour at 0 and change only the background or the font. Such a
    // style is treated like nullptr: the cell must then give no foreground at all, not a black
    // one.
    if (C.Style && C.Style->TextColor)
      EXPECT_EQ(Fore.value<QBrush>().color().rgba(), C.Style->TextColor);
    else
      EXPECT_FALSE(Fore.isValid());
    // Only the cases that name a picture show the frame; for the others the model's data is
    // enough.
    if (*C.Png) {
      View->show();
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(View, C.Png).empty());
    }
  }
}

TEST_F(TTourismUI, LookupCellsHintTheRecordInFull) {
  TOpenedView Screen("TvkcServiceSetViewFrame");
  auto* View = Screen.View;
  ASSERT_NE(View, nullptr);
  TgarGridDBTableView* V = View->Grid->Levels()[0]->View();
  const int Rec = RecordOf(V->DataController(), "Id", 5);
  ASSERT_GE(Rec, 0);
  // A supplier (a partner) names itself, its town and its type; a plain text column has no hint.
  const std::string Hint = CellIndex(V, Rec, "SupplierId").data(Qt::ToolTipRole).toString().toStdString();
  std::string Expected;
  // The expected hint is built from the cell's own key by the function behind partner hints. The
  // checks after it look into the text itself, since two equal but wrong hints would pass the
  // comparison alone.
  GetPartnerHint(V->DataController()->GetFieldValue(Rec, V->DataController()->ColumnByFieldName("SupplierId")->Field),
                 std::string(), Expected);
  EXPECT_EQ(Hint, Expected);
  EXPECT_EQ(Hint.rfind("ООО «Экскурс»", 0), 0u) << Hint;
  EXPECT_NE(Hint.find("\r\nТип: "), std::string::npos) << Hint;
  // A cell without a hint has to return an invalid value and not just a blank text.
  EXPECT_FALSE(CellIndex(V, Rec, "ShortName").data(Qt::ToolTipRole).isValid());
  struct Case {
    const char* Item;
    bool Has;
  } Items[] = {{"erHotelLookup", true},  {"erPartnerLookup", true}, {"erPortLookup", true},
               {"erTourExtLookup", true}, {"erTownLookup", false},  {"erCurrencyLookup", false}};
  // The lookup returns a function object, and its conversion to bool tells whether the item has a
  // hint at all, without calling it.
  for (const Case& C : Items) EXPECT_EQ(static_cast<bool>(LookupItemVerboseHint(C.Item)), C.Has) << C.Item;
  // An item whose hint wants a value gives none for no value.
  EXPECT_EQ(LookupItemVerboseHint("erTourExtLookup")(Variant::Null(), std::string()), "");
}

// Checks the way from a point on the screen to the card: the cell's rectangle, the link found at
// its centre, the click there, and the window that opens.
TEST_F(TTourismUI, ALinkCellOpensTheReferencedRecordsCard) {
  TOpenedView Screen("TvkcHotelViewFrame", 1100, 360);
  auto* View = Screen.View;
  ASSERT_NE(View, nullptr);
  ASSERT_NE(View->HyperLinks, nullptr);
  TgarGridDBTableView* V = View->Grid->Levels()[0]->View();
  TgarGridDBDataController* C = V->DataController();
  const int Rec = RecordOf(C, "Id", 1);
  TgarGridColumn* Supplier = C->ColumnByFieldName("SupplierId");
  ASSERT_NE(Supplier, nullptr);
  // The view has to be shown and laid out first: before that, visualRect gives no useful place to
  // click.
  View->show();
  QApplication::processEvents();
  // The supplier cell is a link, the town cell is none.
  int R = -1;
  const TgarGridColumn* Col = nullptr;
  const QRect Cell = V->visualRect(CellIndex(V, Rec, "SupplierId"));
  // R and Col are outputs. Col is compared right after this call, because the next LinkAt is given
  // the same variables.
  ASSERT_TRUE(View->HyperLinks->LinkAt(Cell.center(), R, Col));
  EXPECT_EQ(Col, Supplier);
  EXPECT_FALSE(View->HyperLinks->LinkAt(V->visualRect(CellIndex(V, Rec, "TownId")).center(), R, Col));
  // The click goes to the viewport, as visualRect counts from the viewport's corner and not from
  // the view's, which may include a header.
  QTest::mouseClick(V->viewport(), Qt::LeftButton, {}, Cell.center());
  // The click opens the card at once.
  QDialog* Card = nullptr;
  // The click hands nothing back, so the card is searched among the application's windows by its
  // object name. The visible one is taken, since a closed window may still exist.
  for (QWidget* T : QApplication::topLevelWidgets())
    if (T->objectName() == "vkcRecordCard" && T->isVisible()) Card = qobject_cast<QDialog*>(T);
  ASSERT_NE(Card, nullptr);
  auto* Name = Card->findChild<QLineEdit*>("Name");
  ASSERT_NE(Name, nullptr);
  EXPECT_EQ(Name->text().toStdString(), "ООО «Отель Морская звезда»");
  // The card opened by a link is there for reading only.
  EXPECT_TRUE(Name->isReadOnly());
  EXPECT_FALSE(RenderWidgetToPng(Card, "TourismPartnerCard").empty());
  // A card left open would still be among the top-level widgets and could be found by a later
  // test.
  Card->close();
}

TEST_F(TTourismUI, TheHotelViewFiltersByTheCheckedCategories) {
  TOpenedView Screen("TvkcHotelViewFrame", 1100, 420);
  auto* View = Screen.View;
  ASSERT_NE(View, nullptr);
  auto* Filter = dynamic_cast<TgarCheckComboBox*>(View->FilterEdit("CategoryId"));
  ASSERT_NE(Filter, nullptr);
  TgarGridDBDataController* C = View->Grid->Levels()[0]->View()->DataController();
  // The count before any filtering, against which the "(Все)" item is checked at the end.
  const int All = C->FilteredRecordCount();
  EXPECT_GE(All, 3);
  View->show();
  QApplication::processEvents();
  Filter->DropDown();
  ASSERT_TRUE(Filter->DroppedDown());
  // The category no longer in use is not offered.
  int Four = -1;
  // The row is found by its text and not by a fixed number, so the order of the categories is
  // free. The same pass makes sure that the category out of use is nowhere in the list.
  for (int Row = 0; Row < Filter->List()->count(); ++Row) {
    const std::string Text = Filter->List()->item(Row)->text().toStdString();
    EXPECT_EQ(Text.find("Две звезды"), std::string::npos);
    if (Text == "4* (Четыре звезды)") Four = Row;
  }
  ASSERT_GE(Four, 0);
  EXPECT_EQ(Filter->List()->item(0)->text().toStdString(), "(Все)");
  // A click changes only the check mark and leaves the list open; the filter's result is read
  // after CloseUp(true) has accepted the choice.
  Filter->ClickRow(Four);
  EXPECT_FALSE(RenderWidgetToPng(View, "TourismHotelCategoryFilter").empty());
  EXPECT_FALSE(RenderWidgetToPng(Filter->List(), "TourismHotelCategoryFilterList").empty());
  Filter->CloseUp(true);
  // The list names the category by its code and name, the edit field by its code.
  EXPECT_EQ(Filter->EditingText(), "4*");
  EXPECT_EQ(Filter->toolTip().toStdString(), "Четыре звезды") << "the checked categories by their names";
  EXPECT_EQ(C->FilteredRecordCount(), 1);
  // The all item shows every hotel again.
  Filter->DropDown();
  // Row 0 is the all item, as checked above. Choosing it has to replace the category checked
  // before, otherwise the count would stay at 1.
  Filter->ClickRow(0);
  Filter->CloseUp(true);
  EXPECT_EQ(C->FilteredRecordCount(), All);
}

// A check combo's list follows its lookup: refreshed, the lookup fills the item again (a new
// category listed, one no longer in use marked).
TEST_F(TTourismUI, ACheckComboIsFilledAgainWhenItsLookupIsRefreshed) {
  TvkcCommonRepository* R = FindVkcRepository();
  ASSERT_NE(R, nullptr);
  // Fills the lists once before the change, so that the first check looks at a filled list and not
  // at one that lacks the category only because it is empty.
  R->FillCheckCombos();
  auto* P = dynamic_cast<TgarCheckComboBoxProperties*>(R->FindItem("erHotelCategoryCheckComboBox")->Properties());
  ASSERT_NE(P, nullptr);
  // Reads the items anew at each call, so it sees a list filled again in the meantime. The whole
  // text has to match: a marked entry such as "~6* (Шесть звезд)" does not count as the unmarked
  // one.
  auto Listed = [P](const std::string& Text) {
    return std::any_of(P->Items().begin(), P->Items().end(), [&](const TgarCheckComboBoxItem& I) { return I.Description == Text; });
  };
  EXPECT_FALSE(Listed("6* (Шесть звезд)"));
  // Writes straight to the server's database, past the application, so the data version has to be
  // raised by hand as well. The lock covers both statements, which keeps the record and the
  // version in step for other users of the database.
  auto Change = [](const char* Sql) {
    TAppServerDatabase& Db = Server->Server->Database();
    std::lock_guard G(Db.Lock());
    Db.Execute(Sql);
    Db.Execute("UPDATE as_server_state SET value = value + 1 WHERE name = 'dataversion'");
  };
  Change("INSERT INTO vkc_hotelcategory (Id, ShortName, Name_MultiLanguage, Inactive) VALUES (96, '6*', 'RUS=Шесть звезд', 0)");
  // Nothing but this refresh happens between the change and the check, so the new entry proves
  // that the item follows its lookup by itself.
  VkcLookup("cdsHotelCategoryLookup").Refresh();
  EXPECT_TRUE(Listed("6* (Шесть звезд)"));
  // No longer in use, it is marked so.
  Change("UPDATE vkc_hotelcategory SET Inactive = 1 WHERE Id = 96");
  VkcLookup("cdsHotelCategoryLookup").Refresh();
  EXPECT_FALSE(Listed("6* (Шесть звезд)"));
  // The entry stays in the list with a mark in front instead of disappearing.
  EXPECT_TRUE(Listed("~6* (Шесть звезд)"));
}

namespace {

// A form shown in English whatever the session's language.
struct TEnglishForm : QWidget, IgarMultiLanguageSupport {
  void LanguageChanging() override {}
  void LanguageChanged() override {}
  // The language is fixed: a request to change it is ignored, and GetLanguage goes on answering
  // English.
  void SetLanguage(uint32_t) override {}
  uint32_t GetLanguage() override { return LanguageCodeToId("EN"); }
};

}  // namespace

TEST_F(TTourismUI, AnEditorOfAnotherLanguageListsTheRecordsInItsOwn) {
  TvkcCommonRepository* R = FindVkcRepository();
  ASSERT_NE(R, nullptr);
  // If the session itself ran in English, the item and the editor would show the same texts and
  // the test would prove nothing.
  ASSERT_NE(LanguageCodeToId("EN"), GetCurrentLanguage());
  {
    TAppServerDatabase& Db = Server->Server->Database();
    // The guard lives only in this block, so the refresh below does not run with the database
    // locked.
    std::lock_guard G(Db.Lock());
    // One field holds the name in both languages as code=text pairs divided by a bar. The session
    // must pick the RUS part and the English form the EN part.
    Db.Execute("INSERT INTO vkc_hotelcategory (Id, ShortName, Name_MultiLanguage, Inactive) "
               "VALUES (97, '7*', 'RUS=Семь звезд|EN=Seven stars', 0)");
    Db.Execute("UPDATE as_server_state SET value = value + 1 WHERE name = 'dataversion'");
  }
  VkcLookup("cdsHotelCategoryLookup").Refresh();
  R->FillCheckCombos();
  auto Listed = [](const TgarCheckComboBoxProperties& P, const std::string& Text) {
    return std::any_of(P.Items().begin(), P.Items().end(), [&](const TgarCheckComboBoxItem& I) { return I.Description == Text; });
  };
  TgarEditRepositoryItem* Item = R->FindItem("erHotelCategoryCheckComboBox");
  auto& Shared = *static_cast<TgarCheckComboBoxProperties*>(Item->Properties());
  TEnglishForm English;
  // The form is given as the parent at construction, before the item is assigned, so that the
  // editor can learn its form's language when it takes the item over.
  auto* Box = new TgarCheckComboBox(&English);
  Box->SetRepositoryItem(Item);
  auto& Own = *static_cast<TgarCheckComboBoxProperties*>(Box->Properties());
  EXPECT_TRUE(Listed(Own, "7* (Seven stars)"));
  EXPECT_FALSE(Listed(Own, "7* (Семь звезд)"));
  // Another language changes the texts only; no entry may be lost or doubled.
  EXPECT_EQ(Own.Items().size(), Shared.Items().size());
  // The item and the session's editors keep the session's language.
  EXPECT_TRUE(Listed(Shared, "7* (Семь звезд)"));
  QWidget Russian;
  auto* Other = new TgarCheckComboBox(&Russian);
  Other->SetRepositoryItem(Item);
  EXPECT_TRUE(Listed(*static_cast<TgarCheckComboBoxProperties*>(Other->Properties()), "7* (Семь звезд)"));
  // The order types in English are still the service types of orders under their short names.
  TgarEditRepositoryItem* Orders = R->FindItem("erTypeOrderCheckComboBox");
  auto* OrderBox = new TgarCheckComboBox(&English);
  OrderBox->SetRepositoryItem(Orders);
  const auto& OrderItems = static_cast<TgarCheckComboBoxProperties*>(OrderBox->Properties())->Items();
  const auto& SharedOrders = static_cast<TgarCheckComboBoxProperties*>(Orders->Properties())->Items();
  ASSERT_EQ(OrderItems.size(), SharedOrders.size());
  // The tags identify the order types whatever the language, and they are compared in sequence, so
  // the order of the entries has to be the same as well.
  for (size_t I = 0; I < OrderItems.size(); ++I) EXPECT_EQ(OrderItems[I].Tag, SharedOrders[I].Tag);
  {
    TAppServerDatabase& Db = Server->Server->Database();
    std::lock_guard G(Db.Lock());
    // The category was added for this test only. It is removed and the lookup refreshed, so that
    // later tests find the categories they expect.
    Db.Execute("DELETE FROM vkc_hotelcategory WHERE Id = 97");
    Db.Execute("UPDATE as_server_state SET value = value + 1 WHERE name = 'dataversion'");
  }
  VkcLookup("cdsHotelCategoryLookup").Refresh();
}

// The service sets filter by the kinds of order they serve: the order types are the service types
// of orders (accommodation, transport, transfer, services, custom), each under its short name.
TEST_F(TTourismUI, TheServiceSetViewFiltersByOrderTypes) {
  TOpenedView Screen("TvkcServiceSetViewFrame", 1000, 360);
  auto* View = Screen.View;
  ASSERT_NE(View, nullptr);
  auto* Filter = dynamic_cast<TgarCheckComboBox*>(View->FilterEdit("ServiceTypeId"));
  ASSERT_NE(Filter, nullptr);
  TgarGridDBDataController* C = View->Grid->Levels()[0]->View()->DataController();
  const int All = C->FilteredRecordCount();
  int Services = 0;
  // The expected number is counted from the view's own data, adding 1 for each record of service
  // type 100. The test therefore holds when service sets are added to the data.
  for (int R = 0; R < C->RecordCount(); ++R)
    Services += VarToIntDef(C->GetFieldValue(R, C->DataSet()->FieldByName("ServiceTypeId")), 0) == 100;
  ASSERT_GT(Services, 0);
  // At least one record must belong to the type and at least one must not; otherwise a filter that
  // does nothing would pass as well.
  ASSERT_LT(Services, All);
  View->show();
  QApplication::processEvents();
  Filter->DropDown();
  ASSERT_TRUE(Filter->DroppedDown());
  std::vector<std::string> Texts;
  for (int Row = 0; Row < Filter->List()->count(); ++Row) Texts.push_back(Filter->List()->item(Row)->text().toStdString());
  // Compares the whole list, so an extra entry, a missing one or another order fails.
  EXPECT_EQ(Texts, (std::vector<std::string>{"(Все)", "Прож.", "Перев.", "Трансф.", "Услуги", "Произв."}));
  const int Row = int(std::find(Texts.begin(), Texts.end(), "Услуги") - Texts.begin());
  // std::find returns the end when the text is missing, which would make Row equal to the size, a
  // row that does not exist.
  ASSERT_LT(Row, int(Texts.size()));
  Filter->ClickRow(Row);
  EXPECT_FALSE(RenderWidgetToPng(Filter->List(), "TourismOrderTypeFilterList").empty());
  Filter->CloseUp(true);
  EXPECT_EQ(C->FilteredRecordCount(), Services);
  EXPECT_EQ(Filter->toolTip().toStdString(), "Услуги");
  EXPECT_FALSE(RenderWidgetToPng(View, "TourismOrderTypeFilter").empty());
}

// The tours list filters by the tours checked in work; "(Любой)" checked beside them still shows
// every tour, and the tour combo never empties.
TEST_F(TTourismUI, TheTourViewFiltersByTheCheckedTours) {
  TOpenedView Screen("TvkcTourViewFrame", 1100, 360);
  auto* View = Screen.View;
  ASSERT_NE(View, nullptr);
  auto* Filter = dynamic_cast<TgarCheckComboBox*>(View->FilterEdit("Id"));
  ASSERT_NE(Filter, nullptr);
  TgarGridDBDataController* C = View->Grid->Levels()[0]->View()->DataController();
  const int All = C->FilteredRecordCount();
  // With a single tour the filter could not be told from no filter, as both would leave one row.
  ASSERT_GT(All, 1);
  View->show();
  QApplication::processEvents();
  Filter->DropDown();
  ASSERT_TRUE(Filter->DroppedDown());
  EXPECT_EQ(Filter->List()->item(0)->text().toStdString(), "(Любой)");
  int Polyana = -1;
  for (int Row = 0; Row < Filter->List()->count(); ++Row) {
    const std::string Text = Filter->List()->item(Row)->text().toStdString();
    EXPECT_EQ(Text.find("Сочи 2025"), std::string::npos) << "a closed tour is not offered";
    // rfind with position 0 tests only the beginning of the text, so what stands in the brackets
    // after the name is left open.
    if (Text.rfind("Поляна (", 0) == 0) Polyana = Row;
  }
  // Row 0 is "(Любой)", so a tour can only stand below it; the start value -1 fails here as well.
  ASSERT_GT(Polyana, 0);
  // "(Любой)" is still checked from the start, and this click adds a tour beside it. The tour
  // narrows the list only after the second opening has unchecked row 0.
  Filter->ClickRow(Polyana);
  Filter->CloseUp(true);
  EXPECT_EQ(C->FilteredRecordCount(), All) << "with \"(Любой)\" every tour";
  Filter->DropDown();
  Filter->ClickRow(0);
  EXPECT_FALSE(RenderWidgetToPng(Filter->List(), "TourismTourFilterList").empty());
  Filter->CloseUp(true);
  ASSERT_EQ(C->FilteredRecordCount(), 1);
  EXPECT_EQ(Filter->toolTip().toStdString(), "Красная Поляна круглый год");
  // Goes through the records, which still include the filtered ones, and takes the first that has
  // a place in the view. As one row is left by now, that is the row shown.
  const int Shown = [&] {
    for (int R = 0; R < C->RecordCount(); ++R)
      if (C->IndexOfRecord(R).isValid()) return R;
    return -1;
  }();
  ASSERT_GE(Shown, 0);
  EXPECT_EQ(VarToIntDef(C->GetFieldValue(Shown, C->DataSet()->FieldByName("Id")), 0), 11);
  EXPECT_FALSE(RenderWidgetToPng(View, "TourismTourFilter").empty());
  // The only tour checked stays checked.
  Filter->DropDown();
  // This click would uncheck the last tour. It has to be without effect, so the count stays 1 and
  // does not go back to the full list.
  Filter->ClickRow(Polyana);
  Filter->CloseUp(true);
  EXPECT_EQ(C->FilteredRecordCount(), 1);
}

TEST_F(TTourismUI, AccessRulesRefuseWithTheActionsMessage) {
  // The Sochi manager's rules: every document of the branch's staff to read, touragency-contract
  // documents of Anna Volkova (employee 5, Baltika) to change, her others only to read.
  auto Row = [](const Variant& Org, const Variant& Employee, const Variant& Type, bool Modify) {
    // Builds one rule in the order the loader expects: branch, employee, document type, a fourth
    // part left Null, and whether changes are allowed. Null in a place means no restriction there.
    return VarArrayOf({Org, Employee, Type, Variant::Null(), Variant(Modify)});
  };
  // The second and third rules cover the same employee and differ in the type: 101 may be changed,
  // the rest only read. Type 301 of employee 5 therefore passes for action 0 and is refused for 1
  // and 4.
  LoadEmployeeAccessRules(VarArrayOf({Row(Variant(3), Variant::Null(), Variant::Null(), false),
                                      Row(Variant(5), Variant(5), Variant(101), true),
                                      Row(Variant(5), Variant(5), Variant::Null(), false)}));
  // Actions 0, 1 and 4 are viewing, changing and deleting, as their messages say. Employee 3 is
  // covered by none of the three rules, so even viewing is refused; employee 6 is reached through
  // the first rule, which allows reading only.
  const struct {
    int32_t Type;
    uint8_t Action;
    int Responsible;
    const char* Message;  // empty: allowed
  } Cases[] = {
      {101, 1, 5, ""},
      {101, 4, 5, ""},
      {301, 0, 5, ""},
      {301, 1, 5, "Нет прав на изменение документов типа \"Заявка туроператора\" ответственного \"Волкова Анна Сергеевна, Туроператор «Балтика»\""},
      {301, 4, 5, "Нет прав на удаление документов типа \"Заявка туроператора\" ответственного \"Волкова Анна Сергеевна, Туроператор «Балтика»\""},
      {2, 0, 3, "Нет прав на просмотр документов типа \"Тур\" ответственного \"Демир Айше, Представительство в Анталье\""},
      {2, 0, 6, ""},  // the branch's staff, the desks below it included
      {2, 1, 6, "Нет прав на изменение документов типа \"Тур\" ответственного \"Орлов Игорь, Стойка в аэропорту\""},
      {2, 2, 6, ""},  // other actions are not checked
      {2, 1, 1, ""},  // one's own documents
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Type) + " " + std::to_string(C.Action) + " " + std::to_string(C.Responsible));
    std::string Message;
    try {
      CheckDocumentAccess(C.Type, C.Action, Variant(C.Responsible));
    } catch (const EgarAccessDenied& E) {
      Message = E.what();
    }
    EXPECT_EQ(Message, C.Message);
    if (C.Action == 1) {
      // The question with a yes or no answer has to agree with the check that throws, or a screen
      // could offer a change that is refused afterwards.
      EXPECT_EQ(CanModifyDocumentOf(C.Type, Variant(C.Responsible)), !*C.Message);
    }
  }
  // A list of employees asks whether the documents of the employee it stands on may be viewed.
  TpulClientDataSet Employees;
  Employees.FieldDefs().Add("ID", ftInteger);
  Employees.CreateDataSet();
  for (int Id : {3, 6}) {
    Employees.Append();
    Employees.FieldByName("ID")->SetAsInteger(Id);
    Employees.Post();
  }
  TDataSource Source;
  Source.SetDataSet(&Employees);
  TgarGridDBTableView View;
  View.DataController()->SetDataSource(&Source);
  View.DataController()->CreateAllColumns();
  for (auto [Id, Viewed] : {std::pair{3, false}, std::pair{6, true}}) {
    // Moves the dataset's cursor; the call below is given no employee and has to read the one the
    // list stands on.
    Employees.Locate("ID", Variant(Id), {});
    // Type 2 with employees 3 and 6 repeats two cases of the table above, so the list must answer
    // as the direct check did.
    EXPECT_EQ(CanViewEmployeeRecordDocuments(*View.DataController(), 2), Viewed) << Id;
  }
  // The rules stay loaded after the test. This single rule without restrictions, with changes
  // allowed, gives later tests full access again.
  LoadEmployeeAccessRules(VarArrayOf({Row(Variant::Null(), Variant::Null(), Variant::Null(), true)}));
}

TEST_F(TTourismUI, TheStandInNamesTheOutsideOwnersOfARecord) {
  TgarClientDataSet Owners;
  Owners.SetProviderName("vkc_GetExternalOwnerPartner");
  Owners.SetChildConnection(&vkcCommonData()->ccCommon);
  Owners.Params().CreateParam(ftInteger, "ObjectKind", ptInput);
  Owners.Params().CreateParam(ftInteger, "Id", ptInput);
  // Kind and Id count together: record 46 has the owner 40 as kind 1 but none as kind 2, and the
  // owner itself has no owner.
  const struct {
    int Kind, Id;
    std::vector<int> Owners;
  } Cases[] = {{1, 46, {40}}, {1, 40, {}}, {2, 46, {}}};
  for (const auto& C : Cases) {
    // The parameters are read when the dataset opens, so each case closes it, sets both and opens
    // it again.
    Owners.Close();
    Owners.Params().ParamByName("ObjectKind").SetValue(Variant(C.Kind));
    Owners.Params().ParamByName("Id").SetValue(Variant(C.Id));
    Owners.Open();
    std::vector<int> Got;
    for (Owners.First(); !Owners.Eof(); Owners.Next()) {
      Got.push_back(Owners.FieldByName("Id")->AsInteger());
      EXPECT_EQ(Owners.FieldByName("ExternalOwnerKind")->AsInteger(), 2);
    }
    // An empty list is a valid answer and must come as an opened dataset without records, not as
    // an error.
    EXPECT_EQ(Got, C.Owners) << C.Kind << " " << C.Id;
  }
}

TEST(TourismGridStyles, OneSharedSetAndTheTablesOfStatesAndHints) {
  const TvkcContentStyles& S = VkcStyles();
  // The same object has to come back at each call, because styles are compared by address here and
  // in the view tests.
  EXPECT_EQ(&S, &VkcStyles());
  EXPECT_EQ(S.StatusStyle(Variant(3)), &S.srStatusClosed);
  EXPECT_EQ(S.StatusStyle(Variant(1)), &S.srStatusDraft);
  // A record without a status gets no style, which leaves the grid's own look.
  EXPECT_EQ(S.StatusStyle(Variant::Null()), nullptr);
  // States without a picture, such as 4 and 1 here, give -1 and not some default picture.
  const std::pair<int, int> Images[] = {{2, 24}, {3, 29}, {5, 25}, {6, 63}, {7, 64}, {8, 65}, {9, 66}, {4, -1}, {1, -1}};
  for (auto [State, Image] : Images) EXPECT_EQ(GetInvoiceStateImageIndex(Variant(State)), Image) << State;
  const std::pair<int, const char*> Hints[] = {
      {21, "Новая строка"}, {22, "Строка записана в базу данных"}, {23, "Строку нельзя удалять"}, {24, ""}};
  for (auto [State, Hint] : Hints) EXPECT_EQ(GetRowStateHint(State), Hint) << State;
}

// The shared looks: text and background colours (0: the grid's own) and the font.
TEST(TourismGridStyles, EveryLookOfTheSharedSet) {
  const TvkcContentStyles& S = VkcStyles();
  // Colours carry the opacity in their highest byte. That keeps real black, 0xFF000000 as in
  // srGrayed, apart from 0, which leaves the colour to the grid.
  const uint32_t Info = 0xFFFFFFE1, Grey = 0xFF8C8C8C;
  const struct {
    const char* Name;
    // A reference to the shared style and not a copy; the shared set outlives the table.
    const TgarContentStyle& Style;
    uint32_t Text, Background;
    bool Bold, Italic, Underline, StrikeOut;
  } Looks[] = {
      {"srInactive", S.srInactive, Grey, 0, false, true, false, false},
      {"srInactiveStrikeOut", S.srInactiveStrikeOut, Grey, 0, false, true, false, true},
      {"srSystem", S.srSystem, Grey, 0, true, false, false, false},
      {"srWrong", S.srWrong, 0xFFFF0000, 0, false, true, false, false},
      {"srNotDeleted", S.srNotDeleted, 0, Info, true, false, false, false},
      {"srOutOfBound", S.srOutOfBound, 0, 0, true, false, true, false},
      {"srWarning", S.srWarning, 0, 0, true, false, false, false},
      {"srOutOfContext", S.srOutOfContext, 0, 0, false, true, true, false},
      {"srInfo", S.srInfo, 0, Info, false, false, false, false},
      {"srAttentionInfo", S.srAttentionInfo, 0xFF800000, Info, false, false, false, false},
      {"srHyperLink", S.srHyperLink, 0xFF0000FF, 0, false, false, true, false},
      {"srForeign", S.srForeign, Grey, 0, false, false, false, false},
      {"srGrayed", S.srGrayed, 0xFF000000, 0xFFC0C0C0, false, false, false, false},
      {"srStopSale", S.srStopSale, 0xFFFF8000, 0, false, true, false, false},
      {"srEnough", S.srEnough, 0, 0xFFE1FCDC, false, false, false, false},
      {"srAutoAvoid", S.srAutoAvoid, 0, 0xFFFCFEA9, false, false, false, false},
      {"srAutoAvoidToday", S.srAutoAvoidToday, 0, 0xFFFFDFFF, false, false, false, false},
      {"srNotProcessed", S.srNotProcessed, 0, 0xFFFFDFFF, false, false, false, false},
      {"srNegativeWallet", S.srNegativeWallet, 0, 0xFFFFCF9F, false, false, false, false},
  };
  for (const auto& L : Looks) {
    // Each check names the style, so one run lists every look that differs instead of stopping at
    // the first.
    EXPECT_EQ(L.Style.TextColor, L.Text) << L.Name;
    EXPECT_EQ(L.Style.Color, L.Background) << L.Name;
    EXPECT_EQ(L.Style.Bold, L.Bold) << L.Name;
    EXPECT_EQ(L.Style.Italic, L.Italic) << L.Name;
    EXPECT_EQ(L.Style.Underline, L.Underline) << L.Name;
    EXPECT_EQ(L.Style.StrikeOut, L.StrikeOut) << L.Name;
  }
}

TEST(TourismGridStyles, TheInactiveStyleNeedsItsColumn) {
  TpulClientDataSet D;
  D.FieldDefs().Add("Id", ftInteger);
  D.FieldDefs().Add("Closed", ftBoolean);
  D.CreateDataSet();
  for (int I = 1; I <= 2; ++I) {
    D.Append();
    D.FieldByName("Id")->SetAsInteger(I);
    // Only the second record is closed, so one dataset serves both the greyed and the plain case.
    D.FieldByName("Closed")->SetAsBoolean(I == 2);
    D.Post();
  }
  TDataSource Source;
  Source.SetDataSet(&D);
  TgarGridDBTableView View;
  TgarGridDBDataController* C = View.DataController();
  C->SetDataSource(&Source);
  C->CreateAllColumns();
  TgarGridColumn* Id = C->ColumnByFieldName("Id");
  const int First = RecordOf(C, "Id", 1), Second = RecordOf(C, "Id", 2);
  EXPECT_EQ(SetContentInactiveFlagStyle(C, Second, Id, "Closed"), &VkcStyles().srInactive);
  EXPECT_EQ(SetContentInactiveFlagStyle(C, First, Id, "Closed"), nullptr);
  // Here the caller says which value counts as inactive. With false it is the open first record
  // that gets the style, the reverse of the flag version above.
  EXPECT_EQ(SetContentInactiveStyle(C, First, Id, "Closed", Variant(false)), &VkcStyles().srInactive);
  try {
    SetContentInactiveStyle(C, First, Id, "", Variant(true));
    // Reached only when the call above did not throw; without it a missing error would pass
    // unnoticed.
    ADD_FAILURE() << "no error";
  } catch (const EDatabaseError& E) {
    // The text is compared in full, so a change to the wording of the error has to be made here
    // too.
    EXPECT_STREQ(E.what(),
                 "Ошибка в функции vkcCommonGUIUtils.SetContentInactiveStyle: Не найдена колонка связанная с полем Inactive");
  }
}
