// Tourists seated in the places of a room, moved between rooms, and named by what they concern.
#include "orders/hotel/tests/AbodeOrderBoxFixture.h"

// The tourist accommodation dialog for a new placing of two adults' places and a child's extra
// bed: each tick seats the ticked tourists again over the new places in their order (a child ticked
// first still takes the extra bed), a tourist who fits no free place is refused and unticked with
// the places as they were (or, for who may seat by hand, seated after the question), tourists
// without a place are listed within the room's capacity, and one without a birth date fits only a
// type without age limits.
TEST_F(TAbodeBoxTest, TheAccommodationDialogSeatsTheTickedTouristsByAge) {
  const std::map<int, std::pair<const char*, Variant>> Tourists = {
      {1, {"Взрослый Первый", Variant(TDateTime(EncodeDate(1980, 3, 1)))}},
      {2, {"Взрослый Второй", Variant(TDateTime(EncodeDate(1982, 3, 1)))}},
      {3, {"Взрослый Третий", Variant(TDateTime(EncodeDate(1985, 3, 1)))}},
      {4, {"Ребёнок", Variant(TDateTime(EncodeDate(2019, 3, 1)))}},
      {5, {"Младенец", Variant(TDateTime(EncodeDate(2026, 3, 1)))}},
      {6, {"Без даты рождения", Variant::Null()}}};
  for (bool Manual : {false, true}) {
    SCOPED_TRACE(Manual ? "seating by hand" : "by age only");
    std::vector<TvkoAccomodationPlace> New = {
        {Variant::Null(), Variant(99), Variant(1), false}, {Variant::Null(), Variant(99), Variant(1), false},
        {Variant::Null(), Variant(99), Variant(5), true}};
    std::vector<Variant> NoPlace = {Variant(77)};
    TvkoTouristAccomodation A;
    for (int T = 1; T <= 6; ++T) A.OldPlaces.push_back({Variant(T), Variant(T), Variant(T == 5 ? 2 : T == 4 ? 5 : 1), T == 4, true});
    A.NewPlaces = &New;
    A.NoPlaceTourists = &NoPlace;
    A.OldRoomPlacingId = Variant::Null();
    A.NewRoomPlacingId = Variant(23);
    A.AgeMethod = Variant(1);
    A.FirstDate = Variant(TDateTime(Jan(11)));
    A.SecondDate = Variant(TDateTime(Jan(15)));
    A.BirthDateOf = [&](const Variant& Id) { return Tourists.at(VarToIntOrZero(Id)).second; };
    A.TouristNameOf = [&](const Variant& Id) { return std::string(Tourists.at(VarToIntOrZero(Id)).first); };
    A.PlacingNameOf = [](const Variant& Id) { return "Вариант " + VarToStr(Id); };
    A.TouristTypes = FindVkcLookup("cdsTouristTypeLookup");
    A.MaySettleManually = Manual;
    auto* D = TpulForm::Create<TvkoAbodeOrderTouristAccomodationDialog>();
    D->Setup(A);
    EXPECT_TRUE(NoPlace.empty()) << "the list starts empty";
    EXPECT_EQ(D->eOldRoomPlacingId->text().toStdString(), "Нестандартный вариант размещения");
    ASSERT_EQ(D->RowCount(), 6);
    EXPECT_FALSE(D->IsTouristValid(5)) << "no birth date: the adult's type has age limits";
    EXPECT_TRUE(D->IsTouristValid(4)) << "without a place";
    const struct {
      int Row;
      bool Tick, Taken;
      std::vector<int> Seated;  // the new places' tourists (0: none)
      std::vector<int> Listed;
      std::vector<std::string> Told;
    } Steps[] = {
        {3, true, true, {0, 0, 4}, {}, {}},
        {0, true, true, {1, 0, 4}, {}, {}},
        {1, true, true, {1, 2, 4}, {}, {}},
        {2, true, false, {1, 2, 4}, {}, {"Выбранные туристы не могут быть размещены в номере с новым вариантом размещения."}},
        {4, true, true, {1, 2, 4}, {5}, {}},
        {0, false, false, {0, 2, 4}, {5}, {}},
        // Seated again: the second adult takes the first place, the one without a birth date only by hand.
        {5, true, Manual, {Manual ? 2 : 0, Manual ? 6 : 2, 4}, {5},
         Manual ? std::vector<std::string>{"Турист по возрасту не может быть выбран на данное место."}
                : std::vector<std::string>{"Выбранные туристы не могут быть размещены в номере с новым вариантом размещения."}},
    };
    Answers = {"Ignore", "OK"};
    for (const auto& S : Steps) {
      SCOPED_TRACE(std::string(Tourists.at(S.Row + 1).first) + (S.Tick ? " ticked" : " unticked"));
      Messages.clear();
      D->SetTicked(S.Row, S.Tick);
      EXPECT_EQ(D->IsTicked(S.Row), S.Tick && S.Taken);
      std::vector<int> Seated;
      for (const auto& P : New) Seated.push_back(VarToIntOrZero(P.TouristId));
      EXPECT_EQ(Seated, S.Seated);
      std::vector<int> Listed;
      for (const Variant& Id : NoPlace) Listed.push_back(VarToIntOrZero(Id));
      EXPECT_EQ(Listed, S.Listed);
      EXPECT_EQ(Messages, S.Told);
    }
    Answers = {"OK", "Yes"};
    if (Manual) {
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(D, "AbodeOrderTouristAccomodation").empty());
    }
    delete D;
  }
}

