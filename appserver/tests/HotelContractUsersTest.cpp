// A hotel contract's users as the stand-in saves them: only the user rows change, each kind of
// change with the right to change contracts, a user once per contract with an account, and a
// contact person of the contract's hotel or supplier.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>

#include "appserver/tests/TestFronts.h"
#include "appserver/tests/TestLogin.h"
#include "appserver/tests/TestNested.h"
#include "clientdata/pulDBClient.h"
#include "protocol/protHotelContract.h"
#include "runtime/pulVariants.h"

namespace {

// Rows prints just the last three digits of a user's GUID, so this user reads as 460 in the
// expected strings and the night desk as 461. Contract 1 starts with 460 and without 461.
constexpr char Manager[] = "{7C1D2E3F-4A5B-4C6D-8E9F-A0B1C2D3E460}";
constexpr char NightDesk[] = "{7C1D2E3F-4A5B-4C6D-8E9F-A0B1C2D3E461}";

struct TUser : TFrontSession {
  using TFrontSession::TFrontSession;
  // The link, server, provider and Id parameter have to be in place before Open, which fetches the
  // contract with them. The caller owns the result and must keep it while using the datasets
  // Nested takes from it, because their posted edits are saved by this dataset's ApplyUpdates.
  std::unique_ptr<TLinkedClientDataSet> Contract(int32_t Id) {
    auto D = std::make_unique<TLinkedClientDataSet>();
    D->Link = Link;
    D->SetAppServer(Client.Broker.GetServer());
    D->SetProviderName(protHotelContract::vkc_HotelContract_Edit.Name);
    D->Params().CreateParam(ftInteger, "Id", ptInput).SetValue(Variant(Id));
    D->Open();
    return D;
  }
};

std::string Rows(TFrontServer& S) {
  // The guard lives to the end of the function, so the rows are read under the database's lock,
  // and it is free again before the next save.
  std::lock_guard G(S.Server->Database().Lock());
  std::string Text;
  // A row becomes digits, contact and right: user 460 with contact 6001 and the right gives
  // "460:6001:1 ", trailing space included. A null contact reads as 0, and the ordering keeps the
  // string the same from run to run.
  for (const auto& R : S.Server->Database()
                           .Query("SELECT UserGuid, COALESCE(ContactId, 0), CanTuneUser FROM vkc_hotelcontractuser "
                                  "WHERE HotelContractId = 1 ORDER BY UserGuid")
                           .Rows)
    Text += R[0].AsString().substr(34, 3) + ":" + std::to_string(R[1].AsInt64()) + ":" + std::to_string(R[2].AsInt64()) + " ";
  return Text;
}

}  // namespace

