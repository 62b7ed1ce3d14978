// The tour operator's items of the session repository driven through their real editors: the order
// book statuses' check combo (a bit per status, never offering the annulled books), the extended
// statuses filled from their lookup, the order-number list with its refusal, the stop-sale hours,
// the enumerations with their hints, the date choices, the touragency lookup and the extended
// statuses' check tree; a grid of them.
#include <QApplication>
#include <QBoxLayout>
#include <QListWidget>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <set>

#include "controls/grid/garDropDownEdit.h"
#include "controls/grid/garExtCtrls.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/pulForms.h"
#include "controls/select/garLookupCheckTree.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garRepositoryItemRefresh.h"
#include "controls/pulFormRender.h"
#include "framework/garLanguageManager.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "testkit/pulGridTyping.h"
#include "tourism/common/vkcIdLists.h"
#include "tourism/common/vkoCommonDm.h"
#include "tourism/ui/tests/RowsGrid.h"
#include "tourism/ui/tests/TourismUIFixture.h"
#include "tourism/ui/vkcLookupHints.h"
#include "tourism/ui/vkcLookupItems.h"

namespace {

// Gives the repository item's own properties object, not a copy and not owned by the caller, so a
// setting changed through this pointer changes the item itself. The name has to be one the
// repository knows, as the item found is used without a check.
TgarEditProperties* PropertiesOf(const char* Item) { return VkcRepository().Item(Item)->Properties(); }

// The texts come in row order, so an index in the result is the row number ClickRow takes as long
// as the list isn't filled again: "Оплачено" at index 6 is clicked as row 6.
std::vector<std::string> ListTexts(QListWidget* L) {
  std::vector<std::string> Texts;
  for (int I = 0; I < L->count(); ++I) Texts.push_back(L->item(I)->text().toStdString());
  return Texts;
}

// A form with the editors of the items, one under the other.
struct TEditorsForm {
  // Owns the editors too: adding a widget to the layout makes it the form's child, so the pointers
  // Add returns are valid just as long as this struct lives.
  std::unique_ptr<QWidget> Form = std::make_unique<QWidget>();
  TEditorsForm() {
    Form->resize(460, 260);
    new QVBoxLayout(Form.get());
  }
  template <class TEdit>
  TEdit* Add(const char* Item) {
    // The cast checks that the item makes the kind of editor the test expects. On another kind the
    // result is null and nothing is named or laid out, so callers assert on the pointer before
    // they use it.
    auto* E = dynamic_cast<TEdit*>(PropertiesOf(Item)->CreateEditor(Form.get()));
    if (E) {
      E->setObjectName(Item);
      Form->layout()->addWidget(E);
    }
    return E;
  }
  void Show() {
    // To be called once, after the last Add: the stretch takes the free space below the editors,
    // and one added later would stand under it. The cast holds because the constructor installs a
    // QVBoxLayout. Pending events are then processed, so that the form is laid out before a test
    // drives it.
    static_cast<QVBoxLayout*>(Form->layout())->addStretch(1);
    Form->show();
    QApplication::processEvents();
  }
};

}  // namespace

