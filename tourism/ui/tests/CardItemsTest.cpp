// The partner items whose button opens the partner's card, against the stand-in: the view item is
// read-only without a drop-down, the customer view item opens the card for viewing; the edit item
// opens the card of its partner, or a new one for no value; a carrier item drops down carriers
// only. A partner cell of a reference list opens the same card for viewing. In the drop-downs, a
// record another system owns shows its name in the code column.
#include <QApplication>
#include <QTest>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLinkedEdit.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "framework/ui/garAppEditFm.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulVariants.h"
#include "testkit/TestServer.h"
#include "tourism/cards/vkcCardFrames.h"
#include "tourism/cards/vkcPartnerEditFrm.h"
#include "tourism/ui/vkcHyperLinks.h"
#include "tourism/common/vkcNameTexts.h"
#include "tourism/ui/vkcLookupItems.h"
#include "tourism/ui/tests/CardTestForms.h"
#include "tourism/ui/tests/ReferenceViewForm.h"
#include "tourism/ui/tests/TourismUIFixture.h"

namespace {

// The allowed actions come as a bit mask, so the result is true when the bit of daEdit is set in
// it. The tests use this to tell a card opened for viewing from one the user may change.
bool MayEdit(TvkcPartnerEditFrame* Card) {
  return Card->DataFrame()->GetEffectiveAllowedActions() & ActionBit(TpulDataFrameAction::daEdit);
}

// A form's partner box of that item over a record of one field.
struct TPartnerForm {
  // Members are destroyed in reverse order, so Form goes first and takes Box, its child, with it;
  // Source and Row outlive both. Keep the data members declared above the form.
  TpulClientDataSet Row;
  TDataSource Source;
  TpulForm Form;
  TgarDBLinkedLookupComboBox* Box;
  TPartnerForm(TvkcCommonRepository& R, const char* Item, const Variant& Partner) {
    // The field has to be defined before CreateDataSet builds the set from the definitions. The
    // posted record is then the current one, which the box reads through Source. A Null partner is
    // a valid argument and stands for a form with no partner chosen.
    Row.FieldDefs().Add("PartnerId", ftInteger);
    Row.CreateDataSet();
    Row.Append();
    Row.FieldByName("PartnerId")->SetValue(Partner);
    Row.Post();
    Source.SetDataSet(&Row);
    Box = new TgarDBLinkedLookupComboBox(&Form);
    Box->SetRepositoryItem(R.Item(Item));
    Box->GetDataBinding()->SetDataSource(&Source);
    Box->GetDataBinding()->SetDataField("PartnerId");
    Box->resize(320, Box->sizeHint().height());
    Form.resize(340, 40);
    Form.show();
    // Lets the shown form handle its pending events before a test reads the box's text and
    // buttons.
    QApplication::processEvents();
  }
  // Runs before the members are destroyed, so the box lets go of the source while both still
  // exist.
  ~TPartnerForm() { Box->GetDataBinding()->SetDataSource(nullptr); }
  // An index past the last button counts as not shown, so a test can ask without knowing how many
  // buttons the item has.
  bool ButtonShown(int Index) const {
    const auto& B = Box->Properties()->Buttons();
    return Index < int(B.size()) && B[Index].Visible;
  }
};

}  // namespace