// The refused changes run first, all against the same untouched rows; the one accepted save comes
// last because it alters the rows that the cases compare with.
TEST(HotelContractUsers, TheContractsUsersAreSavedAndWhatElseIsRefused) {
  TFrontServer S("contract_users");
  const std::string Before = Rows(S);
  EXPECT_EQ(Before, "460:6001:1 462:0:0 ");
  struct Case {
    const char* What;
    const char* User;
    std::function<void(TLinkedClientDataSet& Contract, TpulClientDataSet& Users)> Change;
    std::string Error;  // empty: saved
  };
  // The inner lambda copies Contact, since the reference passed in may name a temporary that is
  // gone by the time the case runs. CanTuneUser is left unset on purpose: the accepted save below
  // shows what such a row is stored with.
  auto AddNightDesk = [](const Variant& Contact) {
    return [Contact](TLinkedClientDataSet&, TpulClientDataSet& Users) {
      Users.Append();
      Users.FieldByName("HotelContractId")->SetValue(Variant(1));
      Users.FieldByName("UserGuid")->SetValue(Variant(std::string(NightDesk)));
      Users.FieldByName("ContactId")->SetValue(Contact);
      Users.Post();
    };
  };
  const Case Cases[] = {
      {"a reader", "reader", AddNightDesk(Variant::Null()), "as_AccessDenied"},
      {"the contract's own fields", "manager",
       [](TLinkedClientDataSet& Contract, TpulClientDataSet&) {
         // No user row is touched here, so the refusal comes from the contract's own record.
         Contract.Edit();
         Contract.FieldByName("Name")->SetAsString("Другое название");
         Contract.Post();
       },
       "Реквизиты договора не изменяются в этой программе"},
      {"a quota", "manager",
       [](TLinkedClientDataSet& Contract, TpulClientDataSet&) {
         // This case applies the update itself, while the local Quotas is still in scope. The
         // error leaves the lambda at once, and the loop's own ApplyUpdates is not reached.
         auto Quotas = Nested(Contract, "vkc_HotelQuota");
         Quotas->Edit();
         Quotas->FieldByName("StopSalePeriod")->SetValue(Variant(1));
         Quotas->Post();
         Contract.ApplyUpdates(0);
       },
       "Квоты договора не изменяются в этой программе"},
      {"a contact of another partner", "manager", AddNightDesk(Variant(30)),
       "Контактное лицо не относится к объекту размещения или поставщику договора"},
      {"the same user twice", "manager",
       [](TLinkedClientDataSet&, TpulClientDataSet& Users) {
         // User 460 is already in contract 1, so this appended row differs from a good one only in
         // repeating that user.
         Users.Append();
         Users.FieldByName("HotelContractId")->SetValue(Variant(1));
         Users.FieldByName("UserGuid")->SetValue(Variant(std::string(Manager)));
         Users.Post();
       },
       "Пользователь уже указан в договоре"},
      {"a user without an account", "manager",
       [](TLinkedClientDataSet&, TpulClientDataSet& Users) {
         Users.Append();
         Users.FieldByName("HotelContractId")->SetValue(Variant(1));
         Users.FieldByName("UserGuid")->SetValue(Variant(std::string("{00000000-0000-0000-0000-000000000001}")));
         Users.Post();
       },
       "Пользователь не найден"},
  };
  for (const Case& C : Cases) {
    // Each case gets its own session and freshly opened contract, so a refused edit left in one
    // dataset cannot travel with the next case's save.
    TUser U(S, C.User);
    auto Contract = U.Contract(1);
    auto Users = Nested(*Contract, "vkc_HotelContractUser");
    // Both the change and the save run inside the check, so an error counts whether it is raised
    // while editing or while applying.
    EXPECT_EQ(ServerErrorOf([&] {
                C.Change(*Contract, *Users);
                Contract->ApplyUpdates(0);
              }),
              C.Error)
        << C.What;
    // The message alone would not show a partly stored change, so the rows are read again after
    // each refusal.
    EXPECT_EQ(Rows(S), Before) << C.What;
  }
  // The manager adds the night desk with the hotel's second contact (the rights he leaves out are
  // granted) and takes the manager's user settings away; the contract's contacts are its own copy.
  TUser M(S, "manager");
  auto Contract = M.Contract(1);
  EXPECT_EQ(Nested(*Contract, "vkc_Contact")->RecordCount(), 3);
  auto Users = Nested(*Contract, "vkc_HotelContractUser");
  AddNightDesk(Variant(6002))(*Contract, *Users);
  // Edit works on the current row, and the append above has moved the cursor; if the search
  // failed, the next lines would change some other user, hence the ASSERT.
  ASSERT_TRUE(Users->Locate("UserGuid", Variant(std::string(Manager)), 0));
  Users->Edit();
  Users->FieldByName("CanTuneUser")->SetAsBoolean(false);
  Users->Post();
  // The added row and the changed one go to the server in this single call.
  EXPECT_EQ(ServerErrorOf([&] { Contract->ApplyUpdates(0); }), "");
  // User 460 keeps contact 6001 but loses the right, 461 arrives with contact 6002 and the right,
  // and 462 stays as it was.
  EXPECT_EQ(Rows(S), "460:6001:0 461:6002:1 462:0:0 ");
}