TEST_F(TTourismUI, TheBookStatusesAreABitPerStatusAndTheAnnulledAreNeverOffered) {
  // Declared before the form and so destroyed after it: the editors are gone by the time the
  // module goes. The other tests keep the same order.
  TvkcReferenceViewsModule Module;
  TEditorsForm F;
  auto* Box = F.Add<TgarCheckComboBox>("erOrderBookStatusCheckComboBox");
  ASSERT_NE(Box, nullptr);
  F.Show();
  Box->SetEditValue(Variant::Null());
  EXPECT_EQ(Box->EditingText(), "(Все)");
  Box->DropDown();
  ASSERT_TRUE(Box->DroppedDown());
  EXPECT_EQ(ListTexts(Box->List()),
            (std::vector<std::string>{"(Все)", "Бронь", "Выписан счет", "Выписан счет (достаточно средств в кошельке)",
                                      "Предоплачено", "Предоплачено и закрыто", "Оплачено", "Оплачено и закрыто"}));
  // A row number is not a bit number. Row 1 is bit 1, but row 6 is bit 4, so the two marks give 2
  // + 16 = 18 when the list closes.
  Box->ClickRow(1);  // "Бронь": the all item is cleared
  Box->ClickRow(6);  // "Оплачено"
  EXPECT_FALSE(RenderWidgetToPng(F.Form.get(), "TourOperatorBookStatuses").empty());
  EXPECT_FALSE(RenderWidgetToPng(Box->List(), "TourOperatorBookStatusesList").empty());
  Box->CloseUp(true);
  EXPECT_EQ(VarToIntDef(Box->EditValue(), 0), (1 << 1) | (1 << 4));
  // Escape gives the marks up; the last checked status cannot be cleared; all clears the others.
  Box->DropDown();
  Box->ClickRow(3);
  // The key goes to the list, which is the part open at that moment. The mark on row 3 is dropped
  // and the value is still 18.
  QTest::keyClick(Box->List(), Qt::Key_Escape);
  EXPECT_EQ(VarToIntDef(Box->EditValue(), 0), (1 << 1) | (1 << 4));
  Box->DropDown();
  // Starting from 18, the click on row 1 takes bit 1 away and leaves 16. The click on row 6 would
  // leave nothing checked, so it has no effect and 16 is what gets written.
  Box->ClickRow(1);
  Box->ClickRow(6);
  Box->CloseUp(true);
  EXPECT_EQ(VarToIntDef(Box->EditValue(), 0), 1 << 4);
  Box->DropDown();
  // Choosing all is stored as null, neither as 0 nor as a mask with every bit set, which matches
  // the null that read "(Все)" at the start.
  Box->ClickRow(0);
  Box->CloseUp(true);
  EXPECT_TRUE(Box->EditValue().IsNull());
  // A stored mask with the annulled books' bit reads them as checked, though not offered.
  const TgarCheckStates States = Box->GetProperties()->ValueToStates(Variant((1 << 5) | (1 << 2)));
  // Nine states against the eight rows listed above: the states also have a place for the status
  // that is not offered, so a stored mask keeps it. Here the mask is 32 + 4 = 36 and two states
  // come out checked.
  ASSERT_EQ(States.size(), 9u);
  EXPECT_TRUE(States[2] && States[8]);
}

TEST_F(TTourismUI, TheExtendedStatusesAreTheirLookupsWithTheRetiredOnlyWhileChecked) {
  TvkcReferenceViewsModule Module;
  // The rows of this item come from a lookup, so they are filled before an editor is made from it.
  VkcRepository().FillCheckCombos();
  TEditorsForm F;
  auto* Box = F.Add<TgarCheckComboBox>("erOrderExtStatusCheckComboBox");
  ASSERT_NE(Box, nullptr);
  F.Show();
  Box->SetEditValue(Variant::Null());
  Box->DropDown();
  // "Старый" is retired: not offered while unchecked.
  const std::vector<std::string> Offered = ListTexts(Box->List());
  // The all row and the three statuses in use.
  ASSERT_EQ(Offered.size(), 4u);
  EXPECT_EQ(Offered[0], "(Все)");
  for (const std::string& T : Offered) EXPECT_EQ(T.find("Старый"), std::string::npos) << T;
  Box->ClickRow(1);
  Box->CloseUp(true);
  // Unlike the book statuses, this value is a packed list of ids and not a bit mask. Which status
  // stands in row 1 is left open, so an id from 1 to 3 is accepted.
  const TIntegerArray Ids = UnpackIds(Box->EditValue());
  ASSERT_EQ(Ids.size(), 1u);
  EXPECT_TRUE(Ids[0] >= 1 && Ids[0] <= 3);
  // Id 4 is the retired status. With it in the value the list has five rows, the four from before
  // and this one, so a stored choice can still be seen and cleared. Escape then has to leave the
  // id in place.
  Box->SetEditValue(PackedIdsToText(TIntegerArray{4}));
  Box->DropDown();
  EXPECT_EQ(Box->List()->count(), 5);
  QTest::keyClick(Box->List(), Qt::Key_Escape);
  EXPECT_EQ(UnpackIds(Box->EditValue()), TIntegerArray{4});
  // A value that comes as a byte array reads as its text.
  const TgarCheckStates AsText = Box->GetProperties()->ValueToStates(PackedIdsToText(TIntegerArray{2}));
  EXPECT_EQ(Box->GetProperties()->ValueToStates(IntegerArrayToVarByteArray({2})), AsText);
  // Exactly one state is checked, which shows that the equality above is not merely that of two
  // results with nothing checked.
  EXPECT_EQ(std::count(AsText.begin(), AsText.end(), true), 1);
}