TEST_F(TTourismUI, TheViewItemOpensThePartnersCardForViewingAndTheEditItemANewOneForNoValue) {
  // Declared before the forms of the blocks below, so the card frames stay registered until those
  // forms are gone; its destructor then closes what is still open and unregisters them.
  TCards Cards;
  TvkcCommonRepository R(*vkcCommonData());
  {
    TPartnerForm View(R, "erPartnerViewLookup", Variant(3));
    EXPECT_TRUE(View.Box->Properties()->ReadOnly());
    EXPECT_FALSE(View.ButtonShown(0)) << "no drop-down";
    EXPECT_TRUE(View.ButtonShown(1));
    EXPECT_EQ(View.Box->EditingText(), "ООО «Солнечный берег»");
    EXPECT_FALSE(RenderWidgetToPng(&View.Form, "TourismPartnerViewItem").empty());
    // Button 0 is the drop-down and button 1 opens the card. The card is not read right after the
    // click: OpenCard waits up to ten seconds until its data set is active.
    View.Box->ClickButton(1);
    TvkcPartnerEditFrame* Card = OpenCard<TvkcPartnerEditFrame>();
    ASSERT_NE(Card, nullptr);
    EXPECT_EQ(Card->DataSet()->FieldByName("Id")->AsInteger(), 3);
    // The editor is read-only, not the card: the user's rights decide (the administrator's here).
    EXPECT_TRUE(MayEdit(Card));
    // The card's type list names the partner's type and offers no operator's type 1.
    EXPECT_EQ(Card->eTypeId->EditingText(), "ТА");
    // The list's records are read between PrepareList and ReleaseList. The keys are copied to
    // Offered, so the checks after the release don't touch the list.
    Card->eTypeId->PrepareList();
    TgarGridDBDataController* Types = Card->eTypeId->ListView()->DataController();
    std::vector<int> Offered;
    // The loop goes by record index and applies RecordFilter itself, so a record the filter
    // rejects doesn't count as offered. The filter may be unset, and then every record counts.
    for (int Rec = 0; Rec < Types->RecordCount(); ++Rec)
      if (!Types->RecordFilter || Types->RecordFilter(Types, Rec)) Offered.push_back(VarToIntDef(Card->eTypeId->ListKey(Rec), -1));
    Card->eTypeId->ReleaseList();
    EXPECT_TRUE(std::find(Offered.begin(), Offered.end(), 7) != Offered.end());
    EXPECT_TRUE(std::find(Offered.begin(), Offered.end(), 1) == Offered.end());
    // OpenCard returns the first visible card of its class, so a card left open here could be
    // taken for the one the next block opens.
    TCards::CloseCards();
  }
  {
    // The customer view item: editable, but its card opens for viewing.
    TPartnerForm Customer(R, "erCustomerViewLookup", Variant(4));
    EXPECT_FALSE(Customer.Box->Properties()->ReadOnly());
    EXPECT_TRUE(Customer.ButtonShown(0));
    Customer.Box->ClickButton(1);
    TvkcPartnerEditFrame* Card = OpenCard<TvkcPartnerEditFrame>();
    ASSERT_NE(Card, nullptr);
    EXPECT_EQ(Card->DataSet()->FieldByName("Id")->AsInteger(), 4);
    EXPECT_FALSE(MayEdit(Card));
    TCards::CloseCards();
  }
  {
    TPartnerForm Edit(R, "erPartnerEditLookup", Variant(44));
    EXPECT_FALSE(Edit.Box->Properties()->ReadOnly());
    Edit.Box->ClickButton(1);
    TvkcPartnerEditFrame* Card = OpenCard<TvkcPartnerEditFrame>();
    ASSERT_NE(Card, nullptr);
    EXPECT_EQ(Card->DataSet()->FieldByName("Id")->AsInteger(), 44);
    EXPECT_TRUE(MayEdit(Card));
    TCards::CloseCards();
  }
  {
    // No partner: the edit item starts a new card, the view item opens nothing.
    TPartnerForm Edit(R, "erCarrierEditLookup", Variant::Null());
    Edit.Box->ClickButton(1);
    TvkcPartnerEditFrame* Card = OpenCard<TvkcPartnerEditFrame>();
    ASSERT_NE(Card, nullptr);
    EXPECT_EQ(Card->DataFrame()->State(), TpulDataFrameState::dsNew);
    // Gives up the new record first, so that the window is closed with no unsaved record in it.
    Card->DataFrame()->Cancel();
    TCards::CloseCards();
    TPartnerForm View(R, "erPartnerViewLookup", Variant::Null());
    View.Box->ClickButton(1);
    // OpenCard would spend its whole timeout waiting for a card that must not come. One pass over
    // the events is made instead, then the windows are searched for a visible edit form, whatever
    // frame it holds. This relies on the earlier card being closed already.
    QApplication::processEvents();
    for (QWidget* W : QApplication::topLevelWidgets())
      EXPECT_FALSE(qobject_cast<TgarApplicationEditForm*>(W) && W->isVisible()) << "a card opened for no value";
  }
}

