// The header's dates, set, quota, block group and room category as the board offers them, and the promo actions.
#include "orders/hotel/tests/AbodeOrderBoxFixture.h"

// An order booked in an agency block takes no promo action (told, the box shows none); outside a
// block the club's action is the order's with the member it was checked for.
TEST_F(TAbodeBoxTest, AnOrderOfAnAgencyBlockTakesNoPromoAction) {
  // The actions of the stand-in as the tourism lookup and the server's search give them.
  auto Values = [this](const Variant& Id) {
    std::vector<Variant> V(4, Variant::Null());
    const auto Rows = Server.Server->Database().Query(
        "SELECT VerificationMethod, PromoCode, DiscountTariffId, CommissionTariffId FROM vkc_promoaction WHERE Id = :i",
        {{"i", Variant(VarIsEmptyValue(Id) ? 0 : VarToIntOrZero(Id))}});
    if (!Rows.Rows.empty())
      for (size_t I = 0; I < 4; ++I) V[I] = Rows.Rows[0][I];
    return V;
  };
  struct TResetHooks {
    ~TResetHooks() {
      PromoActionValuesHook() = nullptr;
      FindPromoActionHook() = nullptr;
    }
  } Reset;
  PromoActionValuesHook() = Values;
  FindPromoActionHook() = [this](const Variant& Id, const std::string& Code, const TvkcPromoActionFilter&) -> Variant {
    if (!VarIsEmptyValue(Id)) return Id;
    const auto Rows = Server.Server->Database().Query("SELECT Id FROM vkc_promoaction WHERE PromoCode = :c", {{"c", Variant(Code)}});
    return Rows.Rows.empty() ? Variant() : Rows.Rows[0][0];
  };
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  Box->OnMayEditPast = [] { return true; };
  Box->OnVerifyMember = [](const TvkcPromoActionMemberVerificationInfo& Info, const Variant&,
                           TvkcPromoActionMemberVerificationInfo& Result) {
    Result = Info;
    Result.MemberId = u"M-1001";
    Result.VerificationCode = u"583104";
    return true;
  };
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  // In an agency block: refused, the order keeps no action.
  Order->FieldByName("TouragencyAbodeBlockId")->SetValue(Variant(1));
  Messages.clear();
  Box->vkcPromoActionBox->EnterPromoCode("WINTER");
  EXPECT_EQ(Messages, std::vector<std::string>{"Промоакция не может быть применена для заказа из блока турагентства."});
  EXPECT_TRUE(VarIsEmptyValue(Field(Order, "PromoActionId")));
  EXPECT_TRUE(VarIsEmptyValue(Box->vkcPromoActionBox->GetPromoActionId()));
  // Outside a block the action is the order's, with the member it was checked for.
  Order->FieldByName("TouragencyAbodeBlockId")->Clear();
  Box->vkcPromoActionBox->EnterPromoCode("CLUB");
  EXPECT_EQ(VarToIntOrZero(Field(Order, "PromoActionId")), 6);
  EXPECT_EQ(WideToUtf8(Box->MemberVerificationInfo.MemberId), "M-1001");
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderPromoAction").empty());
}

// A date typed in the header past the stay is checked against the book's tour (tour 10, summer
// 2026), one within it under contract against the stays of the board: refused by the board, the
// editor takes the book's begin again.
TEST_F(TAbodeBoxTest, AHeaderDateOutsideTheToursPeriodOrTheBoardsStaysIsRefused) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrder(11, 15);
  ASSERT_NE(Box, nullptr);
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  TDataSet* Book = GetOrderBookDataFrameAccess(Editor->BookInterface())->GetOrderBookDataFrame()->GetDataSet();
  const double BookBegin = std::floor(Field(Book, "BeginDate").AsDouble());
  auto Type = [](TgarDBDateEdit* E, const char* Text) -> std::string {
    E->InnerEdit()->setText(QString::fromUtf8(Text));
    E->InnerEdit()->textEdited(E->InnerEdit()->text());
    try {
      E->ValidateEdit(true);
    } catch (const std::exception& X) {
      return X.what();
    }
    return {};
  };
  struct TAsked {
    Variant Category, Begin, End;
    bool CheckEnd = true;
  } Asked;
  const struct {
    const char* Name;
    const char* Typed;
    bool Board, Allowed;
    std::string Error;
    double Begin;
  } Cases[] = {{"past the stay, outside the tour", "05.11.2027", false, false, "Введенная дата не соответствует периоду действия тура",
                Jan(11)},
               {"a stay the board refuses", "12.01.2027", true, false, "Введенная дата не входит в период действия договора", BookBegin},
               {"a stay the board sells", "12.01.2027", true, true, "", Jan(12)}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Jan(11))), true);
    Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Jan(15))), true);
    Asked = TAsked{};
    Box->OnIsStayAllowed = nullptr;
    if (C.Board)
      Box->OnIsStayAllowed = [&Asked, Allowed = C.Allowed](const Variant& Category, const Variant& Begin, bool CheckEnd,
                                                           const Variant& End) {
        Asked = {Category, Begin, End, CheckEnd};
        return Allowed;
      };
    EXPECT_EQ(Type(Box->deDateFrom, C.Typed), C.Error);
    EXPECT_EQ(std::floor(Field(Order, "BeginDate").AsDouble()), C.Begin);
    EXPECT_EQ(std::floor(VarToDateOrNoDate(Box->deDateFrom->EditValue()).Value), C.Begin);
    if (C.Board) {
      EXPECT_EQ(VarToIntOrZero(Asked.Category), 11);
      EXPECT_EQ(Asked.Begin.AsDouble(), Jan(12));
      EXPECT_EQ(Asked.End.AsDouble(), Jan(15));
      EXPECT_FALSE(Asked.CheckEnd);
    }
    if (C.Board && !C.Allowed) {
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderHeaderDateRefused").empty());
    }
  }
  Box->OnIsStayAllowed = nullptr;
}

