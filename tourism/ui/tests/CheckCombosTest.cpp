// The tourism check combos driven through the real editor: id sets (packed id lists) with their
// "all" item and inactive records, bit sets of fixed lists, the sign bit of a 32-bit set.
#include <QApplication>
#include <QBoxLayout>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <tuple>

#include "clientdata/pulDBClient.h"
#include "controls/grid/garExtCtrls.h"
#include "controls/pulFormRender.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/ui/vkcCheckCombos.h"
#include "tourism/common/vkcIdLists.h"

namespace {

std::vector<int> Checked(QListWidget* L) {
  std::vector<int> Rows;
  for (int I = 0; I < L->count(); ++I)
    if (L->item(I)->checkState() == Qt::Checked) Rows.push_back(I);
  return Rows;
}

struct TComboForm : ::testing::Test {
  std::unique_ptr<QWidget> Form = std::make_unique<QWidget>();
  TgarCheckComboBox* Box = nullptr;
  void SetUp() override {
    Form->resize(420, 300);
    auto* L = new QVBoxLayout(Form.get());
    Box = new TgarCheckComboBox(Form.get());
    Box->setObjectName("eCategories");
    L->addWidget(Box);
    L->addStretch(1);
    Form->show();
    QApplication::processEvents();
  }
};

Variant Ids(std::initializer_list<int32_t> List) { return PackedIdsToText(TIntegerArray(List)); }

TIntegerArray IdsOf(const Variant& V) { return UnpackIds(V); }

}  // namespace

TEST(TourismBitSets, TheSignBitCountsLikeAnyOther) {
  const struct {
    Variant Value;
    int32_t Bit;
    bool Set;
  } Cases[] = {
      {Variant(int32_t(INT32_MIN)), 31, true},           // bit 31 as a negative 32-bit integer
      {Variant(static_cast<long long>(0x80000000LL)), 31, true},  // and as a 64-bit one
      {Variant(static_cast<long long>(0x80000000LL)), 63, true},  // tag 63 shares bit 31
      {Variant(int32_t(INT32_MIN)), 30, false},
      {Variant(0x40000000), 30, true},
      {Variant(5), 0, true},
      {Variant(5), 1, false},
      {Variant(5), 34, true},
      {Variant::Null(), 0, false},
  };
  for (const auto& C : Cases) EXPECT_EQ(IsBitSet(C.Value, C.Bit), C.Set) << VarToStr(C.Value) << " bit " << C.Bit;
}

TEST_F(TComboForm, AnIdSetRoundTripsItsPackedListAndKeepsTheAllRule) {
  TgarCheckComboBoxProperties* P = Box->GetProperties();
  P->Items() = {{"(Все)", 0}, {"3* (Три звезды)", 1}, {"4* (Четыре звезды)", 2}, {"5* (Пять звёзд)", 3},
                {"~2* (Две звезды)", 5}};
  P->SetEmptySelectionText("(Все)");
  SetIdSetHandlers(P);
  // Value to states and back: a packed list of the checked ids, Null for "all".
  const struct {
    Variant Value;
    std::vector<bool> States;
  } Cases[] = {{Variant::Null(), {true, false, false, false, false}},
               {Ids({2, 5}), {false, false, true, false, true}},
               {Ids({3}), {false, false, false, true, false}}};
  for (const auto& C : Cases) {
    EXPECT_EQ(P->ValueToStates(C.Value), C.States);
    const Variant Back = P->StatesToValue(C.States);
    if (C.Value.IsNull())
      EXPECT_TRUE(Back.IsNull());
    else
      EXPECT_EQ(IdsOf(Back), IdsOf(C.Value));
  }
  // The editor: the inactive record is not offered while unchecked.
  Box->SetEditValue(Variant::Null());
  EXPECT_EQ(Box->EditingText(), "(Все)");
  Box->DropDown();
  ASSERT_TRUE(Box->DroppedDown());
  EXPECT_EQ(Box->List()->count(), 4);
  EXPECT_EQ(Checked(Box->List()), std::vector<int>{0});
  Box->ClickRow(0);  // the checked "all" item cannot be cleared
  EXPECT_EQ(Checked(Box->List()), std::vector<int>{0});
  Box->ClickRow(2);  // "4*": the all item keeps its mark, the value ignores it
  Box->ClickRow(3);
  EXPECT_FALSE(RenderWidgetToPng(Form.get(), "TourismIdSetCheckCombo").empty());
  EXPECT_FALSE(RenderWidgetToPng(Box->List(), "TourismIdSetCheckComboList").empty());
  Box->CloseUp(true);
  EXPECT_EQ(IdsOf(Box->EditValue()), (TIntegerArray{2, 3}));
  // The last checked record cannot be cleared; the all item clears the others.
  Box->DropDown();
  Box->ClickRow(2);
  Box->ClickRow(3);
  EXPECT_EQ(Checked(Box->List()), std::vector<int>{3});
  Box->ClickRow(0);
  EXPECT_EQ(Checked(Box->List()), std::vector<int>{0});
  Box->CloseUp(true);
  EXPECT_TRUE(Box->EditValue().IsNull());
  // A checked inactive record stays listed; Escape gives the marks up.
  Box->SetEditValue(Ids({5}));
  Box->DropDown();
  EXPECT_EQ(Box->List()->count(), 5);
  Box->ClickRow(1);
  QTest::keyClick(Box->List(), Qt::Key_Escape);
  EXPECT_FALSE(Box->DroppedDown());
  EXPECT_EQ(IdsOf(Box->EditValue()), (TIntegerArray{5}));
}

