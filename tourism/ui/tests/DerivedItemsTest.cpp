// The items the repository makes from others against the stand-in: each takes its base's list,
// texts, filters and styles, and adds or turns one button into the card's (edit: ellipsis, view:
// glyph, the view items read-only); the tariff items over the common tariffs; the main
// organisation box choosing with the repository's item.
#include <QApplication>
#include <QLineEdit>

#include <set>
#include <vector>
#include <string>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/grid/garLookupStyles.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "runtime/pulVariants.h"
#include "testkit/vkcQuestionAnswers.h"
#include "tourism/boxes/vkcOrgLookupBoxes.h"
#include "tourism/common/vkcEnvironment.h"
#include "tourism/ui/vkcExtLookupItems.h"
#include "tourism/ui/vkcHyperLinks.h"
#include "tourism/ui/vkcLookupHints.h"
#include "tourism/ui/vkcLookupItems.h"
#include "tourism/ui/vkcReferenceViews.h"
#include "tourism/ui/vkcTreeLookupItems.h"
#include "tourism/ui/tests/CardTestForms.h"
#include "tourism/ui/tests/DropDownRender.h"
#include "tourism/ui/tests/TourismUIFixture.h"

// Each row of the table is checked against a live pair of items, the derived one and its base, out
// of one repository. The comparison with the base covers the class, the list, the key and the
// presence of a filter, while the button layout and the read-only flag are compared with the
// values in the row. A new derived item needs only a new row.
TEST_F(TTourismUI, ADerivedItemKeepsItsBasesListAndOpensTheCardWithItsOwnButton) {
  TvkcCommonRepository R(*vkcCommonData());
  // Card is an index into Buttons, counted from 0 with the drop-down button first. For
  // erEmployeeViewLookup the row reads: three buttons, the card's at index 2, a glyph, the editor
  // read-only and the button at index 0 hidden. A row may name the item itself as Base; then only
  // the button and read-only checks tell anything.
  struct Case {
    const char* Item;
    const char* Base;
    int Buttons;        // how many the item has
    int Card;           // the card's button
    TgarEditButtonKind Kind;
    bool ReadOnly;      // the view items that show a record only
    bool DropDownShown;
  } Cases[] = {
      {"erHotelEditLookup", "erHotelLookup", 2, 1, bkEllipsis, false, true},
      {"erTripEditLookup", "erTripLookup", 2, 1, bkEllipsis, false, true},
      {"erTransferExtEditLookup", "erTransferExtLookup", 2, 1, bkEllipsis, false, true},
      {"erServiceSetEditLookup", "erServiceSetLookup", 2, 1, bkEllipsis, false, true},
      {"erTourExtEditLookup", "erTourExtLookup", 2, 1, bkEllipsis, false, true},
      {"erPenaltySchemeEditLookup", "erPenaltySchemeLookup", 2, 1, bkEllipsis, false, true},
      {"erBonusSchemeEditLookup", "erBonusSchemeLookup", 2, 1, bkEllipsis, false, true},
      {"erOnceOnlySupplierEditLookup", "erOnceOnlySupplierEditLookup", 2, 1, bkEllipsis, false, true},
      {"erCommissionFeeSchemeViewLookup", "erCommissionFeeSchemeLookup", 2, 1, bkGlyph, false, true},
      {"erCommissionFeeSchemeEditLookup", "erCommissionFeeSchemeLookup", 2, 1, bkEllipsis, false, true},
      {"erInternetWorkRuleViewLookup", "erInternetWorkRuleLookup", 2, 1, bkGlyph, false, true},
      {"erPersonWorkRuleViewLookup", "erPersonWorkRuleLookup", 2, 1, bkGlyph, false, true},
      {"erTouragencyWorkRuleViewLookup", "erTouragencyWorkRuleLookup", 2, 1, bkGlyph, false, true},
      {"erCorporativeClientWorkRuleViewLookup", "erCorporativeClientWorkRuleLookup", 2, 1, bkGlyph, false, true},
      {"erSaleRuleViewLookup", "erSaleRuleLookup", 2, 1, bkGlyph, false, true},
      {"erPrepayTimelimitRuleViewLookup", "erPrepayTimelimitRuleLookup", 2, 1, bkGlyph, false, true},
      {"erEmployeeViewLookup", "erEmployeeLookup", 3, 2, bkGlyph, true, false},
      {"erOrgTreeViewLookup", "erOrgTreeLookup", 2, 1, bkGlyph, true, false},
      {"erPartnerEditLookup", "erPartnerLookup", 2, 1, bkEllipsis, false, true},
      {"erJuridicalPersonViewLookup", "erJuridicalPersonLookup", 2, 1, bkGlyph, false, true},
      {"erTariffViewLookupEx", "erTariffEditLookupEx", 2, 1, bkGlyph, false, true},
      {"erTariffCommissionEditLookupEx", "erTariffEditLookupEx", 2, 1, bkEllipsis, false, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Item);
    TgarEditRepositoryItem* Item = R.FindItem(C.Item);
    // A missing item ends the whole test here, so the rows after it are not tried; P could not be
    // read without it.
    ASSERT_NE(Item, nullptr);
    TgarEditProperties* P = Item->Properties();
    TgarEditProperties* Base = R.Item(C.Base)->Properties();
    // Comparing the Qt meta-objects asks for the same class, which is stricter than a cast to a
    // common ancestor: a plain lookup made from an extended one would fail.
    EXPECT_EQ(P->metaObject(), Base->metaObject()) << "an item of its base's kind";
    // This has to stop the test rather than just report, because the lines below index Buttons
    // with Card and with 0.
    ASSERT_EQ(int(P->Buttons().size()), C.Buttons);
    EXPECT_EQ(P->Buttons()[size_t(C.Card)].Kind, C.Kind);
    EXPECT_TRUE(P->Buttons()[size_t(C.Card)].Visible);
    if (C.Kind == bkGlyph) {
      // The kind alone does not prove that there is a picture to draw, so a glyph button must also
      // carry a non-null one.
      EXPECT_FALSE(P->Buttons()[size_t(C.Card)].Glyph.isNull());
    }
    EXPECT_EQ(P->ReadOnly(), C.ReadOnly);
    // Button 0 opens the list. The rows that expect it hidden are the same ones that expect a
    // read-only editor.
    EXPECT_EQ(P->Buttons()[0].Visible, C.DropDownShown);
    // The base's list: the same texts, the same filters.
    if (auto* L = dynamic_cast<TgarCustomLookupProperties*>(P)) {
      auto* B = dynamic_cast<TgarCustomLookupProperties*>(Base);
      // These are pointers: the derived item must share the base's dataset object, and a second
      // dataset with equal rows would not pass.
      EXPECT_EQ(L->ListDataSet(), B->ListDataSet());
      EXPECT_EQ(L->KeyFieldNames(), B->KeyFieldNames());
    }
    // Only having a filter is compared: both items have one or both have none. Whether the two
    // filters pass the same records is not checked here.
    EXPECT_EQ(FindLookupItemFilter(Item) != nullptr, FindLookupItemFilter(R.Item(C.Base)) != nullptr);
  }
  // Texts and drop-downs as the base's: a transfer no longer in use is named, only those in use
  // offered; an employee shows his name.
  auto* Transfer = dynamic_cast<TgarExtLookupComboBoxProperties*>(R.Item("erTransferExtEditLookup")->Properties());
  auto* TransferBase = dynamic_cast<TgarExtLookupComboBoxProperties*>(R.Item("erTransferExtLookup")->Properties());
  EXPECT_EQ(Transfer->View(), TransferBase->View());
  EXPECT_EQ(Transfer->GetDisplayText(Variant(1)), TransferBase->GetDisplayText(Variant(1)));
  // Two empty texts would satisfy the comparison above, so the text of key 1 must also hold
  // something.
  EXPECT_FALSE(Transfer->GetDisplayText(Variant(1)).empty());
  EXPECT_EQ(R.Item("erEmployeeViewLookup")->Properties()->GetDisplayText(Variant(1)),
            R.Item("erEmployeeLookup")->Properties()->GetDisplayText(Variant(1)));
}

