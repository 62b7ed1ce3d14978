// The items whose records their user gives (a tour's points, a contract's contacts, a person, a
// personal card, offer prefixes, ...): each shows its record's text, returns the key of a typed
// name, and refuses a name it does not list (the offer prefixes take a new one); the view items
// show only; the registered class lists name their classes; the hotel list editor names its
// groups and hotels.
#include <QApplication>
#include <QFormLayout>
#include <QLineEdit>

#include <string>
#include <vector>

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "runtime/pulSysUtils.h"
#include "tourism/boxes/vkcTouristProfileEditStartup.h"
#include "tourism/boxes/vkcTouristProfileEditors.h"
#include "tourism/cards/vkcPersonEditFrm.h"
#include "tourism/common/vkcIdLists.h"
#include "tourism/common/vkcNameTexts.h"
#include "tourism/ui/vkcLookupHints.h"
#include "tourism/ui/vkcLookupItems.h"
#include "tourism/ui/vkcReferenceViews.h"
#include "tourism/ui/tests/CardTestForms.h"
#include "tourism/ui/tests/DropDownRender.h"
#include "tourism/ui/tests/TourismUIFixture.h"

namespace {

// Splits a semicolon-separated field list: "A;B" gives A and B. An empty list gives no names, and
// a trailing semicolon adds none, because the loop stops once the rest is empty.
std::vector<std::string> FieldNames(const std::string& List) {
  std::vector<std::string> Names;
  for (std::string Rest = List; !Rest.empty();) {
    const size_t At = Rest.find(';');
    // Without a semicolon At is npos, and substr then takes the whole rest as the last name.
    Names.push_back(Rest.substr(0, At));
    Rest = At == std::string::npos ? std::string() : Rest.substr(At + 1);
  }
  return Names;
}

// Two records of the item's key and list fields: keys Keys[i], texts Names[i] in its text field.
void FillList(TpulClientDataSet& D, const TgarLookupComboBoxProperties& P, const Variant (&Keys)[2], const char* const (&Names)[2]) {
  // The first key alone decides the type of the key field: 7 makes an integer field, "SPO" a
  // string field of 40. Both keys of a pair must therefore be of the same kind.
  const bool TextKey = Keys[0].VarType() != varInteger;
  D.FieldDefs().Add(P.KeyFieldNames(), TextKey ? ftString : ftInteger, TextKey ? 40 : 0);
  // The key field may also be named among the list fields. It is skipped here, ignoring case, so
  // that it is not defined twice.
  for (const std::string& F : FieldNames(P.ListFieldNames()))
    if (!AnsiSameText(F, P.KeyFieldNames()))
      D.FieldDefs().Add(F, AnsiLowerCase(F).find("multilanguage") != std::string::npos ? ftBlob : ftString, 60);
  D.CreateDataSet();
  for (int I = 0; I < 2; ++I) {
    D.Append();
    D.FieldByName(P.KeyFieldNames())->SetValue(Keys[I]);
    // Only the main list field gets a text; further list fields stay unset in both records.
    TField* Text = D.FieldByName(P.ListFieldName());
    // A field with "multilanguage" in its name was defined as a blob above, so its text has to be
    // packed as a Russian entry first. A plain string field takes the UTF-8 text directly.
    if (Text->DataType() == ftBlob) {
      Variant ML;
      SetMLText(ML, LanguageCodeToId("RUS"), Utf8ToWide(Names[I]));
      Text->SetValue(ML);
    } else {
      Text->SetAsString(Names[I]);
    }
    D.Post();
  }
}

}  // namespace