TEST_F(TTourismUI, TheCarrierEditItemDropsDownCarriersWithoutTheTypeColumn) {
  TvkcCommonRepository R(*vkcCommonData());
  auto* P = dynamic_cast<TgarLookupComboBoxProperties*>(R.Item("erCarrierEditLookup")->Properties());
  ASSERT_NE(P, nullptr);
  // The exact list matters: it holds code, name, town and the outside-owner mark, and no type
  // field.
  EXPECT_EQ(P->ListFieldNames(), "ShortName;Name;TownId;ExternalOwned");
  TpulForm Form;
  auto* Box = dynamic_cast<TgarCustomLookupComboBox*>(P->CreateEditor(&Form));
  ASSERT_NE(Box, nullptr);
  Box->SetRepositoryItem(R.Item("erCarrierEditLookup"));
  Box->PrepareList();
  TgarGridDBDataController* C = Box->ListView()->DataController();
  std::vector<int> Keys;
  for (int Rec = 0; Rec < C->RecordCount(); ++Rec)
    if (!C->RecordFilter || C->RecordFilter(C, Rec)) Keys.push_back(VarToIntDef(Box->ListKey(Rec), -1));
  Box->ReleaseList();
  // The list has its own order, so the keys are sorted before the comparison. Comparing whole
  // vectors also fails on an extra or repeated partner, not just on a missing one.
  std::sort(Keys.begin(), Keys.end());
  EXPECT_EQ(Keys, (std::vector<int>{44, 60}));
}

TEST_F(TTourismUI, APartnerCellOfAReferenceListOpensThePartnersCardForViewing) {
  TCards Cards;
  TOpenedView Screen("TvkcServiceSetViewFrame", 1000, 360);
  auto* View = Screen.View;
  ASSERT_NE(View, nullptr);
  ASSERT_NE(View->HyperLinks, nullptr);
  TgarGridDBTableView* V = View->Grid->Levels()[0]->View();
  TgarGridDBDataController* C = V->DataController();
  TgarGridColumn* Supplier = C->ColumnByFieldName("SupplierId");
  ASSERT_NE(Supplier, nullptr);
  // The click needs a record index, not a key, so the row whose Id is 5 is looked up first; -1
  // means it was not found, and the loop stops at the first match.
  int Rec = -1;
  for (int R = 0; R < C->RecordCount() && Rec < 0; ++R)
    if (VarToIntDef(C->GetFieldValue(R, View->DataSet()->FieldByName("Id")), 0) == 5) Rec = R;
  ASSERT_GE(Rec, 0);
  // Calls the link handler directly with the row and column, so the test doesn't depend on where
  // the cell is drawn. The card must be that of the row's supplier, 41, and not of the row's own
  // Id, 5.
  View->HyperLinks->Click(Rec, Supplier);
  TvkcPartnerEditFrame* Card = OpenCard<TvkcPartnerEditFrame>();
  ASSERT_NE(Card, nullptr);
  EXPECT_EQ(Card->DataSet()->FieldByName("Id")->AsInteger(), 41);
  EXPECT_FALSE(MayEdit(Card));
  EXPECT_FALSE(RenderWidgetToPng(Card->window(), "TourismPartnerCardFromList").empty());
}