// Горный воздух's contract is Кузнецов's: the manager's access rules let her read his contracts, not
// change them; the administrator's let him change every employee's.
TEST(HotelContractUsers, AColleaguesContractIsChangedOnlyAsTheAccessRulesAllow) {
  TFrontServer S("contract_users_responsible");
  // The lock is taken anew for each count and released on return, so it is not held while a save
  // runs.
  auto Count = [&] {
    std::lock_guard G(S.Server->Database().Lock());
    return S.Server->Database().Query("SELECT COUNT(*) FROM vkc_hotelcontractuser WHERE HotelContractId = 2").Rows[0][0].AsInt64();
  };
  const int64_t Before = Count();
  // The order matters: the count must still equal Before after the manager's refused save, and
  // Before + 1 after the administrator's. With the two swapped, the manager's check would already
  // see the added row.
  for (const auto& [User, Error, Added] : {std::tuple{"manager", "as_AccessDenied", 0}, std::tuple{"admin", "", 1}}) {
    TUser U(S, User);
    auto Contract = U.Contract(2);
    // Reaching this line shows that the contract could be opened; the manager is refused later, at
    // the save.
    EXPECT_EQ(VarToIntDef(Contract->FieldByName("ResponsibleId")->Value(), 0), 4) << User;
    auto Users = Nested(*Contract, "vkc_HotelContractUser");
    EXPECT_EQ(ServerErrorOf([&] {
                Users->Append();
                Users->FieldByName("HotelContractId")->SetValue(Variant(2));
                Users->FieldByName("UserGuid")->SetValue(Variant(std::string(NightDesk)));
                Users->Post();
                Contract->ApplyUpdates(0);
              }),
              Error)
        << User;
    EXPECT_EQ(Count(), Before + Added) << User;
  }
}

// A quota's stored changes, newest first, with the visit timetables' codes and names, the room
// category's room type and the names of who made and annulled them.
TEST(HotelContractUsers, AQuotasChangesAreListedNewestFirst) {
  TFrontServer S("contract_changes");
  TUser Manager(S, "manager");
  TLinkedClientDataSet D;
  D.Link = Manager.Link;
  D.SetAppServer(Manager.Client.Broker.GetServer());
  D.SetProviderName(protHotelContract::vkc_HotelContractChange_Load.Name);
  D.Params().CreateParam(ftInteger, "HotelQuotaId", ptInput).SetValue(Variant(7));
  D.Open();
  std::vector<std::string> Rows;
  for (D.First(); !D.Eof(); D.Next())
    Rows.push_back(D.FieldByName("Id")->AsString() + ":" + D.FieldByName("ChangeKind")->AsString() + ":" +
                   D.FieldByName("SourceVisitTimetableShortName")->AsString() + ">" +
                   D.FieldByName("DestVisitTimetableShortName")->AsString() + ":" + D.FieldByName("RoomTypeId")->AsString() + ":" +
                   D.FieldByName("CreatorName")->AsString() + ":" + D.FieldByName("AvoiderName")->AsString());
  // The parts are id, kind, source>destination timetable, room type, creator and annuller. Change
  // 4 has no timetables or room type, so those places are empty; only change 2 was annulled and
  // ends with a second name.
  EXPECT_EQ(Rows, (std::vector<std::string>{"4:7:>::Орлова Марина:", "3:3:Свободный>Неделя:1:Лебедев Игорь:",
                                            "2:2:Свободный>:1:Орлова Марина:Орлова Марина",
                                            "1:1:Свободный>:2:Орлова Марина:"}));
  // A new parameter value does not alter rows already fetched, so the dataset is closed and opened
  // again to ask for quota 8.
  D.Params().ParamByName("HotelQuotaId").SetValue(Variant(8));
  D.Close();
  D.Open();
  EXPECT_EQ(D.RecordCount(), 0) << "another quota's changes are its own";
}