// The set list opens only for a hotel ("Поле не может быть пустым" on the hotel otherwise) and offers
// the hotel's sets once the stay has both dates; a set is named (as the reference names it) only
// while the order has its hotel.
TEST_F(TAbodeBoxTest, TheSetListNeedsAHotelAndOffersItsSetsForAStayWithBothDates) {
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1001);
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Editor->AddNewOrder());
  auto Open = [Box]() -> std::string {
    try {
      Box->eHotelSetId->DropDown();
    } catch (const std::exception& E) {
      return E.what();
    }
    return {};
  };
  // The list as it was open (read on a cursor of its own).
  auto Offered = [Box] {
    std::vector<int32_t> Ids;
    TpulClientDataSet L;
    L.CloneCursor(Box->eHotelSetId->GetProperties()->DropDownListSource()->DataSet(), false);
    Box->eHotelSetId->CloseUp(false);
    for (L.First(); !L.Eof(); L.Next()) Ids.push_back(VarToIntOrZero(Field(&L, "Id")));
    return Ids;
  };
  EXPECT_EQ(Open(), "Поле не может быть пустым");
  EXPECT_FALSE(Box->eHotelSetId->DroppedDown());
  // A set is named only while the order names its hotel.
  EXPECT_EQ(Box->eHotelSetId->GetProperties()->GetDisplayText(Variant(1)), "");
  Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
  EXPECT_EQ(Box->eHotelSetId->GetProperties()->GetDisplayText(Variant(1)), "Морская звезда 2027");
  Box->eRoomCategoryId->SetEditValueAsTyped(Variant(11), true);
  Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Jan(11))), true);
  EXPECT_EQ(Open(), "");
  EXPECT_TRUE(Offered().empty()) << "no till date yet";
  Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Jan(15))), true);
  EXPECT_EQ(Open(), "");
  const std::vector<int32_t> Sets = Offered();
  ASSERT_FALSE(Sets.empty());
  for (int32_t Set : Sets)
    EXPECT_EQ(VarToIntOrZero(Server.Server->Database().Query("SELECT HotelId FROM vkc_hotelset WHERE Id = :s", {{"s", Variant(Set)}})
                                 .Rows.at(0).at(0)), 1);
  Box->GetDataFrame()->Cancel();
}