// A double room of an adult, a second adult and an infant without a place changes to a single
// room: the second adult and the infant are seated in the accommodation dialog; its Cancel keeps
// the room as it was.
TEST_F(TAbodeBoxTest, TheRoomsTouristsAreSeatedForANewPlacingInTheAccommodationDialog) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  SeatAdultInEmptyPlaces();
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TpulCustomDataFrame* TouristFrame = Access->GetTouristDataFrame();
  ASSERT_TRUE(TouristFrame->New());
  TouristFrame->GetDataSet()->FieldByName("FullName_multilanguage")->SetAsString("Иванова Алиса");
  TouristFrame->GetDataSet()->FieldByName("BirthDate")->SetValue(Variant(TDateTime(EncodeDate(2026, 6, 1))));
  ASSERT_TRUE(TouristFrame->Apply());
  const Variant Infant = Field(TouristFrame->GetDataSet(), "Id");
  std::string Error;
  ASSERT_TRUE(Box->AddNoPlaceTourist(Error)) << Error;
  Settle();
  TDataSet* Rooms = Access->GetAbodeOrderRoomDataFrame()->GetDataSet();
  const Variant RoomId = Field(Rooms, "Id");
  int Dialogs = 0;
  std::string Choice;
  OnForm = [&](TpulForm& F) {
    auto* D = dynamic_cast<TvkoAbodeOrderTouristAccomodationDialog*>(&F);
    if (!D) return false;
    ++Dialogs;
    EXPECT_EQ(D->windowTitle().toStdString(), "Выбор туристов для нового варианта размещения");
    if (Choice == "Cancel") {
      D->bCancel->click();
      return true;
    }
    // The second adult and the infant stay.
    for (int R = 0; R < D->RowCount(); ++R) {
      const std::string Name = D->CellText(R, "qvPlaceTouristId");
      if (Name == "Иванов Пётр" || Name == "Иванова Алиса") {
        EXPECT_TRUE(D->SetTicked(R, true)) << Name;
      }
    }
    D->bOK->click();
    return true;
  };
  for (const char* C : {"Cancel", "OK"}) {
    SCOPED_TRACE(C);
    Choice = C;
    Dialogs = 0;
    const bool Changed = Box->ChangeRoomPlacing(Variant(22), Error);
    EXPECT_EQ(Changed, Choice == "OK") << Error;
    EXPECT_EQ(Dialogs, 1);
    Settle();
    ASSERT_TRUE(Rooms->Locate("Id", RoomId, 0));
    EXPECT_EQ(VarToIntOrZero(Field(Rooms, "RoomPlacingId")), Changed ? 22 : 21);
  }
  // The single room's place is the second adult's, the infant keeps hers without a place.
  std::vector<std::pair<int32_t, std::string>> Got;
  TpulClientDataSet Clone;
  Clone.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(Access->GetAbodeOrderPlaceDataFrame()->GetDataSet()), true);
  for (Clone.First(); !Clone.Eof(); Clone.Next())
    Got.emplace_back(VarToIntOrZero(Field(&Clone, "TouristTypeId")), Box->TouristName(Field(&Clone, "TouristId")));
  EXPECT_EQ(Got, (std::vector<std::pair<int32_t, std::string>>{{1, "Иванов Пётр"}, {2, Box->TouristName(Infant)}}));
  OnForm = nullptr;
}