TEST_F(TComboForm, ABitSetOfAFixedListReadsZeroAndOneAsAll) {
  TgarCheckComboBoxProperties* P = Box->GetProperties();
  P->Items() = {{"(Все)", 0}, {"Черновик", 1}, {"К исполнению", 2}, {"Оплачено", 5}, {"Аннулировано", 6}, {"Архив", 31}};
  P->SetEmptySelectionText("(Все)");
  SetBitSetHandlers(P);
  const struct {
    Variant Value;
    std::vector<bool> States;
  } Reads[] = {{Variant::Null(), {true, false, false, false, false, false}},
               {Variant(0), {true, false, false, false, false, false}},
               {Variant(1), {true, false, false, false, false, false}},
               {Variant(34), {false, true, false, true, false, false}},
               {Variant(int32_t(INT32_MIN)), {false, false, false, false, false, true}}};
  for (const auto& C : Reads) EXPECT_EQ(P->ValueToStates(C.Value), C.States) << VarToStr(C.Value);
  EXPECT_EQ(BitSetOf(P->StatesToValue({false, true, false, true, false, false})), 34u);
  EXPECT_EQ(BitSetOf(P->StatesToValue({false, false, false, false, false, true})), 0x80000000u);
  EXPECT_TRUE(P->StatesToValue({true, false, false, false, false, false}).IsNull());
  // Through the editor: "Черновик" and "Оплачено" make 2 + 32.
  Box->SetEditValue(Variant::Null());
  Box->DropDown();
  Box->ClickRow(1);
  EXPECT_EQ(Checked(Box->List()), std::vector<int>{1});  // the all item is cleared first
  Box->ClickRow(3);
  Box->ClickRow(3);
  Box->ClickRow(3);
  Box->ClickRow(1);
  EXPECT_EQ(Checked(Box->List()), std::vector<int>{3});
  Box->ClickRow(3);  // the last one stays
  Box->ClickRow(1);
  Box->CloseUp(true);
  EXPECT_EQ(BitSetOf(Box->EditValue()), 34u);
  EXPECT_EQ(Box->EditingText(), "Черновик;Оплачено");
  // The all item clears every other: Null.
  Box->DropDown();
  Box->ClickRow(0);
  Box->CloseUp(true);
  EXPECT_TRUE(Box->EditValue().IsNull());
  EXPECT_EQ(Box->EditingText(), "(Все)");
}