// A day picked in the calendar past the order's end is checked against the board as well, where the
// same day typed is checked against the book's tour alone (tour 10 does not sell January): the board
// refuses the picked day and the book's begin is put back; the typed one keeps the order's begin.
TEST_F(TAbodeBoxTest, AHeaderDatePickedInTheCalendarIsCheckedAgainstTheBoard) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrder(11, 15);
  ASSERT_NE(Box, nullptr);
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  TDataSet* Book = GetOrderBookDataFrameAccess(Editor->BookInterface())->GetOrderBookDataFrame()->GetDataSet();
  const double BookBegin = std::floor(Field(Book, "BeginDate").AsDouble());
  int Asked = 0;
  Box->OnIsStayAllowed = [&Asked](const Variant&, const Variant&, bool, const Variant&) {
    ++Asked;
    return false;
  };
  std::vector<std::string> Told;
  SetOnApplicationException([&Told](const void*, std::exception_ptr E) {
    try {
      std::rethrow_exception(E);
    } catch (const std::exception& X) {
      Told.push_back(X.what());
    }
  });
  const struct {
    const char* Name;
    bool Picked;
    int Asked;
    std::vector<std::string> Told;
    double Begin;
  } Cases[] = {{"typed: the tour's", false, 0, {"Введенная дата не соответствует периоду действия тура"}, Jan(11)},
               {"picked: the board's", true, 1, {"Введенная дата не входит в период действия договора"}, BookBegin}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Jan(11))), true);
    Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Jan(15))), true);
    Asked = 0;
    Told.clear();
    if (C.Picked) {
      Box->deDateFrom->DropDown();
      ASSERT_TRUE(Box->deDateFrom->DroppedDown());
      Box->deDateFrom->Calendar()->setSelectedDate(QDate(2027, 1, 20));
      Box->deDateFrom->CloseUp(true);
    } else {
      Box->deDateFrom->InnerEdit()->setText("20.01.2027");
      Box->deDateFrom->InnerEdit()->textEdited(Box->deDateFrom->InnerEdit()->text());
      try {
        Box->deDateFrom->ValidateEdit(true);
      } catch (const std::exception& X) {
        Told.push_back(X.what());
      }
    }
    EXPECT_EQ(Asked, C.Asked);
    EXPECT_EQ(Told, C.Told);
    EXPECT_EQ(std::floor(Field(Order, "BeginDate").AsDouble()), C.Begin);
  }
  SetOnApplicationException(nullptr);
  Box->OnIsStayAllowed = nullptr;
}

// A stored order's promo actions are searched for its contract (found among the hotel's contracts by
// the order's contract number: book 1001's order holds the agency network's quota), its quota and the
// contract's supplier.
TEST_F(TAbodeBoxTest, AStoredOrdersPromoActionsAreSearchedForItsContract) {
  struct TResetHook {
    ~TResetHook() { FindPromoActionHook() = nullptr; }
  } Reset;
  TvkcPromoActionFilter Searched;
  FindPromoActionHook() = [&Searched](const Variant&, const std::string&, const TvkcPromoActionFilter& F) -> Variant {
    Searched = F;
    return Variant();
  };
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1001);
  ASSERT_NE(Box, nullptr);
  Box->vkcPromoActionBox->EnterPromoCode("WINTER");
  EXPECT_EQ(VarToIntOrZero(Searched.HotelId), 1);
  EXPECT_EQ(VarToIntOrZero(Searched.HotelContractId), 31);
  EXPECT_EQ(VarToIntOrZero(Searched.HotelQuotaId), 31);
  EXPECT_EQ(VarToIntOrZero(Searched.SupplierId), 40);
}