// The four items are first compared by their set-up (fields, buttons, list source), then the texts
// of two of them are checked against a real record of the tariffs' dataset.
TEST_F(TTourismUI, TheTariffItemsNameCommonTariffsWithoutTheBaseTariffColumn) {
  TvkcCommonRepository R(*vkcCommonData());
  auto* Pattern = R.LookupProperties("erTariffPatternEditLookupEx");
  auto* Edit = R.LookupProperties("erTariffEditLookupEx");
  auto* Plain = R.LookupProperties("erTariffLookupEx");
  auto* Supplier = R.LookupProperties("erTariffSupplierEditLookupEx");
  ASSERT_TRUE(Pattern && Edit && Plain && Supplier);
  EXPECT_EQ(Pattern->ListFieldName(), "ShortName");
  // ListFieldNames is the whole list parted by semicolons, ListFieldName the one field out of it
  // that is shown as the text. With three columns listed, the text field must still be ShortName.
  EXPECT_EQ(Edit->ListFieldNames(), "ShortName;Name_multilanguage;ExternalOwned");
  EXPECT_EQ(Edit->ListFieldName(), "ShortName");
  EXPECT_EQ(Edit->Buttons().size(), 2u);
  EXPECT_EQ(Plain->Buttons().size(), 1u) << "no ellipsis";
  EXPECT_EQ(Supplier->ListSource(), nullptr) << "its user gives the supplier's tariffs";
  EXPECT_EQ(Supplier->ListFieldName(), "ShortName");
  TDataSet* Tariffs = Pattern->ListDataSet();
  ASSERT_NE(Tariffs, nullptr);
  // The dataset belongs to the common data and may be open already, so it is opened only when
  // needed.
  if (!Tariffs->Active()) Tariffs->Open();
  ASSERT_FALSE(Tariffs->IsEmpty());
  // The key and the expected ShortName both come from the dataset's current record, so the test
  // does not depend on particular tariffs, only on there being one.
  const Variant First = Tariffs->FieldByName("Id")->Value();
  EXPECT_EQ(Edit->GetDisplayText(First), Tariffs->FieldByName("ShortName")->AsString());
  EXPECT_EQ(Plain->GetDisplayText(First), Edit->GetDisplayText(First));
}

