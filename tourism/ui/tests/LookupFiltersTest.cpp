// The drop-down filters of the tourism lookup items against the stand-in: the service types a
// service may be of and those an order may be of, the internal service set, the partner types, and
// the document statuses a record may move to from the status it was saved with. A filtered record
// keeps its name where a value names it and is not found by typing.
#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <algorithm>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/grid/garLookupStyles.h"
#include "controls/pulForms.h"
#include "framework/garDBClient.h"
#include "runtime/pulVariants.h"
#include "tourism/ui/vkcEditorOperations.h"
#include "tourism/ui/vkcLookupHints.h"
#include "tourism/ui/vkcLookupItems.h"
#include "tourism/ui/tests/CardTestForms.h"
#include "tourism/ui/tests/DropDownRender.h"
#include "tourism/ui/tests/TourismUIFixture.h"

namespace {

// Types text into an editor key by key, as a user does (any alphabet).
inline void TypeInto(QWidget* Edit, const char* Utf8) {
  for (const QChar Letter : QString::fromUtf8(Utf8)) {
    QKeyEvent Press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(Letter));
    QApplication::sendEvent(Edit, &Press);
  }
}

// The keys the drop-down offers, in list order.
std::vector<int> OfferedKeys(TgarCustomLookupComboBox* Box) {
  Box->PrepareList();
  TgarGridDBDataController* C = Box->ListView()->DataController();
  std::vector<int> Keys;
  for (int R = 0; R < C->RecordCount(); ++R)
    if (!C->RecordFilter || C->RecordFilter(C, R)) Keys.push_back(VarToIntDef(Box->ListKey(R), -1));
  Box->ReleaseList();
  std::sort(Keys.begin(), Keys.end());
  return Keys;
}

// The item's own editor, as a grid cell or a form makes it.
TgarCustomLookupComboBox* ItemEditor(TvkcCommonRepository& R, const char* Item, QWidget* Parent) {
  auto* E = dynamic_cast<TgarCustomLookupComboBox*>(R.Item(Item)->Properties()->CreateEditor(Parent));
  if (E) E->SetRepositoryItem(R.Item(Item));
  return E;
}

}  // namespace

// What a drop-down would list is counted with its filters applied; a service's dates carry the
// time only when the service is counted in 24-hour days.
TEST_F(TTourismUI, AListIsCountedAsItsDropDownOffersIt) {
  TvkcCommonRepository R(*vkcCommonData());
  TpulForm Form;
  const std::pair<const char*, int> Counts[] = {{"erServiceTypeLookup", 4}, {"erTypeOrderLookup", 5}, {"erPartnerTypeLookup", 7}};
  for (const auto& [Item, Count] : Counts) {
    TgarCustomLookupComboBox* Box = ItemEditor(R, Item, &Form);
    EXPECT_EQ(GetLookupListRecordCount(Box), Count) << Item;
    EXPECT_EQ(GetLookupListRecordCount(Box), int(OfferedKeys(Box).size())) << Item;
  }
  TvkcCommonRepository& Session = VkcRepository();
  for (int Method = 1; Method <= 8; ++Method)
    EXPECT_EQ(GetServiceDateEditProperties(Method), Session.Item(Method == 3 ? "erDateTime" : "erDate")->Properties()) << Method;
  EXPECT_NE(Session.Item("erDateTime")->Properties(), Session.Item("erDate")->Properties());
}