namespace {

// A board as the order's host keeps it: its quotas, the quotas that sell each category over any
// stay, and the quota's contract and supplier.
struct TQuotaBoard : IvkoAbodeOrderBoard {
  TpulClientDataSet Quotas, BlockGroups;
  std::map<int32_t, std::vector<int32_t>> Selling;  // category → quotas
  std::map<int32_t, std::vector<int32_t>> Blocks;   // quota → its block groups
  bool HasData = true;
  TQuotaBoard() {
    Quotas.FieldDefs().Add("HotelQuotaId", ftInteger);
    Quotas.FieldDefs().Add("HotelQuotaShortName", ftString, 40);
    Quotas.FieldDefs().Add("DocNumber", ftString, 30);
    Quotas.CreateDataSet();
    // The board lists a quota once per line: the season's quota twice.
    for (auto [Id, Name] : {std::pair{7, "Квота сезона"}, {10, "Летний блок"}, {7, "Квота сезона"}}) {
      Quotas.Append();
      Quotas.FieldByName("HotelQuotaId")->SetValue(Variant(Id));
      Quotas.FieldByName("HotelQuotaShortName")->SetValue(Variant(Name));
      Quotas.FieldByName("DocNumber")->SetValue(Variant("ДГ-2027/01"));
      Quotas.Post();
    }
    Selling = {{11, {7}}, {13, {7, 10}}};
    BlockGroups.FieldDefs().Add("GroupBlockId", ftInteger);
    BlockGroups.FieldDefs().Add("ShortName", ftString, 20);
    // The board's multi-language texts come packed.
    BlockGroups.FieldDefs().Add("Name_multilanguage", ftBlob);
    BlockGroups.FieldDefs().Add("Description_multilanguage", ftBlob);
    BlockGroups.CreateDataSet();
    auto Packed = [](const std::u16string& Text) {
      Variant V;
      SetMLText(V, LanguageCodeToId("RUS"), Text);
      return V;
    };
    for (auto [Id, Name, Title] : {std::tuple{71, "Блок А", u"Блок агентства А"}, {72, "Блок Б", u"Блок агентства Б"},
                                   {73, "Блок В", u"Блок агентства В"}}) {
      BlockGroups.Append();
      BlockGroups.FieldByName("GroupBlockId")->SetValue(Variant(Id));
      BlockGroups.FieldByName("ShortName")->SetValue(Variant(Name));
      BlockGroups.FieldByName("Name_multilanguage")->SetValue(Packed(Title));
      BlockGroups.FieldByName("Description_multilanguage")->SetValue(Packed(u"Номера агентства"));
      BlockGroups.Post();
    }
    // The season's quota holds one agency block, the summer block two (73 sells in no quota).
    Blocks = {{7, {71}}, {10, {71, 72}}};
  }
  bool Reload() override { return HasData; }
  // The categories it sells rooms of: those of its quotas unless told.
  std::optional<std::vector<int32_t>> Categories;
  bool IsRoomCategoryAllowed(const Variant& Category) override {
    if (Categories) return std::find(Categories->begin(), Categories->end(), VarToIntOrZero(Category)) != Categories->end();
    return Selling.count(VarToIntOrZero(Category)) > 0;
  }
  bool IsStayAllowed(const Variant&, const Variant&, bool, const Variant&) override { return true; }
  bool IsQuotaAllowed(const Variant& Category, const Variant& Begin, const Variant& Quota, const Variant& End) override {
    // Asked for whole days.
    EXPECT_EQ(Begin.AsDouble(), std::floor(Begin.AsDouble()));
    EXPECT_EQ(End.AsDouble(), std::floor(End.AsDouble()));
    const auto& Q = Selling[VarToIntOrZero(Category)];
    return std::find(Q.begin(), Q.end(), VarToIntOrZero(Quota)) != Q.end();
  }
  Variant GetCorrectedEndDate(const Variant&, const Variant& End) override { return End; }
  std::vector<int32_t> GetAllowedBlockGroups(const Variant& Quota, const Variant& Category, const Variant& End,
                                             const Variant& Begin) override {
    EXPECT_EQ(Begin.AsDouble(), std::floor(Begin.AsDouble()));
    EXPECT_EQ(End.AsDouble(), std::floor(End.AsDouble()));
    EXPECT_FALSE(VarIsEmptyValue(Category));
    return Blocks[VarToIntOrZero(Quota)];
  }
  TDataSet* GetHotelQuotaDataSource() override { return HasData ? &Quotas : nullptr; }
  TDataSet* GetAbodeBlockGroupDataSource() override { return HasData ? &BlockGroups : nullptr; }
  void Clear() override { HasData = false; }
  Variant GetQuotaSupplierId(const Variant&) override { return Variant(41); }
  Variant GetHotelContractText(const Variant&) override { return VarArrayOf({Variant("ДГ-2027/01"), Variant(TDateTime(46300))}); }
};

}  // namespace