// The order types' list is the service types' reduced to the "all" item and the types of orders,
// each by its short name; the settings come along.
TEST(TourismCheckCombos, TheOrderTypesAreTheServiceTypesOfOrdersByTheirShortNames) {
  TgarCheckComboBoxProperties Types, Orders;
  Types.SetEmptySelectionText("(Все)");
  Types.SetDropDownRows(15);
  Types.Items() = {{"(Все)", 0},
                   {"Проживание (Размещение в отеле)", 1},
                   {"Перевозка (Авиа- и ж/д билеты)", 2},
                   {"Трансфер", 3},
                   {"Экскурсия (Обзорная)", 7},
                   {"Виза (Оформление)", 100},
                   {"~Страховка (Медицинская)", 104},
                   {"Прочее (Разное)", 105}};
  DeriveTypeOrderCheckCombo(Orders, Types);
  std::vector<std::pair<std::string, int32_t>> Items;
  for (const TgarCheckComboBoxItem& I : Orders.Items()) Items.emplace_back(I.Description, I.Tag);
  EXPECT_EQ(Items, (std::vector<std::pair<std::string, int32_t>>{
                       {"(Все)", 0}, {"Проживание", 1}, {"Перевозка", 2}, {"Трансфер", 3}, {"Виза", 100}, {"~Страховка", 104}}));
  EXPECT_EQ(Orders.EmptySelectionText(), "(Все)");
  EXPECT_EQ(Orders.DropDownRows(), 15);
}

// The tours' list: "(Любой)" is kept in the value like a tour, the value is never Null, and the
// last checked item stays checked.
TEST_F(TComboForm, TheToursListKeepsAnyAsAChoiceAndNeverEmpties) {
  TgarCheckComboBoxProperties* P = Box->GetProperties();
  P->Items() = {{"(Любой)", 0}, {"Сочи-лето", 10}, {"Калининград", 11}, {"Анталья", 12}};
  P->SetEmptySelectionText("(Любой)");
  SetTourSetHandlers(P);
  const struct {
    Variant Value;
    std::vector<bool> States;
    TIntegerArray Back;
  } Cases[] = {{Variant::Null(), {true, false, false, false}, {0}},
               {Ids({0, 11}), {true, false, true, false}, {0, 11}},
               {Ids({10, 12}), {false, true, false, true}, {10, 12}}};
  for (const auto& C : Cases) {
    EXPECT_EQ(P->ValueToStates(C.Value), C.States);
    const Variant Back = P->StatesToValue(C.States);
    EXPECT_FALSE(Back.IsNull());
    EXPECT_EQ(IdsOf(Back), C.Back);
  }
  Box->SetEditValue(Ids({11}));
  Box->DropDown();
  ASSERT_TRUE(Box->DroppedDown());
  EXPECT_EQ(Checked(Box->List()), std::vector<int>{2});
  Box->ClickRow(2);  // the only checked item stays
  EXPECT_EQ(Checked(Box->List()), std::vector<int>{2});
  Box->ClickRow(0);  // "(Любой)" joins the tours
  Box->ClickRow(2);
  EXPECT_EQ(Checked(Box->List()), std::vector<int>{0});
  Box->CloseUp(true);
  EXPECT_EQ(IdsOf(Box->EditValue()), (TIntegerArray{0}));
}

// The hints of the checked items: the long names, the service and order types' short ones, the
// sales channels without "(Без канала)"; an inactive record keeps its mark.
TEST(TourismCheckCombos, HintsNameTheCheckedItemsAsTheirItemSays) {
  TgarCheckComboBoxProperties P;
  P.Items() = {{"(Без канала)", 0}, {"Сайт (Продажи на сайте)", 5}, {"~Офис (Офис продаж)", 7}, {"Прож. (Проживание)", 1}};
  const struct {
    const char* Item;
    Variant Value;
    const char* Hint;
  } Cases[] = {{"erHotelCategoryCheckComboBox", Ids({5, 7}), "Продажи на сайте;\r\n~Офис продаж"},
               {"erServiceTypeCheckComboBox", Ids({1}), "Прож. (Проживание)"},
               {"erTypeOrderCheckComboBox", Ids({1, 5}), "Сайт (Продажи на сайте);\r\nПрож. (Проживание)"},
               {"erSalesChannelCheckComboBox", Ids({0, 5}), "Продажи на сайте"},
               {"erCountryCheckComboBox", Variant::Null(), ""}};
  for (const auto& C : Cases) EXPECT_EQ(CheckComboItemVerboseHint(C.Item, P, C.Value), C.Hint) << C.Item;
}