TEST_F(TAbodeBoxTest, TouristsMoveBetweenTheRoomsOfTheBooksHotelOrders) {
  // Two orders of the same set and stay: a double room (the book's adult and an infant without a
  // place) and a single room of a second adult.
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  TpulCustomDataFrame* TouristFrame = Access->GetTouristDataFrame();
  auto NewTourist = [&](const char* Name, int Year) {
    EXPECT_TRUE(TouristFrame->New());
    TouristFrame->GetDataSet()->FieldByName("FullName_multilanguage")->SetAsString(Name);
    TouristFrame->GetDataSet()->FieldByName("BirthDate")->SetValue(Variant(TDateTime(EncodeDate(Year, 6, 1))));
    EXPECT_TRUE(TouristFrame->Apply());
    return TouristFrame->GetDataSet()->FieldByName("Id")->Value();
  };
  const Variant Infant = NewTourist("Иванова Алиса", 2026);
  std::string Error;
  ASSERT_TRUE(Box->AddNoPlaceTourist(Error)) << Error;
  const Variant Second = NewTourist("Петров Олег", 1980);
  TDataSet* Order = Box->GetDataFrame()->GetDataSet();
  const Variant OrderA = Field(Order, "OrderNumber");
  // The double room's second place is taken before the order is left (a place may not wait).
  SeatAdultInEmptyPlaces();
  const Variant Third = [&] {
    TpulClientDataSet T;
    T.CloneCursor(dynamic_cast<TpulCustomClientDataSet*>(TouristFrame->GetDataSet()), true);
    for (T.First(); !T.Eof(); T.Next())
      if (Box->TouristName(T.FieldByName("Id")->Value()) == "Иванов Пётр") return T.FieldByName("Id")->Value();
    ADD_FAILURE() << "the tourist seated in the empty place";
    return Variant::Null();
  }();
  Settle();
  ASSERT_TRUE(Box->ApplyPendingRows());
  ASSERT_TRUE(Editor->AddNewOrder());
  Box->eHotelId->SetEditValueAsTyped(Variant(1), true);
  Box->eRoomCategoryId->SetEditValueAsTyped(Variant(11), true);
  Box->deDateFrom->SetEditValueAsTyped(Variant(TDateTime(Jan(11))), true);
  Box->deDateTill->SetEditValueAsTyped(Variant(TDateTime(Jan(15))), true);
  Box->eHotelSetId->SetEditValueAsTyped(Variant(1), true);
  ASSERT_TRUE(Box->AddRoom(Variant(22), Error)) << Error;
  const Variant OrderB = Field(Order, "OrderNumber");
  ASSERT_FALSE(VarSameValues(OrderA, OrderB));
  // The single room is Petrov's (the book's first adult is seated in the first order already).
  {
    Settle();
    TpulCustomDataFrame* PlaceFrame = Access->GetAbodeOrderPlaceDataFrame();
    ASSERT_TRUE(PlaceFrame->Edit());
    PlaceFrame->GetDataSet()->FieldByName("TouristId")->SetValue(Second);
    ASSERT_TRUE(PlaceFrame->Apply());
    ASSERT_TRUE(Box->ApplyPendingRows());
  }
  // Who stays in which order: (order number, tourist type, tourist) of every place with a tourist.
  auto Who = [&] {
    std::vector<std::tuple<int32_t, int32_t, int32_t>> Got;
    for (const TvkoTransmigrationRoom& R : Box->TransmigrationRooms())
      for (const TvkoTransmigrationPlace& P : R.Places)
        Got.emplace_back(VarToIntOrZero(R.OrderNumber), VarToIntOrZero(P.TouristTypeId), VarToIntOrZero(P.TouristId));
    std::sort(Got.begin(), Got.end());
    return Got;
  };
  using TWho = std::vector<std::tuple<int32_t, int32_t, int32_t>>;
  const int32_t A = VarToIntOrZero(OrderA), B = VarToIntOrZero(OrderB), Adult = 10001;
  const int32_t I = VarToIntOrZero(Infant), P = VarToIntOrZero(Second), T = VarToIntOrZero(Third);
  Settle();
  // The second order's single room holds the first tourist not seated yet: Petrov.
  ASSERT_EQ(Who(), (TWho{{A, 1, Adult}, {A, 1, T}, {A, 2, I}, {B, 1, P}}));

  // On the first order's adult: the second order's adult may change places with him; the infant
  // (without a place) moves into the single room. Cancel gives everything back.
  ASSERT_TRUE(Box->LocateOrder(OrderA));
  Settle();
  struct Step {
    bool Exchange;
    TWho After;
  };
  const Step Steps[] = {{true, {{A, 1, P}, {A, 1, T}, {A, 2, I}, {B, 1, Adult}}},
                        {false, {{A, 1, P}, {A, 1, T}, {B, 1, Adult}, {B, 2, I}}}};
  for (const char* Close : {"Cancel", "OK"}) {
    int Runs = 0;
    OnForm = [&](TpulForm& F) {
      auto* D = dynamic_cast<TvkoOrderBookAbodeOrderTouristTransmigrationDialog*>(&F);
      if (!D) return false;
      ++Runs;
      EXPECT_EQ(D->windowTitle().toStdString(), "Переселение туристов");
      [&] {
      // The rows a tourist's place and an order's room are on, as the dialog shows them.
      auto PlaceOf = [&](bool Source, int32_t Tourist) {
        for (const TvkoTransmigrationRoom& R : Box->TransmigrationRooms())
          for (const TvkoTransmigrationPlace& Pl : R.Places)
            if (VarToIntOrZero(Pl.TouristId) == Tourist && Pl.IsMain && D->PlaceCell(Source, R.RoomId, Pl.Id).isValid())
              return D->PlaceCell(Source, R.RoomId, Pl.Id);
        return QModelIndex();
      };
      auto RoomOfOrder = [&](int32_t Number) {
        for (const TvkoTransmigrationRoom& R : Box->TransmigrationRooms())
          if (VarToIntOrZero(R.OrderNumber) == Number) return D->RoomCell(false, R.RoomId);
        return QModelIndex();
      };
      auto Click = [&](const QModelIndex& Cell) {
        const bool Done = D->ClickTick(Cell);
        QApplication::processEvents();
        return Done;
      };
      if (std::string(Close) == "Cancel") {
        // Opened on the adult: he is the source; the other order's adult may change places with
        // him, but the other order's room takes no tick (only a tourist without a place moves in).
        EXPECT_EQ(D->CellTick(PlaceOf(true, Adult)), Variant(true));
        EXPECT_EQ(D->CellTick(PlaceOf(false, P)), Variant(false));
        EXPECT_TRUE(VarIsEmptyValue(D->CellTick(RoomOfOrder(B))));
        EXPECT_FALSE(D->bTransmigration->isEnabled());
        // The infant without a place exchanges with nobody: the adult's place offers no tick,
        // the other order's room does.
        ASSERT_TRUE(Click(PlaceOf(true, Adult)));
        ASSERT_TRUE(Click(PlaceOf(true, I)));
        EXPECT_TRUE(VarIsEmptyValue(D->CellTick(PlaceOf(false, P))));
        EXPECT_EQ(D->CellTick(RoomOfOrder(B)), Variant(false));
        EXPECT_FALSE(Click(PlaceOf(false, P)));
        ASSERT_TRUE(Click(PlaceOf(true, I)));
        // Only the services change places: both tourists stay where they were.
        ASSERT_TRUE(Click(PlaceOf(true, Adult)));
        ASSERT_TRUE(Click(PlaceOf(false, P)));
        D->eServiceOnly->setChecked(true);
        ASSERT_TRUE(D->bTransmigration->isEnabled());
        D->bTransmigration->click();
        QApplication::processEvents();
        EXPECT_EQ(Who(), (TWho{{A, 1, Adult}, {A, 1, T}, {A, 2, I}, {B, 1, P}})) << "services only";
        D->eServiceOnly->setChecked(false);
      }
      for (const Step& S : Steps) {
        const QModelIndex Source = PlaceOf(true, S.Exchange ? Adult : I);
        ASSERT_TRUE(Source.isValid());
        EXPECT_EQ(D->CellText(Source.siblingAtColumn(3)), Box->TouristName(Variant(S.Exchange ? Adult : I)));
        if (!VarToBoolDef(D->CellTick(Source), false)) {
          ASSERT_TRUE(D->ClickTick(Source));
        }
        QApplication::processEvents();
        QModelIndex Target;
        if (!S.Exchange) {
          for (const TvkoTransmigrationRoom& R : Box->TransmigrationRooms())
            if (VarToIntOrZero(R.OrderNumber) == B) Target = D->RoomCell(false, R.RoomId);
          ASSERT_TRUE(Target.isValid());
          EXPECT_NE(D->CellText(Target.siblingAtColumn(1)).find("/" + std::to_string(B)), std::string::npos);
        } else {
          Target = PlaceOf(false, P);
          ASSERT_TRUE(Target.isValid());
          EXPECT_EQ(D->CellText(Target.siblingAtColumn(3)), Box->TouristName(Variant(P)));
        }
        ASSERT_TRUE(Target.model()->flags(Target) & Qt::ItemIsUserCheckable) << "the target may be ticked";
        ASSERT_TRUE(D->ClickTick(Target));
        QApplication::processEvents();
        ASSERT_TRUE(D->bTransmigration->isEnabled());
        if (S.Exchange) {
          QApplication::processEvents();
          EXPECT_FALSE(RenderWidgetToPng(D, "AbodeOrderTransmigrationDialog").empty());
        }
        D->bTransmigration->click();
        EXPECT_EQ(Who(), S.After) << (S.Exchange ? "exchange" : "into a room");
        // Every tourist service the move left names a service: a place's packet row moves as
        // packets, never as a service without one.
        for (const TvkoTransmigrationRoom& R : Box->TransmigrationRooms())
          for (const TvkoTransmigrationPlace& Pl : R.Places)
            for (const TvkoTransmigrationService& Line : Pl.Services) {
              if (Line.Packet) continue;
              auto Of = [&](const char* Name) {
                auto It = Line.Row.find(Name);
                return It == Line.Row.end() ? Variant::Null() : It->second;
              };
              EXPECT_FALSE(VarIsEmptyValue(Of("ServiceId")) && VarIsEmptyValue(Of("NonStandardServiceId")))
                  << (S.Exchange ? "exchange" : "into a room") << ": tourist " << VarToIntOrZero(Pl.TouristId);
            }
        // The infant moved into the single room with his packets as packets.
        if (!S.Exchange) {
          int PacketRows = 0;
          for (const TvkoTransmigrationRoom& R : Box->TransmigrationRooms())
            for (const TvkoTransmigrationPlace& Pl : R.Places)
              if (VarToIntOrZero(Pl.TouristId) == I)
                for (const TvkoTransmigrationService& Line : Pl.Services) PacketRows += Line.Packet ? 1 : 0;
          EXPECT_EQ(PacketRows, 1);
        }
      }
      }();
      (std::string(Close) == "OK" ? D->bOK : D->bCancel)->click();
      return true;
    };
    Messages.clear();
    EXPECT_EQ(Box->ExecuteTransmigration(), std::string(Close) == "OK") << Close;
    EXPECT_EQ(Runs, 1);
    // The order the dialog was opened on is current again, also after a move into the other order's room.
    EXPECT_TRUE(VarSameValues(Field(Order, "OrderNumber"), OrderA)) << Close;
    Settle();
    EXPECT_EQ(Who(), std::string(Close) == "OK" ? Steps[1].After : (TWho{{A, 1, Adult}, {A, 1, T}, {A, 2, I}, {B, 1, P}})) << Close;
    Settle();
    ASSERT_TRUE(Box->ApplyPendingRows());
    ASSERT_TRUE(Box->LocateOrder(OrderA));
  }
  OnForm = nullptr;
}