// Under contract the quota list is the board's quotas that sell the order's category over its stay,
// each once; the till date takes the only one (none of two), and a quota chosen brings its name,
// contract number and supplier from the board; without a board nothing is offered.
TEST_F(TAbodeBoxTest, TheQuotasOfferedAreTheBoardsForTheStayAndTheTillDateTakesTheOnlyOne) {
  auto Board = std::make_shared<TQuotaBoard>();
  const struct {
    const char* Name;
    int32_t Category;
    bool Board;
    std::vector<int32_t> Offered;
    int32_t Taken;
  } Cases[] = {{"one quota sells the standard room", 11, true, {7}, 7},
               {"two sell the sea view", 13, true, {7, 10}, 0},
               {"no board", 11, false, {}, 0}};
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1001);
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Editor->AddNewOrder());
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Box->OrderBoard = C.Board ? Board : nullptr;
    Box->eRoomCategoryId->SetEditValueAsTyped(Variant(C.Category), true);
    Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Jan(20))), true);
    Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Jan(24))), true);
    EXPECT_EQ(VarToIntOrZero(Field(Order, "HotelQuotaId")), C.Taken);
    EXPECT_EQ(VarToStr(Field(Order, "HotelQuotaShortName")), C.Taken ? "Квота сезона" : "");
    EXPECT_EQ(VarToStr(Field(Order, "DocNumber")), C.Taken ? "ДГ-2027/01" : "");
    // The list as it opens.
    Box->eHotelQuotaId->OnInitPopup(Box->eHotelQuotaId);
    std::vector<int32_t> Offered;
    TDataSet* L = Box->QuotaList();
    for (L->First(); !L->Eof(); L->Next()) Offered.push_back(VarToIntOrZero(Field(L, "HotelQuotaId")));
    EXPECT_EQ(Offered, C.Offered);
  }
  // Of two, the user chooses: the summer block's texts and the board's supplier; the nights go.
  Box->OrderBoard = Board;
  Box->eRoomCategoryId->SetEditValueAsTyped(Variant(13), true);
  Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Jan(20))), true);
  Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Jan(24))), true);
  ASSERT_TRUE(VarIsEmptyValue(Field(Order, "HotelQuotaId")));
  Box->eHotelQuotaId->OnInitPopup(Box->eHotelQuotaId);
  Box->eHotelQuotaId->SetEditValueAsTyped(Variant(10), true);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "HotelQuotaId")), 10);
  EXPECT_EQ(VarToStr(Field(Order, "HotelQuotaShortName")), "Летний блок");
  EXPECT_EQ(VarToIntOrZero(Field(Order, "SupplierId")), 41);
  EXPECT_TRUE(VarIsEmptyValue(Field(Order, "OrderAmount")));
  EXPECT_EQ(Box->eHotelQuotaId->Properties()->GetDisplayText(Box->eHotelQuotaId->EditValue()), "Летний блок");
  const std::string Contract = "Договор №ДГ-2027/01 от " + FormatDateTime("dd.mm.yyyy", TDateTime(46300));
  EXPECT_EQ(Box->GetContractText(Variant(10)), Contract);
  EXPECT_EQ(Box->eHotelQuotaId->toolTip().toStdString(), Contract);
  EXPECT_EQ(Box->eContract->toolTip().toStdString(), Contract);
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderQuotaChosen").empty());
  Box->OrderBoard = nullptr;
  Box->GetDataFrame()->Cancel();
}

// The block group follows the quota: the only block group the board sells of the quota over the
// stay is taken with its texts, of two none until the user picks one, and without any (or without a
// quota, or once the order has rooms) the editor is read-only.
TEST_F(TAbodeBoxTest, TheBlockGroupIsTheOnlyOneTheBoardSellsOfTheQuota) {
  auto Board = std::make_shared<TQuotaBoard>();
  Board->Blocks[7] = {71};
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1001);
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(Editor->AddNewOrder());
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  Box->OrderBoard = Board;
  Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
  auto Offered = [Box] {
    Box->eGroupBlockId->OnInitPopup(Box->eGroupBlockId);
    std::vector<int32_t> Ids;
    TDataSet* L = Box->GroupBlockList();
    for (L->First(); !L->Eof(); L->Next()) Ids.push_back(VarToIntOrZero(Field(L, "GroupBlockId")));
    return Ids;
  };
  auto Stay = [Box](int32_t Category) {
    Box->eRoomCategoryId->SetEditValueAsTyped(Variant(Category), true);
    Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Jan(20))), true);
    Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Jan(24))), true);
  };
  const struct {
    const char* Name;
    int32_t Category, Quota;  // Quota 0: the one the till date takes
    std::vector<int32_t> Offered;
    int32_t Taken;
  } Cases[] = {{"the season's quota: its one block", 11, 0, {71}, 71},
               {"the summer block: two blocks, none taken", 13, 10, {71, 72}, 0},
               {"a quota of no block", 13, 7, {}, 0}};
  Board->Blocks[7] = {71};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    if (C.Quota == 7 && C.Category == 13) Board->Blocks[7] = {};
    Stay(C.Category);
    if (C.Quota) {
      Box->eHotelQuotaId->OnInitPopup(Box->eHotelQuotaId);
      Box->eHotelQuotaId->SetEditValueAsTyped(Variant(C.Quota), true);
    }
    ASSERT_FALSE(VarIsEmptyValue(Field(Order, "HotelQuotaId")));
    EXPECT_EQ(VarToIntOrZero(Field(Order, "AbodeBlockGroupId")), C.Taken);
    EXPECT_EQ(VarToStr(Field(Order, "GroupBlockShortName")), C.Taken ? "Блок А" : "");
    EXPECT_EQ(Field(Order, "GBName_multilanguage").IsNull() ? std::string() : Order->FieldByName("GBName_multilanguage")->AsString(),
              C.Taken ? "Блок агентства А" : "");
    EXPECT_EQ(Box->eGroupBlockId->Properties()->ReadOnly(), C.Offered.empty());
    EXPECT_EQ(Offered(), C.Offered);
  }
  // Of two the user picks one: its texts come; another quota takes its own again.
  Board->Blocks[7] = {71};
  Stay(13);
  Box->eHotelQuotaId->OnInitPopup(Box->eHotelQuotaId);
  Box->eHotelQuotaId->SetEditValueAsTyped(Variant(10), true);
  ASSERT_TRUE(VarIsEmptyValue(Field(Order, "AbodeBlockGroupId")));
  Box->eGroupBlockId->OnInitPopup(Box->eGroupBlockId);
  Box->eGroupBlockId->SetEditValueAsTyped(Variant(72), true);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "AbodeBlockGroupId")), 72);
  EXPECT_EQ(VarToStr(Field(Order, "GroupBlockShortName")), "Блок Б");
  EXPECT_EQ(Order->FieldByName("GBDescription_multilanguage")->AsString(), "Номера агентства");
  EXPECT_EQ(Box->eGroupBlockId->Properties()->GetDisplayText(Box->eGroupBlockId->EditValue()), "Блок Б");
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderBlockGroupChosen").empty());
  Box->eHotelQuotaId->SetEditValueAsTyped(Variant(7), true);
  EXPECT_EQ(VarToIntOrZero(Field(Order, "AbodeBlockGroupId")), 71);
  EXPECT_EQ(VarToStr(Field(Order, "GroupBlockShortName")), "Блок А");
  // A new room category clears the block group with the quota; the editor is read-only then.
  Box->eRoomCategoryId->SetEditValueAsTyped(Variant(11), true);
  EXPECT_TRUE(VarIsEmptyValue(Field(Order, "AbodeBlockGroupId")));
  EXPECT_TRUE(Box->eGroupBlockId->Properties()->ReadOnly());
  Box->OrderBoard = nullptr;
  Box->GetDataFrame()->Cancel();
  // Shown, not edited: a category shown puts the block editor to rest as well.
  Box->eGroupBlockId->Properties()->SetReadOnly(false);
  Box->eRoomCategoryId->SetEditValue(Variant(13));
  EXPECT_TRUE(Box->eGroupBlockId->Properties()->ReadOnly());
}

