// The order book's interfaces that need no window, answered by its data frame tree over the
// stand-in's demo books: history, tourist list, service set, exchange rule, organisation,
// customer restrictions, tickets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "testkit/OrderBookServerTest.h"
#include "framework/garDataFrame.h"
#include "runtime/pulStreams.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonClientIntf.h"
#include "tourism/common/vkcCommonLookups.h"
#include "orders/model/vkoOrderBookDataSets.h"
#include "orders/model/vkoOrderBookFrameTree.h"
#include "orders/model/vkoOrderBookModelStartup.h"

namespace {

// Hands over the server's providers before opening, since Open reads the book through them. A
// failed Open gives a null pointer, which callers must check before using the tree.
std::shared_ptr<TvkoOrderBookFrameTree> OpenBook(TStandInServer& S, int32_t Id) {
  auto Tree = std::make_shared<TvkoOrderBookFrameTree>();
  Tree->SetAppServer(S.Providers);
  if (!Tree->Open(Variant(Id))) return nullptr;
  return Tree;
}

// Binary mode keeps the bytes exactly as written, which the UTF-16 comparison needs. A file that
// cannot be opened reads as an empty string, so the comparison with the expected text fails.
std::string ReadFile(const std::string& Name) {
  std::ifstream In(Name, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(BookInterfaces, TheTreeAnswersEveryInterfaceThatNeedsNoWindow) {
  auto Tree = std::make_shared<TvkoOrderBookFrameTree>();
  // The queries start from the plain base interface, as a client holding just the book would make
  // them. The tree is never opened here: the interfaces belong to the object and do not wait for
  // data.
  const std::shared_ptr<IInterface> Book = Tree;
  EXPECT_TRUE(QueryVkcInterface<IvkoOrderBookOrderHistory>(Book));
  EXPECT_TRUE(QueryVkcInterface<IvkoOrderBookTouristListEdit>(Book));
  EXPECT_TRUE(QueryVkcInterface<IvkoOrderBookOrgProvider>(Book));
  EXPECT_TRUE(QueryVkcInterface<IvkoCustomerRestrictions>(Book));
  EXPECT_TRUE(QueryVkcInterface<IvkoOrderBookTicket>(Book));
  EXPECT_TRUE(GetOrderBookServiceSet(Book));
  EXPECT_TRUE(GetOrderBookExchangeRuleParam(Book));
  EXPECT_TRUE(GetOrderBookDataFrameAccess(Book));
  // The history skips the two reservation tables.
  auto History = QueryVkcInterface<IvkoOrderBookOrderHistory>(Book);
  EXPECT_FALSE(History->NeedHistoryLog(Tree->Frame(dfnAbodeOrderReservation)));
  EXPECT_FALSE(History->NeedHistoryLog(Tree->Frame(dfnTranspOrderReservation)));
  EXPECT_TRUE(History->NeedHistoryLog(Tree->Frame(dfnAbodeOrder)));
  // There is no history data source even though the order frames above do ask for a history log;
  // the two answers are independent.
  EXPECT_EQ(History->GetHistoryDataSource(), nullptr);
  // Without a customer environment the exchange rule is none.
  Variant Currency(1), Rule(1);
  GetOrderBookExchangeRuleParam(Book)->GetExchangeRuleParams(Currency, Rule);
  EXPECT_TRUE(Currency.IsNull());
  EXPECT_TRUE(Rule.IsNull());
}

TEST(BookInterfaces, TouristsOrganisationAndCustomerOfTheDemoBooks) {
  TStandInServer S("model_interfaces");
  // The model is set up before a demo book is opened and is released at the end, after the trees
  // of the loop are gone.
  InitializeOrderBookModel();
  // One row per demo book. SeatLocked is the expected answer about seats and Deletable the one
  // about deletion; they are separate because a tourist can be held by a hotel place without
  // having a seat.
  struct Case {
    int32_t Book;
    int32_t OrgId;
    bool Profiles;
    Variant Tourist;
    bool SeatLocked;
    bool Deletable;
  };
  const Case Cases[] = {
      {22, 2, true, Variant(103), true, false},   // a reserved flight seat of a profile supplier
      {23, 1, false, Variant(105), false, false},  // a hotel guest: no seat, but a place
      {21, 1, false, Variant(101), false, true},  // a custom order's tourist holds no place or seat
  };
  for (const Case& C : Cases) {
    auto Tree = OpenBook(S, C.Book);
    ASSERT_TRUE(Tree) << C.Book;
    const std::shared_ptr<IInterface> Book = Tree;
    Variant OrgId;
    QueryVkcInterface<IvkoOrderBookOrgProvider>(Book)->GetOrgId(OrgId);
    EXPECT_EQ(VarToIntOrZero(OrgId), C.OrgId) << C.Book;
    auto Tourists = QueryVkcInterface<IvkoOrderBookTouristListEdit>(Book);
    TvkcTouristProfileListArray Profiles;
    Tourists->GetTouristProfileList(Profiles);
    EXPECT_EQ(!Profiles.empty(), C.Profiles) << C.Book;
    // Starts as the opposite of the expected value, so a callback that is never called fails the
    // test. For book 22 it starts false and must become true.
    bool Offered = !C.Profiles;
    // The handler has to be in place before the refresh, because the refresh reports through it.
    Tree->OnTouristProfilesChanged = [&](bool Value) { Offered = Value; };
    Tourists->RefreshTouristProfiles();
    EXPECT_EQ(Offered, C.Profiles) << C.Book;
    Variant Reserved, Ticketed;
    // Tourist 105 of book 23 gives false here and still cannot be deleted below, so a free seat
    // check must not be taken as permission to delete.
    EXPECT_EQ(Tourists->CheckTouristSeats(C.Tourist, Reserved, Ticketed), C.SeatLocked) << C.Book;
    EXPECT_EQ(Tourists->CanDeleteTourist(C.Tourist.AsInteger()), C.Deletable) << C.Book;
    EXPECT_TRUE(Tourists->CanEditTourist());
    EXPECT_EQ(Tourists->GetTouristDataFrame(), Tree->GetTouristDataFrame());
    auto Restrictions = QueryVkcInterface<IvkoCustomerRestrictions>(Book);
    EXPECT_FALSE(Restrictions->IsCustomerFixed()) << C.Book;
    // Starts false so that a true result can only come from the call.
    bool Allowed = false;
    Restrictions->CheckCustomerKind(4, Allowed);
    EXPECT_TRUE(Allowed);
  }
  FinalizeOrderBookModel();
}

TEST(BookInterfaces, TicketFilesAndTicketSaves) {
  namespace fs = std::filesystem;
  // The process id keeps parallel runs apart. Ids are reused, so the folder is also cleared first
  // in case an earlier run left something behind.
  const fs::path Root = fs::temp_directory_path() / ("voya_tickets_" + std::to_string(getpid()));
  fs::remove_all(Root);
  fs::create_directories(Root);
  auto Tree = std::make_shared<TvkoOrderBookFrameTree>();
  // The root folder and the opening of files are both replaced, so the test writes under its own
  // folder and records names without starting a viewer. No book is open at this point: showing a
  // ticket needs only the blob.
  Tree->TicketRootFolder = [&] { return Root.string(); };
  std::vector<std::string> Opened;
  Tree->OpenFile = [&](const std::string& Name) { Opened.push_back(Name); };

  TpulClientDataSet Tickets;
  Tickets.FieldDefs().Add("Data", ftBlob);
  Tickets.CreateDataSet();
  Tickets.Append();
  Tickets.FieldByName("Data")->SetAsString(std::string("%PDF-1.4 ticket"));
  Tickets.Post();
  Tree->ShowTicketFile("PDF", Tickets.FieldByName("Data"));
  ASSERT_EQ(Opened.size(), 1u);
  // A copy, because the next push_back into Opened may move the strings and leave a reference
  // dangling.
  const std::string First = Opened[0];
  EXPECT_EQ(fs::path(First).extension(), ".PDF");
  EXPECT_EQ(ReadFile(First), "%PDF-1.4 ticket");
  const fs::path Folder = fs::path(First).parent_path();
  // The exact comparison demands full rights for the owner and none for group or others, so other
  // users of the machine cannot read the tickets.
  EXPECT_EQ(fs::status(Folder).permissions() & fs::perms::all, fs::perms::owner_all);

  // An error text: two wide texts, the second written as UTF-16 to a .TXT file; the folder is
  // emptied first.
  TpulMemoryStream Blob;
  const std::u16string A = u"код", B = u"Ошибка";
  for (const std::u16string* T : {&A, &B}) {
    // Three characters give 6 and six give 12, so with the two length prefixes the whole blob
    // takes 4 + 6 + 4 + 12 = 26 bytes.
    const int32_t Length = int32_t(T->size() * sizeof(char16_t));  // in bytes
    Blob.Write(&Length, sizeof Length);
    Blob.Write(T->data(), int64_t(T->size() * sizeof(char16_t)));
  }
  Tickets.Edit();
  // The size is passed explicitly because the length prefixes contain zero bytes; a string built
  // from the pointer alone would stop at the first of them.
  Tickets.FieldByName("Data")->SetAsString(std::string(static_cast<const char*>(Blob.Memory()), size_t(Blob.Size())));
  Tickets.Post();
  Tree->ShowTicketFile("ERR", Tickets.FieldByName("Data"));
  ASSERT_EQ(Opened.size(), 2u);
  EXPECT_EQ(fs::path(Opened[1]).extension(), ".TXT");
  EXPECT_EQ(fs::path(Opened[1]).parent_path(), Folder);
  // The folder is reused but its old content is not: the first ticket disappears when the second
  // is shown, so a path from an earlier call must not be kept.
  EXPECT_FALSE(fs::exists(First));
  // The file holds just the 12 bytes of the second text, with neither its length prefix nor a byte
  // order mark.
  EXPECT_EQ(ReadFile(Opened[1]), std::string(reinterpret_cast<const char*>(B.data()), B.size() * 2));

  // A ticket save runs only when the user confirms, and knows its order while it runs; the question
  // names the order by the book's number.
  TStandInServer S("model_tickets");
  Tree->SetAppServer(S.Providers);
  ASSERT_TRUE(Tree->Open(Variant(22)));  // book 1531
  std::vector<std::string> Questions;
  bool Answer = false;
  // Answer is captured by reference, so changing it later changes the reply without setting the
  // handler again.
  Tree->Confirm = [&](const std::string& Text) {
    Questions.push_back(Text);
    return Answer;
  };
  std::vector<Variant> Saved;
  // Records the order number at the moment of saving, the time when it has to be set.
  Tree->SaveBook = [&] { Saved.push_back(Tree->TicketOrderNumber()); };
  Tree->IssueTickets(Variant(3));
  // The user has refused, so the question was asked but SaveBook did not run.
  EXPECT_TRUE(Saved.empty());
  Answer = true;
  Tree->LoadTickets(Variant(4));
  ASSERT_EQ(Saved.size(), 1u);
  EXPECT_EQ(Saved[0].AsInteger(), 4);
  // The number is cleared once the save has ended, so a later ordinary save is not taken for a
  // ticket save.
  EXPECT_TRUE(Tree->TicketOrderNumber().IsNull());
  // The refused question is in the list too. The text shows the book's number 1531, not the id 22
  // it was opened by.
  EXPECT_EQ(Questions, (std::vector<std::string>{"Перед выпиской билетов по заказу 1531/3 заявка будет сохранена",
                                                 "Перед закачкой билетов по заказу 1531/4 заявка будет сохранена"}));
  // Tree was declared before S and would otherwise be destroyed after it, so it is released here
  // while its server still exists.
  Tree.reset();
  fs::remove_all(Root);
}

TEST(BookInterfaces, TheBookDateBoxTakesDatesOfTheToursPeriod) {
  TStandInServer S("model_dates");
  auto Tree = OpenBook(S, 23);  // tour 10
  ASSERT_TRUE(Tree);
  TpulClientDataSet Tours;
  Tours.FieldDefs().Add("Id", ftInteger);
  Tours.FieldDefs().Add("BeginDate", ftDateTime);
  Tours.FieldDefs().Add("EndDate", ftDateTime);
  Tours.FieldDefs().Add("EventId", ftInteger);
  Tours.FieldDefs().Add("SeasonId", ftInteger);
  Tours.CreateDataSet();
  Tours.Append();
  // The id must be 10, the tour of book 23, for the validator to find this row.
  Tours.FieldByName("Id")->SetValue(Variant(10));
  // The period runs from day 46174 to day 46660. Of the dates below, 46600 lies inside, 46700 is
  // 40 days too late and 46100 is 74 days too early.
  Tours.FieldByName("BeginDate")->SetValue(Variant(TDateTime(46174)));
  Tours.FieldByName("EndDate")->SetValue(Variant(TDateTime(46660)));
  Tours.Post();
  // The lookup is registered by address and Tours is a local variable, so the registration has to
  // be withdrawn before the test ends.
  RegisterVkcLookup("cdsTourLookup", &Tours);
  // Only the addresses of these two matter: a box is recognised by its pointer, and its content is
  // not used.
  int HeaderBox = 0, OtherBox = 0;
  Tree->SetDateRangeBox(&HeaderBox);
  const std::shared_ptr<IInterface> Book = Tree;
  auto Validator = QueryVkcInterface<IvkcDateRangeValidator>(Book);
  struct Case {
    void* Box;
    TDateTime Date;
    bool Error;
  };
  const Case Cases[] = {
      {&HeaderBox, 46600, false},    // inside the tour's period
      {&HeaderBox, 46700, true},     // after it
      {&HeaderBox, 46100, true},     // before it
      {&OtherBox, 46700, false},     // another box is not the book's to check
      {&HeaderBox, -700000, false},  // no date
  };
  for (const Case& C : Cases) {
    bool Error = false;
    Variant Value;
    std::string Text;
    // Error and Text are fresh for each case, so the accepted dates also prove that the validator
    // leaves no message behind.
    Validator->ValidateDate(C.Box, Error, Value, Text, C.Date);
    EXPECT_EQ(Error, C.Error) << C.Date;
    EXPECT_EQ(Text, C.Error ? "Введенная дата не соответствует периоду действия тура" : "") << C.Date;
  }
  RegisterVkcLookup("cdsTourLookup", nullptr);
}


TEST(BookInterfaces, TicketFormatsNeverLeaveTheTicketFolder) {
  struct Case {
    const char* Format;
    const char* Extension;
  } Cases[] = {{"PDF", "PDF"}, {"err", "TXT"}, {"JPEG2000", "JPEG2000"}, {"", "BIN"},        {"../../x", "BIN"},
               {"PDF/..", "BIN"}, {"a b", "BIN"},  {"TOOLONGEXT", "BIN"},  {"P\xC3\x84", "BIN"}, {"\x2e\x2e", "BIN"}};
  // A format is taken whole or replaced by BIN, never trimmed: "PDF/.." does not become PDF. Eight
  // characters still pass, ten do not, and a space, a dot, a slash or a letter outside ASCII is
  // refused. The lower case "err" still gives TXT, so case does not matter there.
  for (const auto& C : Cases) EXPECT_EQ(SafeTicketFileExtension(C.Format), C.Extension) << C.Format;
}