TEST_F(TTourismUI, OrderNumbersAreTypedByCommaAndStopSalesCountHours) {
  TvkcReferenceViewsModule Module;
  TEditorsForm F;
  auto* Numbers = F.Add<TgarCustomTextEdit>("erOrderNumbers");
  auto* StopSale = F.Add<TgarCustomTextEdit>("erStopSalePeriod");
  ASSERT_TRUE(Numbers && StopSale);
  F.Show();
  // The cases run in order on one editor and the last depends on the one before: its text is
  // refused, so "112,12" is still the value. The second shows that a repeated number is kept once,
  // the third that numbers are compared whole, as 12 stays although 112 contains it.
  const struct {
    const char* Typed;
    const char* Refusal;
    const char* Shown;
  } Cases[] = {
      {"134544, 150232/4", "", "134544,150232/4"},
      {"150232/4, 150232/4", "", "150232/4"},
      {"112, 12", "", "112,12"},
      {"12/четыре", "Ввод нескольких номеров документов возможен через запятую", "112,12"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Typed);
    EXPECT_EQ(TypedTextRefusal(Numbers, C.Typed), C.Refusal);
    // The text is made from the stored value by the item's properties and not read from the
    // editor, so it shows what was really written, spaces after the commas removed.
    EXPECT_EQ(PropertiesOf("erOrderNumbers")->GetDisplayText(Numbers->EditValue()), C.Shown);
  }
  EXPECT_EQ(LookupItemVerboseHint("erOrderNumbers")(Variant::Null(), ""), OrderNumbersHint);
  // Null and 0 read the same. 1, 2 and 5 cover the three Russian plural forms: час, часа, часов.
  const std::pair<Variant, const char*> Hours[] = {
      {Variant::Null(), "(Нет)"}, {Variant(0), "(Нет)"}, {Variant(1), "1 час"}, {Variant(2), "2 часа"}, {Variant(5), "5 часов"}};
  for (const auto& [Value, Text] : Hours) EXPECT_EQ(PropertiesOf("erStopSalePeriod")->GetDisplayText(Value), Text);
  auto* Spin = dynamic_cast<TgarSpinEditProperties*>(PropertiesOf("erStopSalePeriod"));
  ASSERT_NE(Spin, nullptr);
  EXPECT_EQ(Spin->MinValue(), 0);
  EXPECT_EQ(Spin->MaxValue(), 10000000);
  StopSale->SetEditValue(Variant(24));
  EXPECT_FALSE(RenderWidgetToPng(F.Form.get(), "TourOperatorNumbersAndStopSale").empty());
}