// The room category list as it opens: under contract the hotel's categories the board sells (none
// while it holds no data), without contract the hotel's active ones; none without a hotel.
TEST_F(TAbodeBoxTest, TheRoomCategoryListOffersWhatTheBoardSellsOrTheHotelsActiveCategories) {
  // The common active lookup: the categories not retired.
  TpulClientDataSet Active;
  Active.CloneCursor(FindVkcLookup("cdsHotelRoomCategoryLookup"), true);
  Active.SetFilter("Inactive = 0");
  Active.SetFiltered(true);
  RegisterVkcLookup("cdsHotelRoomCategoryActiveLookup", &Active);
  struct TUnregister {
    ~TUnregister() { UnregisterVkcLookup("cdsHotelRoomCategoryActiveLookup"); }
  } Unregister;
  auto Board = std::make_shared<TQuotaBoard>();
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1001);
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  ASSERT_TRUE(Editor->AddNewOrder());
  Box->OrderBoard = Board;
  auto Offered = [Box] {
    Box->eRoomCategoryId->OnInitPopup(Box->eRoomCategoryId);
    std::vector<int32_t> Ids;
    TDataSet* L = Box->RoomCategoryList();
    for (L->First(); !L->Eof(); L->Next()) Ids.push_back(VarToIntOrZero(Field(L, "Id")));
    std::sort(Ids.begin(), Ids.end());
    return Ids;
  };
  EXPECT_EQ(Offered(), std::vector<int32_t>{}) << "no hotel";
  Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
  EXPECT_EQ(Offered(), (std::vector<int32_t>{11, 13}));
  Board->Categories = std::vector<int32_t>{13};
  EXPECT_EQ(Offered(), std::vector<int32_t>{13}) << "the board sells the sea view only";
  Board->HasData = false;
  EXPECT_EQ(Offered(), std::vector<int32_t>{}) << "a board without data sells none";
  // Without contract: the hotel's categories in use, the old building's left out.
  Box->eIsNonStandard->click();
  Box->eHotelId->SetEditValueAsTyped(Variant(2), true);
  EXPECT_EQ(Offered(), std::vector<int32_t>{12});
  Box->OrderBoard = nullptr;
  Box->GetDataFrame()->Cancel();
}