TEST_F(TTourismUI, TheItemsOverTheirUsersRecordsShowReturnAndRefuseAsTheirListSays) {
  // The rows below drive one sequence: check the item's settings, give it two records, show the
  // first, type the second one's name, then type a name that is in neither.
  TvkcCommonRepository R(*vkcCommonData());
  struct Case {
    const char* Item;
    Variant Keys[2];
    const char* Names[2];
    bool TakesNew;        // a name not listed becomes the value
    bool ReadOnly;
    bool DropDownShown;
    int Buttons;
    TgarEditButtonKind Own;  // the kind of button 1, when there is one
    // Rows that leave this out expect automatic refresh; the prefix and service group rows end
    // with an explicit false.
    bool AutoRefresh = true;
  } Cases[] = {
      {"erPersonalCardViewLookup", {Variant(7), Variant(8)}, {"ПК-0007", "ПК-0008"}, false, true, false, 2, bkGlyph},
      {"erContractViewPatternLookup", {Variant(15), Variant(16)}, {"Д-15/2026", "Д-16/2026"}, false, false, false, 2, bkGlyph},
      {"erSPONumberPrefixLookup", {Variant("SPO"), Variant("ЛЕТО")}, {"SPO", "ЛЕТО"}, true, false, true, 1, bkDown, false},
      {"erContactLookup", {Variant(3), Variant(4)}, {"Иванова Анна", "Петров Олег"}, false, false, true, 2, bkEllipsis},
      {"erTourPointLookup", {Variant(1), Variant(2)}, {"Сочи", "Адлер"}, false, false, true, 1, bkDown},
      {"erTripTimetableEditLookup", {Variant(5), Variant(6)}, {"Ежедневно 08:00", "По субботам"}, false, false, true, 1, bkDown},
      {"erTourServiceGroupEditLookup", {Variant(1), Variant(2)}, {"Экскурсии", "Трансферы"}, false, false, true, 2, bkEllipsis,
       false},
      {"erServiceContractLookup", {Variant(21), Variant(22)}, {"У-21", "У-22"}, false, false, true, 1, bkDown},
      {"erPersonEditLookup", {Variant(31), Variant(32)}, {"Иванов Иван", "Петров Пётр"}, false, false, false, 2, bkEllipsis},
      {"erHotelContractPatternEditLookup", {Variant(41), Variant(42)}, {"Д-41", "Д-42"}, false, false, true, 1, bkDown},
      {"erHotelContractEditLookup", {Variant(41), Variant(42)}, {"Д-41", "Д-42"}, false, false, true, 1, bkDown},
      {"erHotelContractQuotaLookup", {Variant(51), Variant(52)}, {"Q-A", "Q-B"}, false, false, true, 1, bkDown},
      {"erHotelVisitTimeTableLookup", {Variant(61), Variant(62)}, {"Заезды по субботам", "Ежедневно"}, false, false, true, 1, bkDown},
      {"erAbodeBlockGroupLookup", {Variant(71), Variant(72)}, {"Блок А", "Блок Б"}, false, false, true, 1, bkDown},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Item);
    TvkcLookupComboBoxProperties* P = R.LookupProperties(C.Item);
    ASSERT_NE(P, nullptr);
    // Checked before a source is attached, since the item must arrive without records of its own.
    EXPECT_EQ(P->ListSource(), nullptr) << "its user gives the records";
    EXPECT_EQ(P->ReadOnly(), C.ReadOnly);
    EXPECT_EQ(P->ListAutoRefresh(), C.AutoRefresh);
    // Stops the test on a wrong count, because the buttons are indexed right after.
    ASSERT_EQ(int(P->Buttons().size()), C.Buttons);
    EXPECT_EQ(P->Buttons()[0].Visible, C.DropDownShown);
    if (C.Buttons > 1) {
      EXPECT_EQ(P->Buttons()[1].Kind, C.Own);
      EXPECT_TRUE(P->Buttons()[1].Visible);
    }
    // Locals are destroyed in reverse order, so the form goes first, then the source, and the
    // records last.
    TpulClientDataSet List;
    FillList(List, *P, C.Keys, C.Names);
    TDataSource Source;
    Source.SetDataSet(&List);
    TpulForm Form;
    auto* Box = static_cast<TgarCustomLookupComboBox*>(P->CreateEditor(&Form));
    // The source is set on the properties of the created box, not through P.
    static_cast<TgarLookupComboBoxProperties*>(Box->Properties())->SetListSource(&Source);
    Box->SetEditValue(C.Keys[0]);
    EXPECT_EQ(Box->EditingText(), C.Names[0]) << "shows its record's text";
    // A read-only item is finished once its text is shown; the typing steps below do not apply to
    // it.
    if (C.ReadOnly) continue;
    Box->InnerEdit()->setText(QString::fromUtf8(C.Names[1]));
    // QLineEdit emits textEdited for user input but not for setText, so the signal is raised by
    // hand to make the box treat the text as typed.
    Box->InnerEdit()->textEdited(Box->InnerEdit()->text());
    EXPECT_TRUE(Box->ValidateEdit(false));
    EXPECT_TRUE(VarSameValues(Box->EditValue(), C.Keys[1])) << "returns the key of a typed name";
    // This name is in none of the pairs, so it tests the answer to an unlisted name.
    Box->InnerEdit()->setText(QString::fromUtf8("Нет такого"));
    Box->InnerEdit()->textEdited(Box->InnerEdit()->text());
    EXPECT_EQ(Box->ValidateEdit(false), C.TakesNew);
    // A refused name leaves the value of the previous step: for the contract item the box still
    // holds 16. The prefix item takes the typed text itself as its value. Comparing as text covers
    // integer and string keys alike.
    EXPECT_EQ(VarToStr(Box->EditValue()), C.TakesNew ? std::string("Нет такого") : VarToStr(C.Keys[1]));
  }
}