// The box is bound to a one-row record holding organisation 1. The test opens the list twice and
// picks organisation 5 each time: the first choice is refused at the question and must leave 1 in
// the record, the second must write 5.
TEST_F(TTourismUI, TheMainOrganisationBoxChoosesWithTheRepositorysItemAndAsksBeforeAnotherOne) {
  TvkcReferenceViewsModule Module;
  TQueuedAnswers Answers;
  std::function<bool()> Saved = CanAccessFullOrgListHook();
  // The hook is replaced for this test so that the full list is allowed, and the former one is put
  // back in the last line, as other code reads the same hook.
  CanAccessFullOrgListHook() = [] { return true; };
  TpulClientDataSet Params;
  Params.FieldDefs().Add("RootOrgId", ftInteger);
  Params.CreateDataSet();
  Params.Append();
  Params.FieldByName("RootOrgId")->SetAsInteger(1);
  Params.Post();
  TDataSource Source;
  Source.SetDataSet(&Params);
  // Form is declared after Params and Source and is therefore destroyed before them, so the box
  // bound to them goes first.
  TpulForm Form;
  Form.resize(360, 260);
  auto* Box = new TvkcRootOrgLookupBox(&Form);
  Box->setGeometry(8, 8, 320, 60);
  Box->RootOrgBinding()->SetDataSource(&Source);
  Box->RootOrgBinding()->SetDataField("RootOrgId");
  Form.show();
  QApplication::processEvents();
  auto* Edit = dynamic_cast<TvkcExtLookupComboBox*>(Box->eRootOrgId);
  ASSERT_NE(Edit, nullptr) << "the repository's extended item";
  EXPECT_EQ(Edit->RepositoryItem(), VkcRepository().Item("erRootOrgLookup"));
  EXPECT_EQ(Edit->EditingText(), "Вояж");
  Edit->DropDown();
  ASSERT_TRUE(Edit->DroppedDown());
  TgarGridDBTableView* List = Edit->ListView();
  EXPECT_EQ(List->DataController()->Column(0)->Caption, "Код");
  QApplication::processEvents();
  // The first opening shows every row under the header (it was once squeezed to the header).
  const int Rows = List->model()->rowCount();
  ASSERT_EQ(Rows, 2);
  // The height is measured in rows: with rows of 20 pixels and two records the viewport needs at
  // least 40.
  EXPECT_GE(List->viewport()->height(), Rows * List->sizeHintForRow(0));
  // ... and its window holds the list and its grip, with no empty room below them.
  EXPECT_LE(Edit->PopupWindow()->height(), List->height() + 2 * List->sizeHintForRow(0));
  EXPECT_FALSE(RenderWithDropDownToPng(&Form, Edit, "TourismRootOrgBoxDropDown").empty());
  // Cancel: the own main organisation stays, in the record too.
  Answers.Replies = {false};
  // The row is looked up by its key, since its position depends on the list's order. CloseUp(true)
  // then takes the focused row as the choice.
  ASSERT_TRUE(List->FocusRecord(List->DataController()->FindRecordIndexByKey(Variant(5))));
  Edit->CloseUp(true);
  ASSERT_EQ(Answers.Questions.size(), 1u);
  EXPECT_EQ(Answers.Questions[0], vkcOtherRootOrgQuestion);
  EXPECT_EQ(Params.FieldByName("RootOrgId")->AsInteger(), 1);
  // OK: Baltika is taken into the record.
  Edit->DropDown();
  // List was fetched at the first opening and is used again, which relies on the edit keeping its
  // view between openings. No new reply is queued before this second choice.
  ASSERT_TRUE(List->FocusRecord(List->DataController()->FindRecordIndexByKey(Variant(5))));
  Edit->CloseUp(true);
  EXPECT_EQ(Params.FieldByName("RootOrgId")->AsInteger(), 5);
  EXPECT_TRUE(Box->IsOrgAccepted(Variant(5)));
  Box->RootOrgBinding()->SetDataSource(nullptr);
  CanAccessFullOrgListHook() = Saved;
}