namespace {

// Records of a small lookup: id, code, name, inactive, external-owned.
struct TComboRecords {
  TpulClientDataSet D;
  TComboRecords() {
    D.FieldDefs().Add("Id", ftInteger);
    D.FieldDefs().Add("ShortName", ftString, 20);
    D.FieldDefs().Add("Name_multilanguage", ftBlob);
    D.FieldDefs().Add("Inactive", ftBoolean);
    D.FieldDefs().Add("ExternalOwned", ftBoolean);
    D.CreateDataSet();
    const std::tuple<int, const char*, const char*, bool, bool> Rows[] = {
        {3, "Апарт.", "Апартаменты", false, false},
        {1, "Хостел", "", false, false},
        {1001, "5*", "Пять звёзд", false, false},
        {1002, "3*", "Три звезды", true, false},
        {1003, "Внеш", "Категория внешней системы бронирования", false, true}};
    for (const auto& [Id, Short, Name, Inactive, Owned] : Rows) {
      D.Append();
      D.FieldByName("Id")->SetAsInteger(Id);
      D.FieldByName("ShortName")->SetAsString(Short);
      if (*Name) {
        Variant ML;
        SetMLText(ML, LanguageCodeToId("RUS"), VarToWideStr(Variant(Name)));
        D.FieldByName("Name_multilanguage")->SetValue(ML);
      }
      D.FieldByName("Inactive")->SetAsBoolean(Inactive);
      D.FieldByName("ExternalOwned")->SetAsBoolean(Owned);
      D.Post();
    }
  }
};

using TTexts = std::vector<std::tuple<std::string, std::string, int>>;

TTexts TextsOf(const TgarCheckComboBoxProperties& P) {
  TTexts T;
  for (const auto& It : P.Items()) T.emplace_back(It.Description, It.FieldText(), It.Tag);
  return T;
}

}  // namespace

// A lookup's check combo: "(Все)" first, the records below 1000 next in their order (SplitById), the
// second item, then the rest by description (an inactive one's mark not counted); the list shows code and name, the edit field the code;
// an inactive record is marked "~" in both; a record of an outside system (or every record with
// full names) shows its name, cut to 24 characters in the edit field.
TEST_F(TComboForm, ALookupsItemsShowCodesInTheFieldAndCodesWithNamesInTheList) {
  TComboRecords R;
  R.D.First();
  R.D.Next();
  const uint32_t Ru = LanguageCodeToId("RUS");
  TgarCheckComboBoxProperties* P = Box->GetProperties();
  FillCheckComboBoxItems(P, R.D, true, "", "(Прочие)", Ru);
  EXPECT_EQ(TextsOf(*P), (TTexts{{"(Все)", "(Все)", 0},
                                 {"Апарт. (Апартаменты)", "Апарт.", 3},
                                 {"Хостел", "Хостел", 1},
                                 {"(Прочие)", "(Прочие)", 0},
                                 {"~3* (Три звезды)", "~3*", 1002},
                                 {"5* (Пять звёзд)", "5*", 1001},
                                 {"Категория внешней системы бронирования", "Категория внешней систе…", 1003}}));
  EXPECT_EQ(R.D.FieldByName("Id")->AsInteger(), 1);  // the position is kept
  // The edit field names the checked records by their codes.
  P->OnEditValueToStates = [P](QObject*, const Variant& V, TgarCheckStates& S) { GetCheckComboItemStates(P, V, S); };
  Box->SetEditValue(Variant(static_cast<long long>((1u << (1001 % 32)) | (1u << 3))));
  EXPECT_EQ(Box->EditingText(), "Апарт.;5*");
  VkcSwitches().ShowFullNames = true;
  FillCheckComboBoxItems(P, R.D, false, "Любая", "", Ru);
  VkcSwitches().ShowFullNames = false;
  EXPECT_EQ(TextsOf(*P), (TTexts{{"Любая", "Любая", 0},
                                 {"Апартаменты", "Апартаменты", 3},
                                 {"Категория внешней системы бронирования", "Категория внешней систе…", 1003},
                                 {"Пять звёзд", "Пять звёзд", 1001},
                                 {"~Три звезды", "~Три звезды", 1002},
                                 {"Хостел", "Хостел", 1}}));
  // Bit sets of ids: Null checks the "all" item only; tags 1 and 3 make 10.
  TgarCheckStates States;
  GetCheckComboItemStates(P, Variant::Null(), States);
  EXPECT_EQ(States, (TgarCheckStates{true, false, false, false, false, false}));
  Variant Value;
  GetCheckComboMaskValue(P, States, Value);
  EXPECT_TRUE(Value.IsNull());
  GetCheckComboMaskValue(P, TgarCheckStates{false, true, false, false, false, true}, Value);
  EXPECT_EQ(VarToIntDef(Value, 0), 10);
}