TEST_F(TTourismUI, ARecordAnotherSystemOwnsShowsItsNameInTheCodeColumnOfTheDropDown) {
  TvkcCommonRepository R(*vkcCommonData());
  TpulForm Form;
  for (const char* Item : {"erPartnerLookup", "erSupplierLookup", "erPartnerEditLookup"}) {
    auto* Box = dynamic_cast<TgarCustomLookupComboBox*>(R.Item(Item)->Properties()->CreateEditor(&Form));
    ASSERT_NE(Box, nullptr);
    Box->SetRepositoryItem(R.Item(Item));
    Box->PrepareList();
    TgarGridDBDataController* C = Box->ListView()->DataController();
    TgarGridColumn* Code = C->ColumnByFieldName("ShortName");
    ASSERT_NE(Code, nullptr);
    // Display texts by partner key, copied before the list is released. A key missing from the
    // list reads as an empty string below, which fails the comparison.
    std::map<int, std::string> Codes;
    for (int Rec = 0; Rec < C->RecordCount(); ++Rec) Codes[VarToIntDef(Box->ListKey(Rec), -1)] = C->GetDisplayText(Rec, Code);
    Box->ReleaseList();
    EXPECT_EQ(Codes[46], "ООО «Глобус Трэвел» (внешняя система)") << Item;
    EXPECT_EQ(Codes[41], "Экскурс") << Item;
  }
}

// Room categories show their room type before their code and name in the drop-down, and an outside
// owner's category or packet shows its name in the code column.
TEST_F(TTourismUI, PacketsAndRoomCategoriesShowTheirOwnTextsInTheDropDown) {
  const TpulLanguageId RU = LanguageCodeToId("RUS");
  const Variant Name("Улучшенный с видом на море");
  // Column 0 is the code, column 1 the name, and others pass unchanged. Room type 2 has the code
  // "SUP" and the name "Улучшенный", so "SUP SV" becomes "SUP SUP SV". With Owned set, the code
  // cell takes the name, and the type's name goes before it instead of its code. A Null type adds
  // no prefix.
  const struct {
    int Column;
    const char* Cell;
    bool Owned;
    Variant Type;
    const char* Text;
  } Categories[] = {
      {0, "SUP SV", false, Variant(2), "SUP SUP SV"},
      {1, "Улучшенный с видом на море", false, Variant(2), "Улучшенный Улучшенный с видом на море"},
      {0, "SUP SV", true, Variant(2), "Улучшенный Улучшенный с видом на море"},
      {1, "Улучшенный с видом на море", true, Variant(2), "Улучшенный Улучшенный с видом на море"},
      {2, "Номер с балконом", false, Variant(2), "Номер с балконом"},
      {0, "SUP SV", false, Variant::Null(), "SUP SV"},
  };
  for (const auto& C : Categories)
    EXPECT_EQ(RoomCategoryListCellText(C.Column, C.Cell, Name, C.Owned, C.Type, RU), C.Text) << C.Column << " " << C.Owned;
  EXPECT_EQ(AbodePacketListCodeText("BB", Variant("Завтрак"), true, RU), "Завтрак");
  EXPECT_EQ(AbodePacketListCodeText("BB", Variant("Завтрак"), false, RU), "BB");
  // An owned packet without a name falls back to its code, so the cell isn't left blank.
  EXPECT_EQ(AbodePacketListCodeText("BB", Variant::Null(), true, RU), "BB");

  // The drop-downs draw them so.
  TvkcCommonRepository R(*vkcCommonData());
  TpulForm Form;
  // Returns the first two cells, code and name, of the row with that key. The result is empty if
  // no row has it, so a missing record fails the comparison.
  auto Texts = [&](const char* Item, int Key) {
    auto* Box = dynamic_cast<TgarCustomLookupComboBox*>(R.Item(Item)->Properties()->CreateEditor(&Form));
    Box->SetRepositoryItem(R.Item(Item));
    Box->PrepareList();
    TgarGridDBDataController* C = Box->ListView()->DataController();
    std::vector<std::string> Row;
    for (int Rec = 0; Rec < C->RecordCount(); ++Rec)
      if (VarToIntDef(Box->ListKey(Rec), -1) == Key)
        for (int Col = 0; Col < 2; ++Col) Row.push_back(C->GetDisplayText(Rec, C->Column(Col)));
    Box->ReleaseList();
    return Row;
  };
  EXPECT_EQ(Texts("erHotelRoomCategoryLookup", 13),
            (std::vector<std::string>{"SUP SUP SV", "Улучшенный Улучшенный с видом на море"}));
  EXPECT_EQ(Texts("erAbodePacketLookup", 31), (std::vector<std::string>{"BB", "Завтрак"}));
}