// The expected names are not all written out: the partner's is read from the partner lookup, and
// for the organisation it is enough that some name follows the label.
TEST_F(TTourismUI, AOneOffSupplierCardIsHintedWithWhomItPays) {
  TvkcCommonRepository R(*vkcCommonData());
  TvkcVerboseHint Hint = LookupItemVerboseHint("erOnceOnlySupplierEditLookup");
  ASSERT_TRUE(Hint);
  TDataSet* Partners = vkcCommonData()->FindLookup("cdsPartnerLookup");
  if (!Partners->Active()) Partners->Open();
  const std::string Excursions = VarToStr(Partners->Lookup("Id", Variant(41), "Name"));
  ASSERT_FALSE(Excursions.empty());
  // Card 1 pays partner 41, so the second line names a supplier; card 2 below names an
  // organisation instead. The lines are parted by CR LF.
  EXPECT_EQ(Hint(Variant(1), "RUS"), "Гид Сочи\r\nПоставщик: " + Excursions);
  const std::string Own = Hint(Variant(2), "RUS");
  // Searching backwards from position 0 can match only at the very start, so this is a "starts
  // with" test.
  EXPECT_EQ(Own.rfind("Своя машина\r\nОрганизация: ", 0), 0u) << Own;
  EXPECT_GT(Own.size(), std::string("Своя машина\r\nОрганизация: ").size()) << "the organisation is named";
  EXPECT_EQ(Hint(Variant::Null(), "RUS"), "");
}

