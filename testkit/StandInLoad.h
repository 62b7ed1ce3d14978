// Many sessions at once against the appserver program: a database prepared with a book of its own
// for every session, the program started on it as a child, and a session that lists the agency's
// books, reads its own book and saves it, as the agency's program does over its socket.
//
//   TLoadDatabase Db("load", 200);        // the demo database and 200 books of the agency
//   TLoadServer Server(BinaryDir, Db.File);
//   TLoadSession S(Server.Port, Db.Books[0]);
//   S.List(); S.Read(); S.Save("note 1");
#pragma once

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "appserver/AppServerCore.h"
#include "appserver/AppServerSession.h"
#include "clientdata/pulDBClient.h"
#include "connection/pulConnectionBroker.h"
#include "connection/rotLoginSecurity.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulVariants.h"
#include "testkit/AppServerChild.h"

// The demo users' password in a load database.
inline const char* const LoadPassword = "s3cret";
// The agency whose user's sessions make the load (the demo agency «Солнечный берег») and its user.
inline constexpr int64_t LoadAgency = 3;
inline const char* const LoadUser = "agency";

// A database file of the demo with Count more books of the agency, copies of its book 1 (each with
// a number of its own and one tourist), made by the server itself in this process.
struct TLoadDatabase {
  std::string File;
  std::vector<int32_t> Books;
  TLoadDatabase(const std::string& Name, size_t Count) {
    File = (std::filesystem::temp_directory_path() / ("voya_load_" + Name + "_" + std::to_string(getpid()) + ".db")).string();
    Remove();
    TAppServerOptions O;
    O.DatabaseFile = File;
    O.AdminPassword = LoadPassword;
    TAppServer Server(O);
    auto& Db = Server.Database();
    std::lock_guard Guard(Db.Lock());
    Db.Begin();
    std::string Columns;
    for (const auto& Row : Db.Query("PRAGMA table_info(vko_orderbook)").Rows) {
      const std::string Name = Row[1].AsString();
      if (Name != "Id" && Name != "DocNumber") Columns += ", \"" + Name + "\"";
    }
    const auto Next = Db.Query("SELECT MAX(Id) + 1, MAX(DocNumber) + 1 FROM vko_orderbook").Rows[0];
    const int64_t First = Next[0].AsInt64(), Number = Next[1].AsInt64();
    for (size_t I = 0; I < Count; ++I) {
      const int64_t Id = First + static_cast<int64_t>(I);
      Db.Execute("INSERT INTO vko_orderbook (Id, DocNumber" + Columns + ") SELECT :id, :number" + Columns +
                     " FROM vko_orderbook WHERE Id = 1",
                 {{"id", Variant(static_cast<long long>(Id))}, {"number", Variant(static_cast<long long>(Number + Id - First))}});
      Db.Execute("UPDATE vko_orderbook SET TouragencyId = :agency, Note = NULL WHERE Id = :id",
                 {{"agency", Variant(static_cast<long long>(LoadAgency))}, {"id", Variant(static_cast<long long>(Id))}});
      Db.Execute("INSERT INTO vko_tourist (OrderBookId, FullName_multilanguage, TouristTypeId) VALUES (:id, 'Иванов Иван', 1)",
                 {{"id", Variant(static_cast<long long>(Id))}});
      Books.push_back(static_cast<int32_t>(Id));
    }
    Db.Commit();
  }
  ~TLoadDatabase() { Remove(); }
  void Remove() {
    for (const char* Tail : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(File + Tail);
  }
};

// The appserver program on a free loopback port of its own over File, with room for Sessions
// sessions of one user from loopback. Cpus, when given, is the set of processors it runs on
// ("0-3", as taskset takes it).
struct TLoadServer {
  pid_t Pid = -1;
  int Port = 0;
  TLoadServer(const std::string& BinaryDir, const std::string& File, size_t Sessions = 256, const std::string& Cpus = "") {
    int Out = -1;
    const std::string Room = std::to_string(Sessions + 8);
    std::vector<std::string> Args = {"--listen", "127.0.0.1", "--port", "0", "--database", File,
                                     "--max-sessions-per-user", Room, "--max-connections", Room};
    Pid = SpawnAppServer(BinaryDir, Args, &Out, nullptr, {{"VOYA_ADMIN_PASSWORD", LoadPassword}});
    if (Pid < 0) return;
    if (!Cpus.empty()) {
      const std::string Pin = "taskset -a -p -c " + Cpus + " " + std::to_string(Pid) + " > /dev/null";
      if (std::system(Pin.c_str()) != 0) std::fprintf(stderr, "taskset failed: %s\n", Pin.c_str());
    }
    FILE* F = fdopen(Out, "r");
    char Line[512] = {};
    if (F && fgets(Line, sizeof Line, F)) std::sscanf(Line, "appserver: socket 127.0.0.1:%d", &Port);
    if (F) fclose(F);
  }
  ~TLoadServer() { Stop(SIGTERM); }
  // Ends the program with Signal and waits for it.
  void Stop(int Signal) {
    if (Pid <= 0) return;
    EndAppServer(Pid, Signal);
    Pid = -1;
  }
};

// A client dataset whose provider calls carry the session's link data, as the client's do.
class TLoadDataSet : public TpulClientDataSet {
public:
  TrotLinkData Link;
  void WrapOwnerData(Variant& OwnerData) override {
    Variant Owner = Variant::Null();
    AddNamedValue(Owner, AppServerLinkDataKey, WriteLinkData(Link));
    AddNamedValue(Owner, "{A9DC5080-41F6-4023-A212-28365D7FB978}", OwnerData);
    OwnerData = Owner;
  }
};

// One session of the agency's user on a connection of its own, working on its own book.
struct TLoadSession {
  TgarConnectionBroker Broker;
  std::shared_ptr<IrotDispatch> Server;
  TrotLinkData Link;
  int32_t Book = 0;
  bool Open = false;
  TLoadSession(int Port, int32_t BookId, const char* Alias = LoadUser) : Book(BookId) {
    RegisterConnectionPropertiesClasses();
    InitializeLoginSecurity();
    Broker.SetPropertiesClassName("TgarSocketConnectionProperties");
    auto& P = dynamic_cast<TgarSocketConnectionProperties&>(*Broker.Properties());
    P.SetAddress("127.0.0.1");
    P.Port = Port;
    Broker.Open();
    Server = Broker.AppServerDispatch();
    std::vector<Variant> A = {Variant(Utf8ToWide(BuildLoginSecurity(Alias, LoadPassword))),
                              rotGuidToVariant(AppServerDemoDatabaseGUID), Variant(false), Variant(0), Variant::Null(),
                              Variant::Null(), Variant(900000), Variant(), Variant(), Variant(), Variant(), Variant(),
                              Variant(), Variant(), Variant()};
    const std::vector<bool> ByRef = {false, false, false, true, false, false, false, true,
                                     true,  true,  true,  true, true,  true,  true};
    if (Server->Invoke(DISPID_SessionOpen, A, ByRef).AsInteger() != SessionOpenOk || !VarIsArray(A[10]))
      throw std::runtime_error(std::string("the session of ") + Alias + " did not open");
    TrotSessionInfo Info;
    ReadSessionInfo(A[10], Info);
    Link.SessionId = Info.SessionId;
    Link.SessionGUID = Info.SessionGUID;
    Open = true;
  }
  ~TLoadSession() {
    if (!Open) return;
    try {
      std::vector<Variant> A = {WriteLinkData(Link)};
      Server->Invoke(DISPID_SessionClose, A, {true});
    } catch (...) {
    }
  }
  std::unique_ptr<TLoadDataSet> DataSet(const std::string& Provider) {
    auto D = std::make_unique<TLoadDataSet>();
    D->Link = Link;
    D->SetAppServer(Broker.GetServer());
    D->SetProviderName(Provider);
    return D;
  }
  // The agency's list as its desktop asks for it: the first 50 books. Returns the rows listed.
  int List() {
    auto D = DataSet("vko_OrderBook_View");
    D->Params().CreateParam(ftInteger, "MaxDocumentCount", ptInput).SetValue(Variant(50));
    D->Open();
    return D->RecordCount();
  }
  std::unique_ptr<TLoadDataSet> ReadBook() {
    auto D = DataSet("vko_OrderBook_Edit");
    D->Params().CreateParam(ftInteger, "Id", ptInput).SetValue(Variant(Book));
    D->Open();
    return D;
  }
  // The book's note and its tourist's passport as stored now ("note|passport").
  std::string Read() {
    auto D = ReadBook();
    if (D->RecordCount() != 1) throw std::runtime_error("book " + std::to_string(Book) + " was not read");
    TpulClientDataSet Tourists;
    Tourists.SetDataSetField(dynamic_cast<TDataSetField*>(D->FieldByName("vko_Tourist")));
    Tourists.Open();
    const std::string Passport = Tourists.RecordCount() > 0 ? Tourists.FieldByName("PassportData")->AsString() : "";
    Tourists.SetDataSetField(nullptr);
    return D->FieldByName("Note")->AsString() + "|" + Passport;
  }
  // Saves the book's note and its tourist's passport as Text (at most 40 characters) in one save:
  // both are stored, or neither.
  void Save(const std::string& Text) {
    auto D = ReadBook();
    D->Edit();
    D->FieldByName("Note")->SetAsString(Text);
    D->Post();
    {
      TpulClientDataSet Tourists;
      Tourists.SetDataSetField(dynamic_cast<TDataSetField*>(D->FieldByName("vko_Tourist")));
      Tourists.Open();
      if (Tourists.RecordCount() > 0) {
        Tourists.Edit();
        Tourists.FieldByName("PassportData")->SetAsString(Text);
        Tourists.Post();
      }
      Tourists.SetDataSetField(nullptr);
    }
    if (D->ApplyUpdates(0) != 0) throw std::runtime_error("book " + std::to_string(Book) + " was not saved");
  }
};