// The set's ellipsis shows the card of the order's set as it holds for the stay: its hours, how
// ages are taken, the tourists it accepts without a place and its packets. Without both dates it
// shows nothing.
TEST_F(TAbodeBoxTest, TheHotelSetsEllipsisShowsTheSetsCardForTheStay) {
  // Read in Russian; the program's own language comes back after (the next tests read in it).
  struct TRestore {
    TpulDataLanguageHook Saved = DataLanguageHook();
    ~TRestore() { SetDataLanguageHook(Saved); }
  } Restore;
  SetDataLanguageHook([] { return LanguageCodeToId("RUS"); });
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithoutContract();
  ASSERT_NE(Box, nullptr);
  std::map<std::string, std::string> Shown;
  std::vector<std::string> Packets;
  int Cards = 0;
  OnForm = [&](TpulForm& F) {
    auto* Card = dynamic_cast<TvkoHotelSetCardDialog*>(&F);
    if (!Card) return false;
    ++Cards;
    for (QLabel* L : {Card->lCodeValue, Card->lNameValue, Card->lHotelValue, Card->lCheckInValue, Card->lCheckOutValue,
                      Card->lAgeMethodValue, Card->lNoSeatValue})
      Shown[L->objectName().toStdString()] = L->text().toStdString();
    // The packets as the card's grid shows them.
    TgarGridDBDataController* Rows = Card->gvPackets->DataController();
    for (int R = 0; R < Rows->RecordCount(); ++R)
      Packets.push_back(Rows->GetDisplayText(R, Card->gvPacketsShortName) + " " + Rows->GetDisplayText(R, Card->gvPacketsName));
    EXPECT_EQ(Card->windowTitle().toStdString(), "Набор услуг");
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Card, "AbodeOrderHotelSetCard").empty());
    Card->bOK->click();
    return true;
  };
  TgarEditProperties* P = Box->eHotelSetId->Properties();
  ASSERT_GE(Box->HotelSetCardButton, 0);
  P->OnButtonClick(Box->eHotelSetId, Box->HotelSetCardButton);
  ASSERT_EQ(Cards, 1);
  EXPECT_EQ(Shown["lCodeValue"], "Морская звезда 2027");
  EXPECT_EQ(Shown["lNameValue"], "Морская звезда, сезон 2027");
  EXPECT_EQ(Shown["lCheckInValue"], "14:00");
  EXPECT_EQ(Shown["lCheckOutValue"], "12:00");
  EXPECT_EQ(Shown["lAgeMethodValue"], "На начало поездки");
  EXPECT_EQ(Shown["lNoSeatValue"], "от 0 до 2 лет");
  EXPECT_FALSE(Shown["lHotelValue"].empty());
  EXPECT_EQ(Packets, (std::vector<std::string>{"BB Завтрак", "HB Полупансион"}));
  // Without the till date the card waits for the stay.
  Box->deDateTill->SetEditValueAsTyped(Variant(), true);
  EXPECT_FALSE(Box->OpenHotelSetCard());
  EXPECT_EQ(Cards, 1);
  OnForm = nullptr;
  Box->GetDataFrame()->Cancel();
  // The card's own texts.
  EXPECT_EQ(HotelSetCheckOutText(1.5), "12:00 (на следующий день)");
  EXPECT_EQ(NoSeatAgeText(Variant(0), Variant()), "не принимаются");
  EXPECT_EQ(TouristAgeMethodText(Variant(3)), "В год поездки");
}