TEST_F(TTourismUI, ACardButtonWhoseDocumentHasNoCardYetShowsTheRecordAsItsListHoldsIt) {
  TvkcCommonRepository R(*vkcCommonData());
  // Gives the key of a lookup's first record, opening the lookup if needed and moving its cursor
  // there. The key field is a parameter because its spelling differs: the tours' row passes "ID",
  // the others "Id".
  auto FirstKey = [](const char* Lookup, const char* Key) {
    TgarClientDataSource* L = vkcCommonData()->FindLookup(Lookup);
    if (!L->Active()) L->Open();
    L->First();
    return L->FieldByName(Key)->Value();
  };
  struct Case {
    const char* Item;
    int Button;
    Variant Key;
    const char* Png;
  } Cases[] = {
      {"erHotelEditLookup", 1, Variant(1), "TourismHotelCardFromItsEditor"},
      {"erTripEditLookup", 1, FirstKey("cdsTripLookup", "Id"), ""},
      {"erTransferExtEditLookup", 1, FirstKey("cdsTransferLookup", "Id"), ""},
      {"erServiceSetEditLookup", 1, FirstKey("cdsServiceSetLookup", "Id"), ""},
      {"erTourExtEditLookup", 1, FirstKey("cdsTourLookup", "ID"), ""},
      {"erSaleRuleViewLookup", 1, FirstKey("cdsSaleRuleLookup", "Id"), ""},
      {"erEmployeeViewLookup", 2, Variant(1), ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Item);
    // An empty key would open no card, as the end of this test shows, so it is caught here before
    // it looks like a fault of the button.
    ASSERT_FALSE(VarIsEmptyValue(C.Key));
    TpulForm Form;
    TgarCustomEdit* Box = R.Item(C.Item)->Properties()->CreateEditor(&Form);
    Box->SetEditValue(C.Key);
    Box->resize(320, Box->sizeHint().height());
    Form.resize(340, 40);
    Form.show();
    QApplication::processEvents();
    Box->ClickButton(C.Button);
    QApplication::processEvents();
    const std::vector<QWidget*> Cards = ShownRecordCards();
    // Exactly one card may be open, which holds only because each pass closes its own card at the
    // end and lets the events run.
    ASSERT_EQ(Cards.size(), 1u) << "the record's card";
    // The button and the card both say that the record is only shown.
    EXPECT_EQ(Box->Properties()->Buttons()[size_t(C.Button)].Hint, VkcListedRecordButtonHint);
    EXPECT_EQ(Cards[0]->windowTitle().toStdString(), Box->Properties()->GetDisplayText(C.Key) + " (только просмотр)");
    // Without any line edit the loop below would check nothing and pass, so there must be at least
    // one.
    EXPECT_FALSE(Cards[0]->findChildren<QLineEdit*>().empty());
    for (QLineEdit* Value : Cards[0]->findChildren<QLineEdit*>()) EXPECT_TRUE(Value->isReadOnly());
    // Only the hotel's row names a picture, so the checks of its town, category and group run for
    // it alone. The editors are found by object names equal to the record's field names.
    if (*C.Png) {
      // The records it refers to by their names.
      auto* Town = Cards[0]->findChild<QLineEdit*>("TownId");
      ASSERT_NE(Town, nullptr);
      EXPECT_EQ(Town->text().toStdString(), "Сочи");
      EXPECT_EQ(Cards[0]->findChild<QLineEdit*>("CategoryId")->text().toStdString(), "Четыре звезды");
      EXPECT_EQ(Cards[0]->findChild<QLineEdit*>("GroupId")->text().toStdString(), "Отели Сочи");
      EXPECT_FALSE(RenderWidgetToPng(Cards[0], C.Png).empty());
    }
    Cards[0]->close();
    QApplication::processEvents();
  }
  // A document with a card of its own opens it: its button says so.
  {
    TCards WithCards;
    // A second repository is built while WithCards exists, and the hints are read from it and not
    // from R. The hotel still has the hint of a listed record there.
    TvkcCommonRepository Carded(*vkcCommonData());
    EXPECT_EQ(Carded.Item("erPartnerEditLookup")->Properties()->Buttons()[1].Hint, "Открыть");
    EXPECT_EQ(Carded.Item("erJuridicalPersonViewLookup")->Properties()->Buttons()[1].Hint, "Просмотр");
    EXPECT_EQ(Carded.Item("erHotelEditLookup")->Properties()->Buttons()[1].Hint, VkcListedRecordButtonHint);
  }
  // No value: nothing to show.
  TpulForm Form;
  TgarCustomEdit* Box = R.Item("erHotelEditLookup")->Properties()->CreateEditor(&Form);
  Form.show();
  // SetEditValue was not called on this editor, so the click has no key to show. The empty result
  // also needs the last card of the loop to be closed.
  Box->ClickButton(1);
  QApplication::processEvents();
  EXPECT_TRUE(ShownRecordCards().empty());
}