TEST_F(TTourismUI, TheBooksEnumerationsShowTheirTextsAndHints) {
  TvkcReferenceViewsModule Module;
  // Text and hint are checked apart because they can differ for one value: a reservation of 0
  // shows no text but has a hint, and a null ordering method reads "(Все)" while its hint names
  // the tour operator. The spaces before "Проживание" belong to the text.
  const struct {
    const char* Item;
    Variant Value;
    const char* Text;
    const char* Hint;
  } Cases[] = {
      {"erOrderBookEvent", Variant(5), "Оплата", ""},
      {"erOrderBookCommentSeverityImageComboBox", Variant(3), "Обратите особое внимание", "Обратите особое внимание"},
      {"erOrderBookReservationImageComboBox", Variant(2), "Из квоты", "Из квоты"},
      {"erOrderBookReservationImageComboBox", Variant(0), "", "По запросу"},
      {"erOrderBookItem", Variant(101), "    Проживание", ""},
      {"erDataTypeImageCombobox", Variant(false), "Внешнее", "Внешнее"},
      {"erLinkedTouristActionImageCombobox", Variant(5), "Нет действия", ""},
      {"erOrderBookHistoryEventCategoryImageCombobox", Variant(5000), "Ошибка", "Ошибка"},
      {"erIsNonStandardImageComboBox", Variant(true), "Услуга не по договору", "Услуга не по договору"},
      {"erIsNonStandardImageComboBox", Variant(false), "", ""},
      {"erOrderNonOnContract", Variant(true), "Не по договору", "Не по договору"},
      {"erAbodeServiceImageCombobox", Variant(true), "Заказана услуга проживания", ""},
      {"erCustomOrderImageCombobox", Variant(true), "Заказан произвольный заказ", ""},
      {"erContractTypeImageComboBox", Variant(100), "Дополнительные услуги", ""},
      {"erOrderingMethodImageComboBox", Variant(true), "Оформлено через Интернет", "Оформлено через Интернет"},
      {"erOrderingMethodImageComboBox", Variant::Null(), "(Все)", "Оформлено туроператором"},
      {"erTranspContractChangesImagesComboBox", Variant(4), "Добавить график в работу", ""},
      {"erEVoucherTaskStatusImageComboBox", Variant(3), "Обрабатан", ""},
      {"erEVoucherFillStatusComboBox", Variant(0), "Отсутствуют", ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.Item) + " " + VarToStr(C.Value));
    EXPECT_EQ(PropertiesOf(C.Item)->GetDisplayText(C.Value), C.Text);
    const TvkcVerboseHint Hint = LookupItemVerboseHint(C.Item);
    // An item may have no hint function at all. That counts as an empty hint, so "" in the table
    // stands both for no function and for one that returns nothing.
    EXPECT_EQ(Hint ? Hint(C.Value, "") : std::string(), C.Hint);
  }
  // Reserved or not: the tick alone.
  auto* Reserved = dynamic_cast<TgarImageComboBoxProperties*>(PropertiesOf("erOrderReserved"));
  ASSERT_NE(Reserved, nullptr);
  ASSERT_EQ(Reserved->Items().size(), 2u);
  EXPECT_TRUE(VarToBoolOrFalse(Reserved->Items()[0].Value));
  EXPECT_EQ(Reserved->Items()[0].ImageIndex, 73);
  EXPECT_EQ(Reserved->Items()[1].ImageIndex, -1);
  EXPECT_NE(Reserved->Images(), nullptr);
  EXPECT_EQ(Reserved->GetDisplayText(Variant(true)), "");
  // The date choices of the order lists: the index is the value.
  auto* Dates = dynamic_cast<TgarRadioGroupProperties*>(PropertiesOf("erOrderAdobeDatesRadioGroupItem"));
  ASSERT_NE(Dates, nullptr);
  EXPECT_EQ(Dates->Items().size(), 4u);
  EXPECT_EQ(Dates->GetDisplayText(Variant(2)), "Даты проживания попадают в выбранный период");
  EXPECT_EQ(dynamic_cast<TgarRadioGroupProperties*>(PropertiesOf("erOrderTranspDatesRadioGroupItem"))->Items()[1].Caption,
            "Дата отправления попадает в выбранный период");
  // A grid of a book's orders as the lists show them.
  TRowsGrid G({{"Severity", ftInteger}, {"Reservation", ftInteger}, {"Abode", ftBoolean}, {"Method", ftBoolean},
               {"StopSale", ftInteger}},
              {{1, 3, true, true, 0}, {2, 2, Variant::Null(), false, 5}, {3, 1, true, Variant::Null(), 1}});
  G.AddColumn("Severity", "Важность", 190, PropertiesOf("erOrderBookCommentSeverityImageComboBox"));
  G.AddColumn("Reservation", "Бронирование", 230, PropertiesOf("erOrderBookReservationImageComboBox"));
  G.AddColumn("Abode", "Проживание", 230, PropertiesOf("erAbodeServiceImageCombobox"));
  G.AddColumn("Method", "Оформление", 190, PropertiesOf("erOrderingMethodImageComboBox"));
  G.AddColumn("StopSale", "Стоп-продажа", 110, PropertiesOf("erStopSalePeriod"));
  // The Abode field is shown a second time, through another item: the same boolean gets a text in
  // one column and the tick in the other.
  G.AddColumn("Abode", "Бронь", 60, PropertiesOf("erOrderReserved"));
  G.Show(1040, 140);
  // Rows and columns count from 0 and columns follow the order of the AddColumn calls. Row 1 is
  // the second record, column 4 is StopSale, and its 5 reads "5 часов"; a column put in before it
  // would shift the index.
  EXPECT_EQ(G.View->DataController()->GetDisplayText(1, G.View->DataController()->Column(4)), "5 часов");
  EXPECT_FALSE(RenderWidgetToPng(&G.Form, "TourOperatorItemsGrid").empty());
}