TEST_F(TAbodeBoxTest, DocumentsOfTheOrderNameItsSeatedTouristsAndKeepTheirFiles) {
  // Book 1520's hotel order keeps the hotel's letter for its first tourist; a third tourist of the
  // book has no place in it.
  Server.Server->Database().ExecScript(
      "INSERT INTO vko_tourist (Id, OrderBookId, FullName_multilanguage, TouristTypeId) VALUES (9001, 1, 'Сидоров Олег', 1);");
  TvkoOrderBookAbodeOrderEditBox* Box = OpenBookBox(1);
  ASSERT_NE(Box, nullptr);
  std::string Refused;
  Box->OnHasRight = [&](const std::string& Right) { return Right != Refused; };
  ASSERT_TRUE(Box->LocateOrder(Variant(1)));
  TvkoOrderAttachmentsPage* Page = Box->pAttachments;
  ASSERT_NE(Page, nullptr);
  Box->pcOrderDataDetail->setCurrentWidget(Box->tsDocuments);
  TDataSet* Docs = Page->Frame()->GetDataSet();
  ASSERT_EQ(Docs->RecordCount(), 1);
  EXPECT_EQ(Docs->FieldByName("Name")->AsString(), "Гарантийное письмо отеля");
  EXPECT_EQ(Docs->FieldByName("FileFormat")->AsString(), "TXT");
  std::vector<int32_t> Offered;
  for (Page->dsTourists.First(); !Page->dsTourists.Eof(); Page->dsTourists.Next())
    Offered.push_back(Page->dsTourists.FieldByName("Id")->AsInteger());
  EXPECT_EQ(Offered, (std::vector<int32_t>{1, 2})) << "only the tourists seated in the order's rooms";
  // A file's bytes are kept as they are.
  const auto Root = std::filesystem::temp_directory_path() / ("voya_abode_docs_" + std::to_string(getpid()));
  std::filesystem::create_directories(Root);
  const auto Scan = Root / "voucher.jpg";
  std::string Bytes = "\xff\xd8\xff\xe0";
  Bytes += '\0';
  Bytes += "JFIF\xc0\xe9";
  std::ofstream(Scan, std::ios::binary) << Bytes;
  Page->bAddDocument->click();
  ASSERT_TRUE(Page->Frame()->IsEditing());
  Docs->FieldByName("TouristId")->SetValue(Variant(1));
  Page->OnChooseFile = [&] { return Scan.string(); };
  ASSERT_TRUE(Page->ChooseAndAttachFile());
  EXPECT_EQ(Docs->FieldByName("FileFormat")->AsString(), "JPG");
  Docs->FieldByName("Name")->SetAsString("Ваучер");
  ASSERT_TRUE(Page->Frame()->Apply());
  QApplication::processEvents();
  EXPECT_FALSE(RenderWidgetToPng(Editor.get(), "AbodeOrderDocuments").empty());
  ASSERT_TRUE(Editor->Apply()) << (Messages.empty() ? std::string() : Messages.back());
  auto Saved = Server.Server->Database().Query(
      "SELECT TouristId, FileFormat, FileData FROM vko_abodeorderattachmentfile WHERE AbodeOrderId = 1 AND Name = 'Ваучер'");
  ASSERT_EQ(Saved.Rows.size(), 1u);
  EXPECT_EQ(Saved.Rows[0][0].AsInteger(), 1);
  EXPECT_EQ(Saved.Rows[0][1].AsString(), "JPG");
  const Variant Blob = Saved.Rows[0][2];
  EXPECT_EQ(Blob.IsArray() ? std::string(VarByteArrayBytes(Blob)) : Blob.RawAnsi(), Bytes);
  std::filesystem::remove_all(Root);
  // Without the right documents are only viewed.
  Refused = "asoOrderBookAbodeFileEdit";
  Editor = std::make_unique<TvkoOrderBookEditFrame>();
  Box = OpenBookBox(1);
  ASSERT_NE(Box, nullptr);
  Box->OnHasRight = [&](const std::string& Right) { return Right != Refused; };
  ASSERT_TRUE(Box->LocateOrder(Variant(1)));
  ASSERT_NE(Box->pAttachments, nullptr);
  EXPECT_FALSE(Box->pAttachments->bAddDocument->isEnabled());
  EXPECT_FALSE(Box->pAttachments->bAttachFile->isEnabled());
  EXPECT_TRUE(Box->pAttachments->bOpenFile->isEnabled());
}