// Under contract a booked order's set came with its reservation (book 1541's order, set 1): it shows
// in eHotelSetIdDocEdit, read-only, without a list, its one button opening the set's read-only
// card; the set's own editor is for the mode without contract. Without the right to edit contracts
// from the order, neither the set nor its label shows.
TEST_F(TAbodeRowAvoidTest, ABookedOrdersSetShowsReadOnlyWithItsCard) {
  TvkoOrderBookAbodeOrderEditBox* Box = Open(41);
  ASSERT_NE(Box, nullptr);
  Settle();
  Box->UpdateReservedState();
  TgarDBLookupComboBox* Set = Box->eHotelSetIdDocEdit;
  ASSERT_NE(Set, nullptr);
  EXPECT_TRUE(Set->isVisibleTo(Box));
  EXPECT_FALSE(Box->eHotelSetId->isVisibleTo(Box));
  EXPECT_TRUE(Set->Properties()->ReadOnly());
  EXPECT_EQ(Set->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(VarToIntOrZero(Set->EditValue()), 1);
  const std::vector<TgarEditButton> Buttons = Set->Properties()->Buttons();
  ASSERT_GE(Box->HotelSetDocCardButton, 0);
  for (size_t I = 0; I < Buttons.size(); ++I)
    EXPECT_EQ(Buttons[I].Visible, int(I) == Box->HotelSetDocCardButton) << "button " << I;
  int Cards = 0;
  std::string Code;
  OnForm = [&](TpulForm& F) {
    auto* Card = dynamic_cast<TvkoHotelSetCardDialog*>(&F);
    if (!Card) return false;
    ++Cards;
    Code = Card->lCodeValue->text().toStdString();
    QApplication::processEvents();
    EXPECT_FALSE(RenderWidgetToPng(Card, "AbodeOrderBookedSetCard").empty());
    Card->bOK->click();
    return true;
  };
  Set->ClickButton(Box->HotelSetDocCardButton);
  OnForm = nullptr;
  EXPECT_EQ(Cards, 1);
  EXPECT_FALSE(Code.empty());
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderBookedSet").empty());
  Box->OnHasRight = [](const std::string& Right) { return Right != "asoOrderBookEditHotelContractFromAbodeOrder"; };
  Box->UpdateReservedState();
  EXPECT_FALSE(Set->isVisibleTo(Box));
  EXPECT_FALSE(Box->eHotelSetId->isVisibleTo(Box));
  EXPECT_FALSE(Box->gbTop->findChild<QLabel*>("lHotelSetId")->isVisibleTo(Box));
}

// A promo action taken while the order is edited gives it the nominal tariff of the action's first
// hotel row that fits the order's contract and quota (the club's rows in Морская звезда: tariff 31
// for contract 1's quota 7, 32 for the hotel's other contracts); no row fitting, the order keeps its own.
TEST_F(TAbodeBoxTest, APromoActionTakenGivesTheOrderTheNominalTariffOfItsContract) {
  struct TResetHook {
    ~TResetHook() { FindPromoActionHook() = nullptr; }
  } Reset;
  FindPromoActionHook() = [this](const Variant& Id, const std::string& Code, const TvkcPromoActionFilter&) -> Variant {
    if (!VarIsEmptyValue(Id)) return Id;
    const auto Rows = Server.Server->Database().Query("SELECT Id FROM vkc_promoaction WHERE PromoCode = :c", {{"c", Variant(Code)}});
    return Rows.Rows.empty() ? Variant() : Rows.Rows[0][0];
  };
  // The actions with their hotel rows as the session's common lookup holds them.
  TpulClientDataSet Actions;
  Actions.SetAppServer(Server.Providers);
  Actions.SetProviderName("vkc_PromoAction_Lookup");
  RegisterVkcLookup("cdsPromoActionLookup", &Actions);
  struct TUnregister {
    ~TUnregister() { UnregisterVkcLookup("cdsPromoActionLookup"); }
  } Unregister;
  const std::string FirstContract =
      VarToStr(Server.Server->Database().Query("SELECT DocNumber FROM vkc_hotelcontract WHERE Id = 1").Rows[0][0]);
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1001);
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [](const std::string&) { return true; };
  Box->OnMayEditPast = [] { return true; };
  Box->OnVerifyMember = [](const TvkcPromoActionMemberVerificationInfo& Info, const Variant&,
                           TvkcPromoActionMemberVerificationInfo& Result) {
    Result = Info;
    Result.MemberId = u"M-1001";
    Result.VerificationCode = u"583104";
    return true;
  };
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  const std::string OwnContract = VarToStr(Field(Order, "DocNumber"));
  struct TCase {
    const char* Name;
    std::string Contract;
    int32_t Quota;
    bool OnlyFirstRow;  // the hotel's catch-all row removed
    int32_t Tariff;  // 0: the order's own (5) kept
  };
  const TCase Cases[] = {
      {"the network's contract: the hotel's row", OwnContract, 31, false, 32},
      {"contract 1, quota 7: its own row first", FirstContract, 7, false, 31},
      {"contract 1, another quota: the hotel's row", FirstContract, 31, false, 32},
      {"no row fits", OwnContract, 31, true, 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    if (C.OnlyFirstRow) Server.Server->Database().Execute("DELETE FROM vkc_hotelpromoaction WHERE Id = 2");
    if (Actions.Active()) Actions.Close();
    Actions.Open();
    if (Box->GetDataFrame()->IsEditing()) Box->GetDataFrame()->Cancel();
    Box->vkcPromoActionBox->ClearPromoAction();
    ASSERT_TRUE(Box->GetDataFrame()->Edit());
    Order->FieldByName("DocNumber")->SetValue(Variant(C.Contract));
    Order->FieldByName("HotelQuotaId")->SetValue(Variant(C.Quota));
    Order->FieldByName("NominalTariffId")->SetValue(Variant(5));
    Box->vkcPromoActionBox->EnterPromoCode("CLUB");
    EXPECT_EQ(VarToIntOrZero(Box->vkcPromoActionBox->GetPromoActionId()), 6);
    EXPECT_EQ(VarToIntOrZero(Field(Order, "NominalTariffId")), C.Tariff ? C.Tariff : 5);
  }
  Box->GetDataFrame()->Cancel();
}
