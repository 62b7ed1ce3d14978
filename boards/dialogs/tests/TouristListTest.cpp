// The tourist list of an accommodation board: rows refused by the hotel set, ticks that cannot be
// taken back, a room priced per room ticking all its places, necessary items kept, the lists of
// replaced packets and services the user confirms, the ticks written into the rooms dataset, and
// Cancel returning the rooms to their position. A picture of the list.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTreeWidget>

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "boards/clusters/vkcDataSetStructInfo.h"
#include "boards/dialogs/vkcAbodeResourceTouristListDlg.h"
#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "controls/pulControls.h"
#include "framework/garDBClient.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"
#include "runtime/pulVariants.h"
#include "tourism/common/tests/TourismTables.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcDisplayTexts.h"
#include "tourism/common/vkcMoneyValues.h"
#include "testkit/vkcQuestionAnswers.h"

namespace {

// Day 0 of every offset below; the last day of the stay is B + 9.
const double B = EncodeDate(2027, 7, 1);  // the stay: 1 to 10 July

// The hotel set: refuses tourist type 9 (packets and services) and placing 99 (room checks).
struct TTools : IvkcHotelSetLoadBoxTools {
  // The checks in the order they were made, each with the packet or service asked about, so a test
  // can compare which rows were tested and how.
  std::vector<std::string> Calls;
  bool CheckAbodePacketForRoomPlacing(const Variant&, const Variant&, const Variant&, const Variant& Packet,
                                      const Variant&, const Variant& Placing, double, double, int32_t) override {
    Calls.push_back("room packet " + VarToStr(Packet));
    return VarToIntOrZero(Placing) != 99;
  }
  bool CheckServiceOrder(const Variant&, const Variant&, const Variant&, const Variant& Placing, const Variant&,
                         const Variant& Service, double, double, int32_t) override {
    Calls.push_back("room service " + VarToStr(Service));
    return VarToIntOrZero(Placing) != 99;
  }
  bool CheckAbodePacket(const Variant&, const Variant&, const Variant&, const Variant&, const Variant& Packet,
                        const Variant&, int32_t TouristType, double First, double Last, int32_t) override {
    // The day count includes both ends: a run from 1 to 7 July is logged as 7.
    Calls.push_back("place packet " + VarToStr(Packet) + " " + std::to_string(int(Last - First) + 1));
    return TouristType != 9;
  }
  bool CheckServicePeriod(const Variant&, const Variant&, const Variant&, const Variant&, const Variant&,
                          const Variant& TouristType, const Variant& Service, double, double, const Variant&,
                          int32_t) override {
    Calls.push_back("place service " + VarToStr(Service));
    return VarToIntOrZero(TouristType) != 9;
  }
};

// One ordered packet or service, with its first day counted from B. {7, 0, 10} is packet 7 from 1
// to 10 July, neither confirmed nor necessary.
struct TItem {
  int32_t Key, FirstDay, Days;
  bool Confirmed = false, Necessary = false;
};

// A cluster layout's rows (days counted from B).
std::unique_ptr<TgarCustomClientDataSet> Runs(int32_t Kind, const std::vector<TItem>& Items) {
  auto D = CreateAbodeClasterDataSet(Kind);
  for (const TItem& I : Items) {
    D->Append();
    D->FieldByName(Kind == 0 ? "AbodePacketId" : "ServiceId")->SetAsInteger(I.Key);
    D->FieldByName("BeginDate")->SetAsDateTime(B + I.FirstDay);
    // The end date is the last day covered, hence the -1: first day 4 and three days give 5 to 7
    // July.
    D->FieldByName("EndDate")->SetAsDateTime(B + I.FirstDay + I.Days - 1);
    D->FieldByName("OrderAmount")->SetAsInteger(I.Days);
    D->FieldByName("IsConfirmed")->SetAsBoolean(I.Confirmed);
    D->FieldByName("IsNecessary")->SetAsBoolean(I.Necessary);
    D->FieldByName("ClasterState")->SetAsInteger(0);
    D->Post();
  }
  return D;
}

// The same rows as text, the form in which the rooms dataset keeps the items of a place or a room.
Variant Blob(int32_t Kind, const std::vector<TItem>& Items) { return PacketBytesToText(Runs(Kind, Items)->Data()); }

struct TPlace {
  int32_t Id, TouristType;
  std::string Name;
  // Null means that the place holds no items at all.
  Variant Packets = Variant::Null(), Services = Variant::Null();
  bool Tick = false;
};
struct TRoom {
  int32_t Id, Placing;
  std::string Name;
  bool PricePerRoom = false, Tick = false;
  std::vector<TPlace> Places = {};
  Variant Services = Variant::Null();
};


// A rooms dataset, the board's runs and a list dialog set up over them. P holds raw pointers into
// the first two, and Dialog is declared last so that it is destroyed before the data it shows.
struct TList {
  std::unique_ptr<TgarCustomClientDataSet> Rooms = CreateAbodeOrderRoomsDataSet();
  TDataSet* Places = nullptr;  // the rooms' nested places
  std::unique_ptr<TgarCustomClientDataSet> BoardRuns;
  std::shared_ptr<TTools> Tools = std::make_shared<TTools>();
  // Kept as a member so that a test can change a parameter and call Setup again.
  TvkcAbodeTouristListParams P;
  std::unique_ptr<TvkcAbodeResourceTouristListDialog> Dialog;