// Book 1521's transfer meets its hotel order's tourist: a change of the order's prices leaves it
// alone, a change of the order's tourists names it when the order is left (and the save goes on).
TEST_F(TAbodeRowAvoidTest, ALinkedTransferIsNamedWhenTheOrdersTouristsChange) {
  {
    auto& Db = Server.Server->Database();
    std::lock_guard G(Db.Lock());
    Db.Execute("UPDATE vko_transferorder SET LinkedArrivalAbodeOrderId = 3 WHERE Id = 4");
  }
  TvkoOrderBookAbodeOrderEditBox* Box = Open();
  ASSERT_NE(Box, nullptr);
  auto Access = GetOrderBookDataFrameAccess(Editor->BookInterface());
  const std::string Linked = "Заказ связан с заказом трансфера (№ 1521/2). Не забудьте согласовать изменения с данным заказом.";
  auto Told = [this, &Linked] { return std::count(Messages.begin(), Messages.end(), Linked); };
  TpulCustomDataFrame* Rooms = Access->GetAbodeOrderRoomDataFrame();
  ASSERT_TRUE(Rooms->Edit());
  Rooms->GetDataSet()->FieldByName("Cost")->SetValue(Variant(70000.0));
  ASSERT_TRUE(Rooms->Apply());
  Messages.clear();
  ASSERT_TRUE(Editor->CanLeaveOrderBox(true)) << LastError();
  EXPECT_EQ(Told(), 0) << "prices are the order's own";
  // Another tourist takes the place of the transfer's.
  const Variant Anna = AddBookTourist(*Editor, "Петрова Анна Олеговна", TDateTime(EncodeDate(1986, 5, 4)));
  ASSERT_FALSE(Anna.IsNull());
  ASSERT_TRUE(Box->LocateOrder(Variant(1)));
  ASSERT_TRUE(GiveHotelPlace(*Editor, Variant(3), Anna));
  Messages.clear();
  ASSERT_TRUE(Editor->CanLeaveOrderBox(true)) << LastError();
  EXPECT_EQ(Told(), 1) << LastError();
  // Nor does the order go while the transfer is linked to it.
  Messages.clear();
  ASSERT_TRUE(Box->LocateOrder(Variant(1)));
  EXPECT_FALSE(Box->DeleteOrder());
  EXPECT_EQ(Messages, std::vector<std::string>{"Нельзя удалить заказ, связанный с заказом трансфера (№ 1521/2)."});
  EXPECT_TRUE(Box->LocateOrder(Variant(1)));
}