TEST_F(TTourismUI, TheClassListsNameTheRegisteredClassesAndTheHotelListItsHotels) {
  TvkcCommonRepository R(*vkcCommonData());
  TvkcCommonData& Data = *vkcCommonData();
  // A tourist profile editor the program has registered.
  ASSERT_TRUE(Data.cdsTouristProfileCls.Active());
  // Adds one class record by hand, so that the profile item has at least one name to show.
  Data.cdsTouristProfileCls.Append();
  Data.cdsTouristProfileCls.FieldByName("ClsId")->SetAsString("{5E2B1C40-0A11-4C7E-9D21-3F0A6B7C8D01}");
  Data.cdsTouristProfileCls.FieldByName("Name")->SetAsString("Анкета VIP-сервиса");
  Data.cdsTouristProfileCls.Post();
  // This id belongs to no record added here and stands for a class the program does not know.
  const std::string Unknown = "{00000000-0000-0000-0000-0000000000AA}";
  struct Case {
    const char* Item;
    TDataSet* Classes;
    bool IdForUnknown;
  } Cases[] = {{"erTouristProfileClass", &Data.cdsTouristProfileCls, false}, {"erOrderClsid", &Data.cdsCustomOrderCls, true}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Item);
    TvkcLookupComboBoxProperties* P = R.LookupProperties(C.Item);
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->ListDataSet(), C.Classes);
    EXPECT_EQ(P->KeyFieldNames(), "ClsId");
    EXPECT_FALSE(P->ListAutoRefresh()) << "the program's own list is not read again";
    // A class not registered shows nothing, or its id where the item says so.
    EXPECT_EQ(P->GetDisplayText(Variant(Unknown)), C.IdForUnknown ? Unknown : std::string());
    // Null shows nothing for both items, even for the one that shows the id of an unknown class.
    EXPECT_EQ(P->GetDisplayText(Variant::Null()), "");
    // A class list may be empty in this fixture; the name is compared only when there is a record
    // to read. First makes that record current.
    if (!C.Classes->IsEmpty()) {
      C.Classes->First();
      EXPECT_EQ(P->GetDisplayText(C.Classes->FieldByName("ClsId")->Value()), C.Classes->FieldByName("Name")->AsString());
    }
  }
  // Removes the record added at the start; this relies on the appended record standing last.
  Data.cdsTouristProfileCls.Last();
  Data.cdsTouristProfileCls.Delete();
  // The hotel list: its text and hint name the hotels; the list is chosen with the item's button.
  TvkcLookupComboBoxProperties* Hotels = R.LookupProperties("erHotelAvailLookupEdit");
  ASSERT_NE(Hotels, nullptr);
  // The exact count is required before the two buttons are indexed.
  ASSERT_EQ(Hotels->Buttons().size(), 2u);
  EXPECT_FALSE(Hotels->Buttons()[0].Visible);
  EXPECT_EQ(Hotels->Buttons()[1].Kind, bkEllipsis);
  // The item's value is not a single key but an integer array packed in a blob. This pair gives
  // one hotel name in the text, in a short form, and the full name in the hint.
  const Variant List = IntegerArrayToBlobVariant(TIntegerArray{0, 1});
  // The text shows the hotel's short name, the hint its name in the language.
  EXPECT_EQ(Hotels->GetDisplayText(List), "Объекты размещения: Морск.звезда");
  EXPECT_EQ(LookupItemVerboseHint("erHotelAvailLookupEdit")(List, "RUS"), "Объекты размещения: Морская звезда");
  // An array holding -1 gives the "optional" text, whereas Null gives an empty text; the two must
  // not be confused.
  EXPECT_EQ(Hotels->GetDisplayText(IntegerArrayToBlobVariant(TIntegerArray{-1})), "(Необязательно)");
  EXPECT_EQ(Hotels->GetDisplayText(Variant::Null()), "");
}