TEST_F(TTourismUI, TheTouragencyLookupOffersTheAgenciesWithAContractAndOpensTheirCards) {
  TvkcReferenceViewsModule Module;
  TvkoCommonData* Vko = vkoCommonData();
  ASSERT_NE(Vko, nullptr);
  auto* P = dynamic_cast<TgarLookupComboBoxProperties*>(PropertiesOf("erTouragencyLookup"));
  ASSERT_NE(P, nullptr);
  // Two lists serve one lookup: ListSource finds the text of a value and DropDownListSource holds
  // what can be chosen. A partner outside the choice can thus still be shown by name.
  ASSERT_NE(P->DropDownListSource(), nullptr);
  EXPECT_EQ(P->DropDownListSource()->DataSet(), &Vko->cdsTouragencyLookup);
  // Texts from every partner, the choice among the touragencies.
  ASSERT_NE(P->ListSource(), nullptr);
  EXPECT_EQ(P->ListSource(), dynamic_cast<TgarLookupComboBoxProperties*>(PropertiesOf("erCustomerLookup"))->ListSource());
  // The drop-down, the select dialog and the partner's card.
  ASSERT_EQ(P->Buttons().size(), 3u);
  EXPECT_EQ(P->Buttons()[2].Kind, bkEllipsis);
  EXPECT_TRUE(P->OnButtonClick != nullptr);
  // The networks: their names, the drop-down of those in use.
  auto* Networks = dynamic_cast<TgarLookupComboBoxProperties*>(PropertiesOf("erTouragencyNetworkLookup"));
  ASSERT_NE(Networks, nullptr);
  EXPECT_EQ(Networks->DropDownListSource()->DataSet(), &Vko->cdsTouragencyNetworkActiveLookup);
  // The lookup may have been opened already, so it is opened just when closed. The id is taken
  // from its first record instead of being fixed here, hence the check that there is a record.
  if (!Vko->cdsTouragencyNetworkLookup.Active()) Vko->cdsTouragencyNetworkLookup.Open();
  ASSERT_FALSE(Vko->cdsTouragencyNetworkLookup.IsEmpty());
  Vko->cdsTouragencyNetworkLookup.First();
  const Variant Id = Vko->cdsTouragencyNetworkLookup.FieldByName("Id")->Value();
  EXPECT_FALSE(Networks->GetDisplayText(Id).empty());
  // The lookups whose list their user gives: keyed and named as the lists show them.
  for (const auto& [Item, Key] : {std::pair{"erSupplierContractLookup", "Id"}, std::pair{"erTransportContractLookup", "TranspContractId"},
                                  std::pair{"erTranspContractQuotaLookup", "TranspQuotaId"}, std::pair{"erWalletLookup", "Id"},
                                  std::pair{"erTranspSeatQuotaLookup", "Id"}, std::pair{"erTouristLookup", "Id"}}) {
    auto* L = dynamic_cast<TgarLookupComboBoxProperties*>(PropertiesOf(Item));
    ASSERT_NE(L, nullptr) << Item;
    // The key has to be a field of the list that the user gives later. Transport contracts are
    // keyed by TranspContractId and not by Id, so a list with the wrong key field would find no
    // record.
    EXPECT_EQ(L->KeyFieldNames(), Key) << Item;
  }
}