TEST_F(TTourismUI, TheServiceTypeListsOfferTheTypesOfServicesAndOfOrders) {
  TvkcCommonRepository R(*vkcCommonData());
  TpulForm Form;
  auto Box = [&](const char* Item) { return ItemEditor(R, Item, &Form); };
  TgarCustomLookupComboBox* Services = Box("erServiceTypeLookup");
  EXPECT_EQ(OfferedKeys(Services), (std::vector<int>{100, 101, 102, 104}));
  EXPECT_EQ(OfferedKeys(Box("erTypeOrderLookup")), (std::vector<int>{1, 2, 3, 100, 104}));
  const std::vector<int> Sets = OfferedKeys(Box("erServiceSetLookup"));
  EXPECT_TRUE(std::find(Sets.begin(), Sets.end(), 5) != Sets.end());
  EXPECT_TRUE(std::find(Sets.begin(), Sets.end(), 98) == Sets.end());
  // The operator's own partner type is named where stored, never offered.
  TgarCustomLookupComboBox* PartnerTypes = Box("erPartnerTypeLookup");
  EXPECT_EQ(OfferedKeys(PartnerTypes), (std::vector<int>{2, 3, 4, 5, 6, 7, 101}));
  PartnerTypes->SetEditValue(Variant(1));
  EXPECT_EQ(PartnerTypes->EditingText(), "Туроператор");
  // A stored accommodation type keeps its name; typed, it is not offered.
  Services->SetEditValue(Variant(1));
  EXPECT_EQ(Services->EditingText(), "Проживание");
  Services->SetEditValue(Variant(101));
  Form.show();
  Services->InnerEdit()->setFocus();
  Services->InnerEdit()->selectAll();
  TypeInto(Services->InnerEdit(), "Проживание");
  EXPECT_THROW(Services->ValidateEdit(true), std::exception);
  EXPECT_NE(VarToIntDef(Services->EditValue(), 0), 1);  // typing passes "Произвольный заказ" on the way
}

TEST_F(TTourismUI, ADocumentsStatusMovesOnByStepsFromTheStatusItWasSavedWith) {
  TvkcCommonRepository R(*vkcCommonData());
  TpulClientDataSet Tour;
  Tour.FieldDefs().Add("Id", ftInteger);
  Tour.FieldDefs().Add("DocumentStatus", ftInteger);
  Tour.CreateDataSet();
  TDataSource Source;
  Source.SetDataSet(&Tour);
  TpulForm Form;
  auto* Box = new TgarDBLookupComboBox(&Form);
  Box->SetRepositoryItem(R.Item("erDocumentStatusLookup"));
  Box->GetDataBinding()->SetDataSource(&Source);
  Box->GetDataBinding()->SetDataField("DocumentStatus");
  // A new record: draft or in work, not closed.
  Tour.Append();
  EXPECT_EQ(OfferedKeys(Box), (std::vector<int>{1, 2}));
  Tour.FieldByName("Id")->SetAsInteger(1);
  Tour.FieldByName("DocumentStatus")->SetAsInteger(2);
  Tour.Post();
  Tour.MergeChangeLog();
  // Saved in work: in work or closed, whatever the record holds while it is edited.
  const struct {
    int Saved;
    std::vector<int> Offered;
  } Cases[] = {{2, {2, 3}}, {3, {1, 3}}, {1, {1, 2, 3}}};
  for (const auto& C : Cases) {
    Tour.Edit();
    Tour.FieldByName("DocumentStatus")->SetAsInteger(C.Saved);
    Tour.Post();
    Tour.MergeChangeLog();
    Tour.Edit();
    Tour.FieldByName("DocumentStatus")->SetAsInteger(1 + C.Saved % 3);
    EXPECT_EQ(OfferedKeys(Box), C.Offered) << "saved as " << C.Saved;
    Tour.Cancel();
  }
  Box->GetDataBinding()->SetDataSource(nullptr);
}