TEST_F(TTourismUI, APersonsCardNamesHisPersonalCardsWithThePersonalCardItemWhoseButtonShowsTheCard) {
  // Declared before the frame, so it exists when the frame is built and is destroyed after it.
  TvkcReferenceViewsModule Module;  // the session's repository
  TvkcPersonEditFrame F;
  // Opens the record with key 1; the rest of the test depends on it, so a failure ends the test.
  ASSERT_TRUE(F.Edit(Variant(1), false));
  F.resize(900, 560);
  F.show();
  // Lets Qt handle the pending show and layout events before the grid is examined.
  QApplication::processEvents();
  TgarGridDBTableView* Cards = F.dgPerson_PersonalCard->Levels()[0]->View();
  TgarGridDBDataController* C = Cards->DataController();
  TgarGridColumn* Card = C->ColumnByName("gcPersonalCardId");
  ASSERT_NE(Card, nullptr);
  EXPECT_TRUE(Card->Visible);
  EXPECT_EQ(Card->Caption, "№ персональной карты");
  EXPECT_FALSE(C->ColumnByName("gcDocNumber")->Visible);
  EXPECT_FALSE(C->ColumnByName("gcDocumentStatus")->Visible);
  // Exactly one row is required, since row 0 is read next.
  ASSERT_EQ(C->RecordCount(), 1);
  // The column is bound to the card's id, yet the cell must show the number: the lookup item
  // translates one into the other.
  EXPECT_EQ(C->GetDisplayText(0, Card), "ПК-000101");
  // Checks only that an image was produced; its appearance is not compared.
  EXPECT_FALSE(RenderWidgetToPng(&F, "TourismPersonCardPersonalCards").empty());
  // The item's button shows the card read-only.
  TpulForm Form;
  // Builds an editor from the column's own properties, so the item is tested as the grid uses it.
  TgarCustomEdit* Box = Card->Properties->CreateEditor(&Form);
  EXPECT_TRUE(Box->Properties()->ReadOnly());
  Box->SetEditValue(Variant(1));
  EXPECT_EQ(Box->EditingText(), "ПК-000101");
  Form.show();
  // Button 1 is the item's own button; button 0 is the drop-down button, which this item hides.
  // The click must work although the editor is read-only.
  Box->ClickButton(1);
  QApplication::processEvents();
  const std::vector<QWidget*> Shown = ShownRecordCards();
  // One card and no more may be open, because the next step reads the first entry.
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0]->findChild<QLineEdit*>("DocNumber")->text().toStdString(), "ПК-000101");
  Shown[0]->close();
  // Ends the editing begun by Edit without saving the person.
  F.DataFrame()->Cancel();
}