  TList(int32_t Mode, const std::vector<TRoom>& RoomRows, const std::vector<TItem>& BoardItems, const Variant& RoomId,
        const Variant& PlaceId) {
    // A view into the current room, owned by Rooms; it changes its rows as Rooms moves.
    Places = dynamic_cast<TDataSetField*>(Rooms->FindField("PlaceDataSet"))->NestedDataSet();
    for (const TRoom& R : RoomRows) {
      Rooms->Append();
      Rooms->FieldByName("Id")->SetAsInteger(R.Id);
      Rooms->FieldByName("RoomName")->SetAsString(R.Name);
      Rooms->FieldByName("RoomPlacingId")->SetAsInteger(R.Placing);
      Rooms->FieldByName("PricePerRoom")->SetAsBoolean(R.PricePerRoom);
      Rooms->FieldByName("EntryPoint")->SetAsBoolean(R.Tick);
      Rooms->FieldByName("RoomServiceBlob")->SetValue(R.Services);
      Rooms->Post();
      // The room is put back into edit state for its nested places, and the Post after the loop
      // stores them with it.
      Rooms->Edit();
      for (const TPlace& Pl : R.Places) {
        Places->Append();
        Places->FieldByName("MasterId")->SetAsInteger(R.Id);
        Places->FieldByName("Id")->SetAsInteger(Pl.Id);
        // An id of its own, different from the place id: place 11 holds tourist 111.
        Places->FieldByName("TouristId")->SetAsInteger(Pl.Id + 100);
        Places->FieldByName("TouristName")->SetAsString(Pl.Name);
        Places->FieldByName("TouristTypeId")->SetAsInteger(Pl.TouristType);
        Places->FieldByName("EntryPoint")->SetAsBoolean(Pl.Tick);
        Places->FieldByName("PlacePacketBlob")->SetValue(Pl.Packets);
        Places->FieldByName("PlaceServiceBlob")->SetValue(Pl.Services);
        Places->Post();
      }
      Rooms->Post();
    }
    // The mode also chooses the layout of the runs, so a list in mode 0 has packets and one in
    // mode 1 has services.
    BoardRuns = Runs(Mode, BoardItems);
    P.Mode = Mode;
    P.HotelSetId = Variant(1);
    P.BeginDate = Variant(TDateTime(B));
    P.EndDate = Variant(TDateTime(B + 9));
    P.RoomCategoryId = Variant(11);
    P.RoomId = RoomId;
    P.PlaceId = PlaceId;
    P.Rooms = Rooms.get();
    P.Places = Places;
    P.Runs = BoardRuns.get();
    P.Tools = Tools;
    Dialog = std::make_unique<TvkcAbodeResourceTouristListDialog>();
    // Setup fills the tree without showing the dialog, so the tests work on its items with no
    // modal loop.
    Dialog->Setup(P);
  }
  QTreeWidgetItem* Place(int32_t Room, int32_t Id) const { return Dialog->PlaceItem(Variant(Room), Variant(Id)); }
  QTreeWidgetItem* Room(int32_t Id) const { return Dialog->RoomItem(Variant(Id)); }
  // Flips the check state from code. Qt's item flags hold back only the user, so this also reaches
  // rows that cannot be ticked by hand and makes the dialog's own refusal visible.
  static void Click(QTreeWidgetItem* I) {
    I->setCheckState(0, I->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  }
  static bool Ticked(QTreeWidgetItem* I) { return I->checkState(0) == Qt::Checked; }
  // The EntryPoint values in the datasets: room ids and place ids ticked.
  std::set<int32_t> Stored() {
    std::set<int32_t> Out;
    for (Rooms->First(); !Rooms->Eof(); Rooms->Next()) {
      if (Rooms->FieldByName("EntryPoint")->AsBoolean()) Out.insert(Rooms->FieldByName("Id")->AsInteger());
      // The nested dataset holds the places of the room the outer loop stands on, so it is walked
      // anew for each room.
      for (Places->First(); !Places->Eof(); Places->Next())
        if (Places->FieldByName("EntryPoint")->AsBoolean()) Out.insert(Places->FieldByName("Id")->AsInteger());
    }
    return Out;
  }
};

// Two rooms: 1 (the board's, places 11 and 12; 12 a child the set refuses), 2 priced per room
// (places 21, 22), 3 with a place that holds a necessary packet.
std::vector<TRoom> PacketRooms() {
  // A place id is the room id times ten plus a number, which PacketTicks uses to get from a place
  // to its room. Place 12 has tourist type 9, the one TTools refuses.
  return {{1, 21, "Номер 1", false, true, {{11, 1, "Иванов Иван", Variant::Null(), Variant::Null(), true}, {12, 9, "Иванова Мария"}}},
          {2, 22, "Номер 2", true, false, {{21, 1, "Петров Пётр"}, {22, 1, "Петрова Анна"}}},
          {3, 21, "Номер 3", false, false, {{31, 1, "Сидоров Олег", Blob(0, {{5, 0, 10, false, true}})}}}};
}

}  // namespace

TEST(TouristList, RowsAndWhatTheHotelSetRefuses) {
  // Collects the messages and questions the dialog raises, so none of them waits for a user.
  TQueuedAnswers A;
  TList L(0, PacketRooms(), {{7, 0, 7}}, Variant(1), Variant(11));
  ASSERT_EQ(L.Dialog->gTourist->topLevelItemCount(), 3);
  EXPECT_EQ(L.Room(2)->text(1).toStdString(), "Номер 2 (Цена на номер)");
  EXPECT_EQ(L.Room(1)->text(1).toStdString(), "Номер 1");
  // Packet boards test the places of rooms priced per place, the room priced per room as a room.
  EXPECT_EQ(L.Tools->Calls, (std::vector<std::string>{"place packet 7 7", "place packet 7 7", "room packet 7",
                                                       "place packet 7 7"}));
  EXPECT_FALSE(L.Dialog->IsWrong(L.Place(1, 11)));
  EXPECT_TRUE(L.Dialog->IsWrong(L.Place(1, 12)));
  // An item without check state data is drawn without a box, so only the places can be ticked
  // here.
  EXPECT_FALSE(L.Room(1)->data(0, Qt::CheckStateRole).isValid()) << "no room ticks on a packet board";
  EXPECT_TRUE(L.Room(1)->isExpanded());
  EXPECT_TRUE(L.Room(1)->font(1).bold()) << "the board's room";
  EXPECT_TRUE(L.Place(1, 11)->font(1).bold()) << "the board's place";
  EXPECT_TRUE(L.Place(1, 12)->font(1).italic()) << "a refused place";
  EXPECT_FALSE(L.Place(1, 12)->flags() & Qt::ItemIsUserCheckable);
  // Place 31 is the only one with a packet blob.
  EXPECT_FALSE(L.Place(3, 31)->icon(3).isNull()) << "place 31 holds packets";
}

TEST(TouristList, PacketTicks) {
  struct Case {
    const char* Name;
    int32_t Room, Place;
    bool MayCancelNecessary;
    // The ids ticked after one click. Room 1 and place 11 are ticked from the start, so {1, 11}
    // means that the click changed nothing.
    std::set<int32_t> Stored;
    // A refused tick comes with a message, but keeping the board's own place ticked is silent.
    std::vector<std::string> Warnings;
  } Cases[] = {
      {"the board's place stays ticked", 1, 11, false, {1, 11}, {}},
      {"a refused place is not ticked", 1, 12, false, {1, 11}, {"Невозможно назначить набор услуг на данного туриста!"}},
      {"a place of a room priced per room ticks the room's places and the room", 2, 21, false, {1, 11, 2, 21, 22}, {}},
      {"a necessary packet not among the runs keeps its place", 3, 31, false, {1, 11},
       {"У туриста есть обязательные объекты, которые пользователь не может отменеить!"}},
      {"unless the user may cancel necessary packets", 3, 31, true, {1, 11, 3, 31}, {}},
  };
  for (const Case& C : Cases) {
    TQueuedAnswers A;
    // Built anew for each case, since a click changes the datasets. The runs hold only packet 7,
    // so giving them to place 31 would drop its necessary packet 5.
    TList L(0, PacketRooms(), {{7, 0, 7}}, Variant(1), Variant(11));
    if (C.MayCancelNecessary) {
      L.P.MayCancelNecessary = true;
      // The list reads its parameters in Setup, so a changed one takes effect only after another
      // call.
      L.Dialog->Setup(L.P);
    }
    TList::Click(L.Place(C.Room, C.Place));
    EXPECT_EQ(L.Stored(), C.Stored) << C.Name;
    EXPECT_EQ(A.Messages, C.Warnings) << C.Name;
    // The tree has to agree with the datasets for each place, also where a click was taken back.
    // Dividing by ten gives the room: 21 / 10 is 2.
    for (int32_t Id : {11, 12, 21, 22, 31}) {
      const int32_t Room = Id / 10;
      EXPECT_EQ(TList::Ticked(L.Place(Room, Id)), C.Stored.count(Id) > 0) << C.Name << ": place " << Id;
    }
  }
}

TEST(TouristList, TicksThatCannotBeTakenBack) {
  TQueuedAnswers A;
  // The board opened for room 2 (priced per room), place 21: no place of that room can be unticked.
  std::vector<TRoom> Rooms = PacketRooms();
  // Moves the starting ticks from room 1 to room 2, so the data agrees with the room the board is
  // opened for.
  Rooms[1].Tick = true, Rooms[1].Places[0].Tick = Rooms[1].Places[1].Tick = true;
  Rooms[0].Tick = false, Rooms[0].Places[0].Tick = false;
  TList L(0, Rooms, {{7, 0, 7}}, Variant(2), Variant(21));
  // Not the board's own place, but its room is priced as a whole, so it is held like place 21.
  TList::Click(L.Place(2, 22));
  EXPECT_TRUE(TList::Ticked(L.Place(2, 22)));
  TList::Click(L.Place(2, 21));
  EXPECT_TRUE(TList::Ticked(L.Place(2, 21)));
  EXPECT_EQ(L.Stored(), (std::set<int32_t>{2, 21, 22}));
  // A place of another room is ticked and unticked again.
  TList::Click(L.Place(1, 11));
  TList::Click(L.Place(1, 11));
  EXPECT_EQ(L.Stored(), (std::set<int32_t>{1, 2, 21, 22})) << "the room keeps the tick its place gave it";

  // Room services: the board's room cannot be unticked, a refused room not ticked, others freely.
  std::vector<TRoom> ServiceRooms = {{1, 21, "Номер 1", false, true}, {2, 99, "Номер 2"}, {3, 21, "Номер 3"}};
  TQueuedAnswers B2;
  // Mode 1 is the board of room services. It has no place, so the place id is null and the rooms
  // carry the ticks.
  TList S(1, ServiceRooms, {{40, 0, 3}}, Variant(1), Variant::Null());
  ASSERT_TRUE(S.Room(1)->data(0, Qt::CheckStateRole).isValid());
  EXPECT_EQ(S.Room(1)->childCount(), 0) << "no places on a board of room services";
  TList::Click(S.Room(1));
  TList::Click(S.Room(2));
  TList::Click(S.Room(3));
  EXPECT_EQ(S.Stored(), (std::set<int32_t>{1, 3}));
  // One message for two refused clicks: keeping the board's room ticked gives no warning.
  EXPECT_EQ(B2.Messages, (std::vector<std::string>{"Невозможно назначить набор услуг на данного туриста!"}));
  TList::Click(S.Room(3));
  EXPECT_EQ(S.Stored(), (std::set<int32_t>{1}));
}

TEST(TouristList, ReplacedPacketsAndServicesAreConfirmed) {
  // The four dates used in the questions: D is 8 July, E 10 July, F 1 July and G 4 July.
  const std::string D = [](int Day) { return FormatDateText(B + Day); }(7), E = FormatDateText(B + 9),
                    F = FormatDateText(B), G = FormatDateText(B + 3);
  struct Case {
    const char* Name;
    std::vector<TItem> Current;
    bool AnnulReplaced;
    // The exact text asked, or empty when nothing may be asked. The runs cover 1 to 7 July with
    // packet 7, so a current packet 7 from 1 to 10 July loses 8 to 10 July, and only those days
    // are listed. Once a confirmed packet is replaced, the current packets are listed with their
    // full periods.
    std::string Question;
  } Cases[] = {
      {"unconfirmed: the days the runs no longer cover", {{7, 0, 10}}, false,
       "Будут удалены пакеты:\n\r7 " + D + " - " + E + "\n\r"},
      {"annulled instead of deleted", {{7, 0, 10}}, true, "Будут аннулированы пакеты:\n\r7 " + D + " - " + E + "\n\r"},
      {"a confirmed packet replaced: every packet is annulled", {{7, 0, 4, true}, {8, 4, 3}}, false,
       "Будут аннулированы пакеты:\n\r7 " + F + " - " + G + "\n\r8 " + FormatDateText(B + 4) + " - " +
           FormatDateText(B + 6) + "\n\r"},
      {"the same packets replace nothing", {{7, 0, 7, true}}, false, ""},
  };
  for (const Case& C : Cases) {
    TQueuedAnswers A;
    TList L(0, PacketRooms(), {{7, 0, 7}}, Variant(1), Variant(11));
    L.P.AnnulReplaced = C.AnnulReplaced;
    L.Dialog->Setup(L.P);
    // Called directly with the packets a place would hold now. No replies are queued, and the
    // questions are then answered with yes.
    EXPECT_TRUE(L.Dialog->ConfirmPacketReplacement(Blob(0, C.Current))) << C.Name;
    EXPECT_EQ(A.Questions, C.Question.empty() ? std::vector<std::string>{} : std::vector<std::string>{C.Question})
        << C.Name;
  }
  // A "no" removes the tick.
  TQueuedAnswers A;
  // The one queued reply is a no.
  A.Replies = {false};
  std::vector<TRoom> Rooms = PacketRooms();
  // Replaces the necessary packet with an ordinary packet 7 for ten days, so the click gets as far
  // as the question about 8 to 10 July.
  Rooms[2].Places[0].Packets = Blob(0, {{7, 0, 10}});
  TList L(0, Rooms, {{7, 0, 7}}, Variant(1), Variant(11));
  TList::Click(L.Place(3, 31));
  EXPECT_EQ(A.Questions.size(), 1u);
  EXPECT_FALSE(TList::Ticked(L.Place(3, 31)));
  // Room 3 is missing as well: a refused place does not leave its room ticked.
  EXPECT_EQ(L.Stored(), (std::set<int32_t>{1, 11}));

  // Services: a confirmed service outside the runs is annulled, unconfirmed days are deleted.
  TTourismTables Tables;
  // The questions name a service by its type and name, so both lookups need rows for the ids used
  // below.
  Tables.Make("cdsServiceLookup", {{"Id", ftInteger}, {"shortname", ftString, 20}, {"name_multilanguage", ftBlob},
                                   {"ServiceMethod", ftInteger}, {"ServiceTypeId", ftInteger}})
      .Add({Variant(40), Variant("SPA"), ML({{"RUS", "Спа"}}), Variant(1), Variant(3)})
      .Add({Variant(41), Variant("EXC"), ML({{"RUS", "Экскурсия"}}), Variant(1), Variant(3)});
  Tables.Make("cdsServiceTypeLookup", {{"Id", ftInteger}, {"shortname", ftString, 20}, {"name_multilanguage", ftBlob}})
      .Add({Variant(3), Variant("ДОП"), ML({{"RUS", "Дополнительные"}})});
  TQueuedAnswers S;
  TList SL(1, {{1, 21, "Номер 1", false, true}}, {{40, 0, 3}}, Variant(1), Variant::Null());
  // Service 41 is confirmed and not among the runs, so it is annulled. Service 40 is ordered for
  // five days and the runs keep three, so two are deleted. Unlike with packets, the confirmed one
  // does not turn the other's deletion into an annulment.
  EXPECT_TRUE(SL.Dialog->ConfirmServiceReplacement(Blob(1, {{41, 0, 2, true}, {40, 0, 5}})));
  ASSERT_EQ(S.Questions.size(), 1u);
  // Finding the text at position 0 means that the question opens with the deletions; the
  // annulments may stand anywhere after them.
  EXPECT_EQ(S.Questions[0].rfind("Будут удалены услуги:\n\r", 0), 0u) << S.Questions[0];
  EXPECT_NE(S.Questions[0].find("Будут аннулированы услуги:\n\r"), std::string::npos) << S.Questions[0];
  EXPECT_NE(S.Questions[0].find("Дополнительные: Экскурсия " + F + " - " + FormatDateText(B + 1) + " Заказ: "),
            std::string::npos)
      << S.Questions[0];
}

TEST(TouristList, CancelAbortsAndOkReturns) {
  TTourismTables Tables;
  // Names for placings 21 and 22 and, in the next table, for tourist types 1 and 9, the values
  // used by PacketRooms.
  Tables.Make("cdsRoomPlacingLookup", {{"Id", ftInteger}, {"shortname", ftString, 20}, {"name_multilanguage", ftBlob}})
      .Add({Variant(21), Variant("DBL"), ML({{"RUS", "Двухместное"}, {"EN", "Double"}})})
      .Add({Variant(22), Variant("DBL+"), ML({{"RUS", "Двухместное, цена за номер"}, {"EN", "Double, per room"}})});
  Tables.Make("cdsTouristTypeLookup", {{"Id", ftInteger}, {"shortname", ftString, 20}, {"name_multilanguage", ftBlob}})
      .Add({Variant(1), Variant("ADL"), ML({{"RUS", "Взрослый"}, {"EN", "Adult"}})})
      .Add({Variant(9), Variant("CHD"), ML({{"RUS", "Ребёнок"}, {"EN", "Child"}})});
  TQueuedAnswers A;
  TList L(0, PacketRooms(), {{7, 0, 7}}, Variant(1), Variant(11));
  L.Rooms->First();
  // Away from the first record, so that a position which was merely reset would be noticed.
  L.Rooms->Next();  // on room 2
  SetModalFormTestHook([](TpulForm& F) {
    auto* D = dynamic_cast<TvkcAbodeResourceTouristListDialog*>(&F);
    ASSERT_NE(D, nullptr);
    D->bCancel->click();
  });
  // Cancel leaves by EAbort and not by a false result, so a caller's code after the call is
  // skipped.
  EXPECT_THROW(ExecuteAbodeResourceTouristListDialog(L.P), EAbort);
  // The dialog walks the rooms while it fills its tree, so the position has to be restored even
  // when it leaves by an exception.
  EXPECT_EQ(L.Rooms->FieldByName("Id")->AsInteger(), 2);
  SetModalFormTestHook([](TpulForm& F) {
    auto* D = dynamic_cast<TvkcAbodeResourceTouristListDialog*>(&F);
    ASSERT_NE(D, nullptr);
    // The item is taken from D: the call makes a dialog of its own, and the one inside L is not
    // the one shown.
    TList::Click(D->PlaceItem(Variant(2), Variant(21)));
    D->gTourist->expandAll();
    EXPECT_FALSE(RenderWidgetToPng(D, "AbodeResourceTouristListDialog").empty());
    D->bOK->click();
  });
  EXPECT_TRUE(ExecuteAbodeResourceTouristListDialog(L.P));
  // The click on place 21 ticked all of room 2, and OK left those ticks in the caller's datasets.
  EXPECT_EQ(L.Stored(), (std::set<int32_t>{1, 11, 2, 21, 22}));
}