TEST_F(TTourismUI, ANewDisplayLanguageFillsTheRegisteredCheckCombosAgain) {
  TvkcReferenceViewsModule Module;
  TvkcCommonRepository& R = VkcRepository();
  R.FillCheckCombos();
  TgarEditRepositoryItem* Item = R.Item("erOrderExtStatusCheckComboBox");
  EXPECT_TRUE(IsRepositoryItemRefreshRegistered(Item));
  EXPECT_TRUE(IsRepositoryItemRefreshRegistered(R.Item("erHotelCategoryCheckComboBox")));
  EXPECT_TRUE(IsRepositoryItemRefreshRegistered(R.Item("erTypeOrderCheckComboBox")));
  TEditorsForm F;
  // This editor is tied to the item itself, so the checks below can tell whether a refill of the
  // item also reaches an editor that is already open.
  auto* Box = new TgarCheckComboBox(F.Form.get());
  Box->SetRepositoryItem(Item);
  F.Form->layout()->addWidget(Box);
  F.Show();
  // Looks for a part of the description, so other text beside the status name does no harm. The
  // properties passed must be those of a check combo, as the cast is not checked.
  auto Listed = [](TgarEditProperties* P, const char* Text) {
    for (const TgarCheckComboBoxItem& I : static_cast<TgarCheckComboBoxProperties*>(P)->Items())
      if (I.Description.find(Text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(Listed(Box->Properties(), "Ожидается виза"));
  // The session's language becomes English: the item and its editor list the statuses in it.
  TgarLanguageManager* Languages = GetLanguageManager();
  ASSERT_NE(Languages, nullptr);
  // All three languages are read before the change. Later calls pass UI and Format back as they
  // were, so the new texts can come just from the change of the first.
  const TpulLanguageId Stored = Languages->Language(), UI = Languages->UILanguage(), Format = Languages->FormatLanguage();
  const TpulLanguageId Russian = LanguageCodeToId("RUS"), English = LanguageCodeToId("EN");
  // Has to be set before SetLanguages: the names are read in the data language, which follows the
  // current language from here on. The test processes no events before its checks, so the refill
  // must be finished when SetLanguages returns.
  SetDataLanguageHook([] { return GetCurrentLanguage(); });
  Languages->SetLanguages(English, UI, Format, Variant());
  EXPECT_TRUE(Listed(Item->Properties(), "Waiting for visa"));
  EXPECT_TRUE(Listed(Box->Properties(), "Waiting for visa"));
  // The Russian name has to be gone: the refill replaces the rows and does not add to them.
  EXPECT_FALSE(Listed(Box->Properties(), "Ожидается виза"));
  Languages->SetLanguages(Russian, UI, Format, Variant());
  EXPECT_TRUE(Listed(Box->Properties(), "Ожидается виза"));
  // Puts the language back for the tests that follow. Since the hook was changed there have been
  // EXPECT checks but no ASSERT, so a failed check does not skip these lines.
  Languages->SetLanguages(Stored, UI, Format, Variant());
  // Russian is captured by value because the hook stays installed after this test has ended, when
  // a reference to the local would be dangling.
  SetDataLanguageHook([Russian] { return Russian; });
  // Unregistered, the item is refreshed no more.
  UnregisterRepositoryItemRefresh(Item);
  EXPECT_FALSE(IsRepositoryItemRefreshRegistered(Item));
}

TEST_F(TTourismUI, TheExtendedStatusesCheckTreeKeepsTheCheckedIdsPacked) {
  TvkcReferenceViewsModule Module;
  TpulForm Form;
  Form.resize(420, 260);
  auto* E = dynamic_cast<TgarCheckTreeLookupEdit*>(PropertiesOf("erOrderBookExtStatusCheckTreeLookup")->CreateEditor(&Form));
  ASSERT_NE(E, nullptr);
  E->SetRepositoryItem(VkcRepository().Item("erOrderBookExtStatusCheckTreeLookup"));
  EXPECT_EQ(E->GetProperties()->ReqursiveCheckCaption(), "Все отмеченные");
  Form.show();
  E->DropDown();
  ASSERT_TRUE(E->DroppedDown());
  TgarGridDBDataController* C = E->TreeList()->DataController()->Records();
  // The statuses in use, each by its code and its name in the data language; the retired one not.
  std::set<int> Shown;
  // The rows are found by id, not assumed. -1 means not found, and the assertion below stops the
  // test before such a row is clicked.
  int Visa = -1, Vip = -1;
  for (int R = 0; R < C->RecordCount(); ++R) {
    const int Id = VarToIntDef(C->GetRecordKey(R), 0);
    Shown.insert(Id);
    if (Id == 1) Visa = R;
    if (Id == 3) Vip = R;
  }
  EXPECT_EQ(Shown, (std::set<int>{1, 2, 3}));
  ASSERT_TRUE(Visa >= 0 && Vip >= 0);
  TgarGridColumn* Name = C->ColumnByFieldName("Name_multilanguage");
  ASSERT_NE(Name, nullptr);
  EXPECT_EQ(Name->Caption, "Название");
  EXPECT_EQ(C->GetDisplayText(Visa, Name), "Ожидается виза");
  // Clicked in the reverse of the expected order, 3 and then 1, so that the result {1, 3} cannot
  // come from the order of the clicks.
  E->NodeClicked(Vip);
  E->NodeClicked(Visa);
  EXPECT_FALSE(RenderWidgetToPng(E->TreeList(), "TourOperatorExtStatusCheckTree").empty());
  E->CloseUp(true);
  // The ids in the list's order (the check tree keeps its checked keys so).
  EXPECT_EQ(UnpackIds(E->EditValue()), (TIntegerArray{1, 3}));
  // A value shorter than an id checks nothing; none checked is no value.
  E->SetEditValue(Variant(std::string("\x01\x02", 2)));
  EXPECT_EQ(E->GetCheckedValues().Count(), 0);
  // The counterpart of the check above: a whole id does check one node, so the 0 was due to the
  // short value and not to an editor that ignores what it is given.
  E->SetEditValue(PackedIdsToText(TIntegerArray{2}));
  EXPECT_EQ(E->GetCheckedValues().Count(), 1);
}

// A wallet is named by its number, partner and town; a transport contract shows its number and
// hints its validity; both from the list their editor is given.
TEST_F(TTourismUI, AWalletIsNamedAndATransportContractHintedByTheirRecords) {
  TvkcReferenceViewsModule Module;
  TRowsGrid Wallets({{"Id", ftInteger}, {"DocNumber", ftString, 20}, {"PartnerId", ftInteger}, {"TownId", ftInteger}},
                    {{1, "15", 5, 9}, {2, "16", 3, 8}});
  TRowsGrid Contracts({{"TranspContractId", ftInteger}, {"DocNumber", ftString, 20}, {"DocDate", ftDateTime},
                       {"BeginDate", ftDateTime}, {"EndDate", ftDateTime}},
                      {{7, "ТР-12", EncodeDate(2025, 12, 1), EncodeDate(2026, 1, 1), EncodeDate(2026, 12, 31)},
                       {8, "", Variant::Null(), Variant::Null(), Variant::Null()}});
  // Declared after the two lists, so the editors that point at their sources are destroyed first.
  TEditorsForm F;
  auto* Wallet = F.Add<TgarLookupComboBox>("erWalletLookup");
  auto* Contract = F.Add<TgarLookupComboBox>("erTransportContractLookup");
  ASSERT_TRUE(Wallet && Contract);
  // The lists are given before a value is set, since the record behind the value is looked up in
  // them.
  Wallet->GetProperties()->SetListSource(&Wallets.Source);
  Contract->GetProperties()->SetListSource(&Contracts.Source);
  F.Show();
  // Partner 5 «Балтик-Тур» of Kaliningrad: short names, as records of this system are named.
  Wallet->SetEditValue(Variant(1));
  // Value 1 finds the record with number "15", partner 5 and town 9. The list holds just the ids
  // of the last two, so their names come from elsewhere.
  EXPECT_EQ(Wallet->EditingText(), "№ 15 (Балтик-Тур, Калинингр.)");
  EXPECT_EQ(Wallet->toolTip().toStdString(), "№ 15 (Балтик-Тур, Калинингр.)");
  Contract->SetEditValue(Variant(7));
  EXPECT_EQ(Contract->EditingText(), "ТР-12");
  // The period is BeginDate to EndDate; the document's own date, 1 December 2025, does not appear.
  EXPECT_EQ(Contract->toolTip().toStdString(), "Договор № ТР-12 (01.01.2026 - 31.12.2026)");
  // Contract 8 has no number and no dates, so it has no hint. Set right after contract 7, it also
  // shows that the earlier hint does not stay behind.
  Contract->SetEditValue(Variant(8));
  EXPECT_EQ(Contract->toolTip().toStdString(), "");
  Contract->SetEditValue(Variant(7));
  EXPECT_FALSE(RenderWidgetToPng(F.Form.get(), "TourOperatorWalletAndTransportContract").empty());
  // A grid column of the wallets names them the same way.
  TRowsGrid Payments({{"WalletId", ftInteger}}, {{2}});
  // The column gets a copy of the properties, so giving it a list does not change the repository
  // item. Wallets is declared earlier than Payments and outlives the grid that reads from it.
  auto* Own = dynamic_cast<TgarLookupComboBoxProperties*>(PropertiesOf("erWalletLookup")->CreateCopy(&Payments.Form));
  ASSERT_NE(Own, nullptr);
  Own->SetListSource(&Wallets.Source);
  Payments.AddColumn("WalletId", "Кошелек", 320, Own);
  Payments.Show(340, 80);
  EXPECT_EQ(Payments.Controller()->GetDisplayText(0, Payments.Controller()->Column(0)), "№ 16 (Солн.берег, Сочи)");
}