TEST_F(TTourismUI, TheTouristProfileClassItemNamesTheProfileEditorsTheProgramRegistered) {
  TvkcCommonData& Data = *vkcCommonData();
  ASSERT_TRUE(Data.cdsTouristProfileCls.Active());
  // Starts from an empty list, so that the count of 3 below comes from the registration alone.
  Data.cdsTouristProfileCls.EmptyDataSet();
  RegisterSupplierTouristProfileEditors();
  {
    // The repository lives in an inner block, so it is gone before the editors are unregistered.
    TvkcCommonRepository R(Data);
    TvkcLookupComboBoxProperties* P = R.LookupProperties("erTouristProfileClass");
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(Data.cdsTouristProfileCls.RecordCount(), 3);
    // The list is keyed by the CLSID in its braced text form, so the GUID is converted before the
    // lookup.
    const std::string Clsid = GUIDToBracedString(VIPServiceTouristProfileEditHelper().GetProfileClsid());
    EXPECT_EQ(P->GetDisplayText(Variant(Clsid)), "Авиа \"ВИП Сервис\"");
  }
  UnregisterSupplierTouristProfileEditors();
  // Leaves the class list empty, whatever the unregistration has done with its records.
  Data.cdsTouristProfileCls.EmptyDataSet();
}

TEST_F(TTourismUI, TheItemsOverTheirUsersRecordsOnAFormShowTheirButtonsAndTheirList) {
  TvkcCommonRepository R(*vkcCommonData());
  TpulForm Form;
  Form.resize(600, 190);
  auto* Grid = new QFormLayout(&Form);
  // Adds one captioned row to the form. A null List skips filling and attaching records, and Keys,
  // Names and Source are then not used.
  auto Add = [&](const char* Caption, const char* Item, TpulClientDataSet* List, TDataSource* Source, const Variant (&Keys)[2],
                 const char* const (&Names)[2], const Variant& Value) {
    TvkcLookupComboBoxProperties* P = R.LookupProperties(Item);
    auto* Box = static_cast<TgarCustomLookupComboBox*>(P->CreateEditor(&Form));
    // The item's name becomes the object name, by which findChild finds the box later.
    Box->setObjectName(Item);
    if (List) {
      FillList(*List, *P, Keys, Names);
      Source->SetDataSet(List);
      static_cast<TgarLookupComboBoxProperties*>(Box->Properties())->SetListSource(Source);
    }
    Box->SetEditValue(Value);
    Grid->addRow(QString::fromUtf8(Caption), Box);
    return Box;
  };
  TpulClientDataSet Cards, Contracts, Prefixes;
  TDataSource CardSource, ContractSource, PrefixSource;
  // Fillers for the hotel row, which passes no list and finds its hotel names itself.
  const Variant None[2] = {Variant(), Variant()};
  const char* const NoNames[2] = {"", ""};
  Add("Персональная карта клиента:", "erPersonalCardViewLookup", &Cards, &CardSource, {Variant(7), Variant(8)},
      {"ПК-0007", "ПК-0008"}, Variant(7));
  Add("Договор:", "erContractViewPatternLookup", &Contracts, &ContractSource, {Variant(15), Variant(16)},
      {"Д-15/2026", "Д-16/2026"}, Variant(16));
  Add("Объекты размещения:", "erHotelAvailLookupEdit", nullptr, nullptr, None, NoNames,
      IntegerArrayToBlobVariant(TIntegerArray{0, 1}));
  // This box is kept because its list is opened below; the other boxes are found again by name.
  TgarCustomLookupComboBox* Prefix = Add("Префикс:", "erSPONumberPrefixLookup", &Prefixes, &PrefixSource,
                                         {Variant("SPO"), Variant("ЛЕТО")}, {"SPO", "ЛЕТО"}, Variant("SPO"));
  Form.show();
  QApplication::processEvents();
  for (const char* Item : {"erPersonalCardViewLookup", "erContractViewPatternLookup", "erHotelAvailLookupEdit"})
    EXPECT_FALSE(Form.findChild<TgarCustomLookupComboBox*>(Item)->EditingText().empty()) << Item;
  Prefix->DropDown();
  // The list view is read next, so the test stops here if the list did not open.
  ASSERT_TRUE(Prefix->DroppedDown());
  // The two rows are the two records that FillList wrote.
  EXPECT_EQ(Prefix->ListView()->model()->rowCount(), 2);
  // Rendered while the list is still open, so that form and list appear together in the image.
  EXPECT_FALSE(RenderWithDropDownToPng(&Form, Prefix, "TourismBoundLookupItems").empty());
  Prefix->CloseUp(false);
}