TEST_F(TTourismUI, TheDerivedItemsOfferTheirOwnLists) {
  TvkcCommonRepository R(*vkcCommonData());
  TpulForm Form;
  auto Offered = [&](const char* Item) { return OfferedKeys(ItemEditor(R, Item, &Form)); };
  auto KeysOf = [](const char* Lookup) {
    TDataSet* D = vkcCommonData()->FindLookup(Lookup);
    if (!D->Active()) D->Open();
    std::vector<int> Keys;
    // The lists shown over the lookup need not follow the walk.
    D->DisableControls();
    for (D->First(); !D->Eof(); D->Next()) Keys.push_back(D->FieldByName("Id")->AsInteger());
    D->EnableControls();
    std::sort(Keys.begin(), Keys.end());
    return Keys;
  };
  // The working employees only, and no grey.
  const std::vector<int> Employees = Offered("erEmployeeActiveLookup");
  EXPECT_TRUE(std::find(Employees.begin(), Employees.end(), 2) != Employees.end());
  EXPECT_TRUE(std::find(Employees.begin(), Employees.end(), 4) == Employees.end());
  EXPECT_EQ(FindLookupItemStyle(R.FindItem("erEmployeeActiveLookup")), nullptr);
  // Customers and corporate clients out of the partners.
  EXPECT_EQ(Offered("erCustomerLookup"), KeysOf("cdsCustomerActiveLookup"));
  EXPECT_EQ(Offered("erCorporativeClientLookup"), KeysOf("cdsCorporativeClientLookup"));
  EXPECT_LT(KeysOf("cdsCustomerActiveLookup").size(), KeysOf("cdsPartnerLookup").size());
}

// A plain box a form binds to the juridical person item offers the juridical persons in use though
// nothing had read them: the item's lists are read at its first drop-down.
TEST_F(TTourismUI, APlainBoxOfTheJuridicalPersonItemOffersThoseInUseThoughNobodyHadReadThem) {
  TvkcCommonRepository R(*vkcCommonData());
  TgarClientDataSource* All = vkcCommonData()->FindLookup("cdsJuridicalPersonLookup");
  TgarClientDataSource* InUse = vkcCommonData()->FindLookup("cdsJuridicalPersonActiveLookup");
  ASSERT_TRUE(All && InUse);
  InUse->Close();
  All->Close();
  TLookupForm F(R, "erJuridicalPersonLookup", "JuridicalPersonId", Variant::Null());
  ASSERT_FALSE(InUse->Active());
  const std::vector<int> Offered = OfferedKeys(F.Box);
  ASSERT_TRUE(All->Active());
  std::vector<int> Expected;
  TpulClientDataSet Rows;
  Rows.CloneCursor(All, true);
  for (Rows.First(); !Rows.Eof(); Rows.Next())
    if (!VarToBoolOrFalse(Rows.FieldByName("Inactive")->Value())) Expected.push_back(VarToIntDef(Rows.FieldByName("Id")->Value(), -1));
  std::sort(Expected.begin(), Expected.end());
  EXPECT_FALSE(Offered.empty());
  EXPECT_EQ(Offered, Expected);
  F.Form.resize(560, 320);
  F.Box->DropDown();
  ASSERT_TRUE(F.Box->DroppedDown());
  EXPECT_FALSE(RenderWithDropDownToPng(&F.Form, F.Box, "JuridicalPersonItemPlainBoxDropDown").empty());
  F.Box->CloseUp(false);
}