TEST_F(TAbodeBoxTest, ATransmigrationSourceOnTwoPlacesShowsTheSecondPlacesEmptyServiceLevelAndTicks) {
  TvkoOrderBookAbodeOrderEditBox* Box = NewOrderWithRoom();
  ASSERT_NE(Box, nullptr);
  Settle();
  Box->OnHasRight = [](const std::string&) { return true; };
  TDataSet* Places = GetOrderBookDataFrameAccess(Editor->BookInterface())->GetAbodeOrderPlaceDataFrame()->GetDataSet();
  ASSERT_EQ(Places->RecordCount(), 2);
  Places->First();
  const Variant Main = Field(Places, "Id"), Adult = Field(Places, "TouristId");
  Places->Next();
  // The adult takes the double room's second place too: it is not his main place.
  ASSERT_TRUE(Box->ChooseTourist(Adult));
  Settle();
  ASSERT_TRUE(Box->ApplyPendingRows());
  ASSERT_TRUE(Places->Locate("Id", Main, 0));
  const std::string NoServices = "Услуги туриста определены только для главного места";
  int Runs = 0;
  OnForm = [&](TpulForm& F) {
    auto* D = dynamic_cast<TvkoOrderBookAbodeOrderTouristTransmigrationDialog*>(&F);
    if (!D) return false;
    ++Runs;
    [&] {
      QApplication::processEvents();
      // One room on the source side: the box's current one, with its two places.
      ASSERT_EQ(D->gvAbodeOderFrom->DataController()->rowCount(), 1);
      const Variant RoomId = Field(GetOrderBookDataFrameAccess(Editor->BookInterface())->GetAbodeOrderRoomDataFrame()->GetDataSet(), "Id");
      TgarGridDBTableView* Room = D->PlaceView(true, RoomId);
      ASSERT_NE(Room, nullptr);
      ASSERT_EQ(Room->DataController()->RecordCount(), 2);
      const QModelIndex First = Room->DataController()->IndexOfRecord(0), Second = Room->DataController()->IndexOfRecord(1);
      // The main place is the source, ticked; the second one shows one row instead of services.
      EXPECT_EQ(D->CellTick(First), Variant(true));
      EXPECT_FALSE(Second.model()->flags(Second) & Qt::ItemIsUserCheckable);
      // The views are made again whenever the ticks change: each is asked for afresh.
      const Variant SecondId = GridFieldValue(Room->DataController(), 1, "Id");
      auto InfoView = [&] { return D->ServiceView(true, RoomId, SecondId); };
      ASSERT_NE(InfoView(), nullptr);
      EXPECT_EQ(InfoView()->PatternView(), D->gvEmptyFrom);
      ASSERT_EQ(InfoView()->DataController()->RecordCount(), 1);
      const QModelIndex Info = InfoView()->DataController()->IndexOfRecord(0);
      EXPECT_EQ(D->CellText(Info), NoServices);
      // The one line spans its view.
      EXPECT_EQ(InfoView()->DataController()->ColumnCount(), 1);
      EXPECT_FALSE(Info.model()->flags(Info) & Qt::ItemIsUserCheckable);
      // Unticked and ticked again, the info row stays as it is.
      for (bool S : {false, true}) {
        TgarGridDBTableView* Places = D->PlaceView(true, RoomId);
        ASSERT_TRUE(D->ClickTick(Places->DataController()->IndexOfRecord(0)));
        QApplication::processEvents();
        EXPECT_EQ(D->CellTick(D->PlaceView(true, RoomId)->DataController()->IndexOfRecord(0)), Variant(S));
        const QModelIndex Line = InfoView()->DataController()->IndexOfRecord(0);
        EXPECT_FALSE(Line.model()->flags(Line) & Qt::ItemIsUserCheckable);
        EXPECT_FALSE(Line.data(Qt::CheckStateRole).isValid());
      }
      EXPECT_FALSE(D->bTransmigration->isEnabled());
      QApplication::processEvents();
      EXPECT_FALSE(RenderWidgetToPng(D, "AbodeOrderTransmigrationSecondPlace").empty());
    }();
    D->bCancel->click();
    return true;
  };
  EXPECT_FALSE(Box->ExecuteTransmigration());
  EXPECT_EQ(Runs, 1);
  OnForm = nullptr;
}

// Book 1541's stored order of two rooms: its documents offer the three tourists of both rooms, the
// tourist without a place included.
TEST_F(TAbodeRowAvoidTest, AStoredOrderOfTwoRoomsOpensWithTheTouristsOfBothRooms) {
  TvkoOrderBookAbodeOrderEditBox* Box = Open(41);
  ASSERT_NE(Box, nullptr);
  ASSERT_EQ(Box->RoomCount(), 2);
  std::vector<int32_t> Offered;
  TpulClientDataSet& Tourists = Box->pAttachments->dsTourists;
  for (Tourists.First(); !Tourists.Eof(); Tourists.Next()) Offered.push_back(Tourists.FieldByName("Id")->AsInteger());
  std::sort(Offered.begin(), Offered.end());
  EXPECT_EQ(Offered, (std::vector<int32_t>{4101, 4102, 4103}));
}