// A lookup's list names its columns and the records its ids refer to (towns, hotel types and
// categories by name, not by number) in a form's plain box given the item as in the item's own editor.
TEST_F(TTourismUI, ALookupsListIsCaptionedAndNamesWhatItsIdsReferToInAPlainBoxAsInTheItemsOwnEditor) {
  TvkcCommonRepository R(*vkcCommonData());
  struct Case {
    const char* Item;
    bool Plain;  // a form's plain box given the item; else the item's own editor
    std::vector<std::string> Captions;
    int Key;
    std::vector<std::pair<const char*, const char*>> Texts;  // field, cell text of the key's record
  };
  const Case Cases[] = {
      {"erJuridicalPersonLookup", true, {"Код", "Название", "Город", "ИНН", "КПП", "Внешний"}, 2, {{"TownId", "Сочи"}, {"TIN", "2320123456"}}},
      {"erHotelLookup", true, {"Код", "Название", "Город", "Тип", "Категория", "Внешний"}, 1,
       {{"TownId", "Сочи"}, {"TypeId", "Гостиница"}, {"CategoryId", "Четыре звезды"}}},
      {"erHotelLookup", false, {"Код", "Название", "Город", "Тип", "Категория", "Внешний"}, 1, {{"TownId", "Сочи"}}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(std::string(C.Item) + (C.Plain ? " plain" : " own"));
    TLookupForm F(R, C.Item, "Id", Variant::Null());
    TgarCustomLookupComboBox* Box = C.Plain ? F.Box : ItemEditor(R, C.Item, &F.Form);
    ASSERT_NE(Box, nullptr);
    Box->PrepareList();
    TgarGridDBDataController* List = Box->ListView()->DataController();
    std::vector<std::string> Captions;
    for (int I = 0; I < List->ColumnCount(); ++I)
      Captions.push_back(List->headerData(I, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
    EXPECT_EQ(Captions, C.Captions);
    const int Record = List->FindRecordIndexByKey(Variant(C.Key));
    ASSERT_GE(Record, 0);
    for (const auto& [Field, Text] : C.Texts) EXPECT_EQ(List->GetDisplayText(Record, List->ColumnByFieldName(Field)), Text) << Field;
    Box->ReleaseList();
    if (C.Plain && std::string(C.Item) == "erHotelLookup") {
      F.Form.resize(700, 260);
      F.Box->resize(660, F.Box->height());
      F.Box->DropDown();
      ASSERT_TRUE(F.Box->DroppedDown());
      EXPECT_FALSE(RenderWithDropDownToPng(&F.Form, F.Box, "HotelItemPlainBoxDropDownCaptioned").empty());
      F.Box->CloseUp(false);
    }
  }
}

// The terminals, payment systems, action types and original documents' kinds and states: a stored
// record shows its name (an inactive terminal's too), the drop-down offers the records in use; a
// payment system is kept by its GUID; an action type's hint is its name.
TEST_F(TTourismUI, TheSmallReferenceListsNameWhatIsStoredAndOfferWhatIsInUse) {
  TvkcCommonRepository R(*vkcCommonData());
  TpulForm Form;
  TgarCustomLookupComboBox* Terminals = ItemEditor(R, "erTerminalLookup", &Form);
  ASSERT_NE(Terminals, nullptr);
  EXPECT_EQ(OfferedKeys(Terminals), (std::vector<int>{1, 2, 3}));
  Terminals->SetEditValue(Variant(4));
  EXPECT_EQ(Terminals->EditingText(), "Терминал 2");
  TgarCustomLookupComboBox* Systems = ItemEditor(R, "erPaymentSystemLookup", &Form);
  ASSERT_NE(Systems, nullptr);
  Systems->SetEditValue(Variant(std::string("{5F1C2B30-8E4A-4C1D-9B2E-3A7D6C5B4E02}")));
  EXPECT_EQ(Systems->EditingText(), "Система быстрых платежей");
  TgarCustomLookupComboBox* Actions = ItemEditor(R, "erActionTypeLookup", &Form);
  ASSERT_NE(Actions, nullptr);
  Actions->SetEditValue(Variant(2));
  EXPECT_EQ(Actions->EditingText(), "Подарок");
  EXPECT_EQ(LookupItemVerboseHint("erActionTypeLookup")(Variant(2), "RUS"), "Подарок");
  for (const char* Item : {"erOriginalDocumentTypeViewLookup", "erOriginalDocumentStatusViewLookup"}) {
    TgarCustomLookupComboBox* Box = ItemEditor(R, Item, &Form);
    ASSERT_NE(Box, nullptr) << Item;
    EXPECT_EQ(OfferedKeys(Box), (std::vector<int>{1, 2})) << Item;
  }
}
