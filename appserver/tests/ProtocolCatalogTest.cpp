// The shared contract against the stand-in's catalogue: every call and provider the contract
// declares is served, answers in the types it declares, and refuses arguments that do not match;
// every call and provider the stand-in serves under a descriptor is one the contract lists. A new
// call or provider is covered once its descriptor is in its module's list.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <unistd.h>

#include "appserver/AppServerCore.h"
#include "appserver/AppServerRights.h"
#include "appserver/tests/TestLogin.h"
#include "protocol/protCatalog.h"
#include "protocol/protCheck.h"
#include "connection/pulConnectionBroker.h"
#include "clientdata/pulDB.h"
#include "connection/pulDispatchAppServer.h"
#include "connection/rotProtocolFields.h"

namespace {

struct TCatalogServer {
  std::string File;
  std::unique_ptr<TAppServer> Server;
  std::unique_ptr<TAppServerFront> Front;
  std::unique_ptr<TgarConnectionBroker> Broker;
  std::shared_ptr<IrotDispatch> Root;
  TCatalogServer() {
    File = (std::filesystem::temp_directory_path() / ("voya_protocol_" + std::to_string(getpid()) + ".db")).string();
    std::filesystem::remove(File);
    TAppServerOptions O;
    O.DatabaseFile = File;
    O.MaxSessionsPerUser = 0; // a session of its own for every call, none of them closed
    Server = std::make_unique<TAppServer>(O);
    Front = std::make_unique<TAppServerFront>(
        TAppServerFront::TKind::Socket, [this](const TpulDataBlock& B, TAppServerLink& L) { return Server->HandleBlock(B, L); },
        TAppServer::NewLink);
    Front->Start("127.0.0.1", 0);
    RegisterConnectionPropertiesClasses();
    Broker = std::make_unique<TgarConnectionBroker>();
    Broker->SetPropertiesClassName("TgarSocketConnectionProperties");
    auto& P = dynamic_cast<TgarSocketConnectionProperties&>(*Broker->Properties());
    P.SetAddress("127.0.0.1");
    P.Port = Front->Port();
    Broker->Open();
    Root = Broker->AppServerDispatch();
  }
  ~TCatalogServer() {
    Root.reset();
    Broker.reset();
    Front.reset();
    Server.reset();
    std::filesystem::remove(File);
  }
  // The object that answers a module's calls: the root's for "".
  std::shared_ptr<IrotDispatch> Module(const std::string& Name) {
    if (Name.empty()) return Root;
    std::vector<Variant> A = {Variant(Utf8ToWide(Name)), Variant()};
    const Variant M = Root->Invoke(DISPID_GetModule, A, {false, true});
    return M.VarType() == varDispatch ? std::dynamic_pointer_cast<IrotDispatch>(M.AsInterface()) : nullptr;
  }
};

// A value of the argument's type, as a caller that knows nothing of the call would send it.
Variant SampleOf(const TprotArg& A, const TrotLinkData& Link) {
  if (A.ByRef() && A.Type != TprotArgType::LinkData) return Variant();
  switch (A.Type) {
  case TprotArgType::Any: return Variant::Null();
  case TprotArgType::LinkData: return WriteLinkData(Link);
  case TprotArgType::Integer: return Variant(0);
  case TprotArgType::Boolean: return Variant(false);
  case TprotArgType::Double: return Variant(0.0);
  case TprotArgType::DateTime: return Variant(TDateTime(0));
  case TprotArgType::Text: return Variant(u"");
  case TprotArgType::Guid: return rotGuidToVariant(TGUID{});
  case TprotArgType::Bytes: return VarArrayCreate({0, -1}, varByte);
  case TprotArgType::Array: return VarArrayOf({});
  }
  return Variant::Null();
}

// A value of another type than the argument's; Empty for arguments that take anything.
Variant WrongValueOf(const TprotArg& A) {
  switch (A.Type) {
  case TprotArgType::Any: return Variant();
  case TprotArgType::Text:
  case TprotArgType::Guid: return Variant(1.5);
  default: return Variant(u"нет");
  }
}

bool IsArgumentError(const std::string& Text, const TprotCall& C) {
  return Text.find("Метод сервера " + std::to_string(C.DispID) + " (") != std::string::npos;
}

// The packet's fields against the declared ones; Path names the dataset in failure messages.
// Multi-language fields are the client's multi-language fields (the packet's mappings name them).
void CompareFields(const TprotDataSet& Declared, TpulCustomClientDataSet& DataSet, const std::string& Path) {
  const TFieldDefs& Defs = DataSet.FieldDefs();
  ASSERT_EQ(static_cast<size_t>(Defs.Count()), Declared.Fields.size()) << Path << ": the packet's field count";
  for (size_t I = 0; I < Declared.Fields.size(); ++I) {
    const TprotField& F = Declared.Fields[I];
    const TFieldDef& D = Defs[static_cast<int>(I)];
    const std::string Where = Path + "." + F.Name;
    EXPECT_EQ(D.Name(), F.Name) << Where << ": the field in its declared place";
    EXPECT_EQ(D.DataType(), rotFieldType(F.Type)) << Where << " is declared " << protFieldTypeName(F.Type) << ", the packet has "
                                                << FieldTypeName(D.DataType());
    if (F.Type == TprotFieldType::String) {
      EXPECT_GE(D.Size(), F.Size) << Where << ": the width";
    }
    EXPECT_EQ((D.ProviderFlags() & pfInKey) != 0, F.Key()) << Where << ": the key flag";
    if (F.Type == TprotFieldType::MLText) {
      EXPECT_NE(dynamic_cast<TpulMultiLanguageField*>(DataSet.FindField(F.Name)), nullptr) << Where << ": a multi-language field";
    }
    if (F.Type == TprotFieldType::DataSet) {
      ASSERT_NE(F.Nested, nullptr) << Where;
      auto* Field = dynamic_cast<TDataSetField*>(DataSet.FindField(F.Name));
      ASSERT_NE(Field, nullptr) << Where;
      TpulClientDataSet Detail;
      Detail.SetDataSetField(Field);
      Detail.Open();
      CompareFields(*F.Nested, Detail, Where);
      Detail.SetDataSetField(nullptr);
    }
  }
}

}  // namespace

TEST(ProtocolCatalog, EveryDeclaredCallAndProviderIsServedUnderItsDescriptor) {
  TAppServerOptions O;
  O.DatabaseFile = ":memory:";
  TAppServer Server(O);
  for (const TprotModule& M : ProtocolModules()) {
    const TAppServerDomain* Domain = *M.Name ? Server.Catalog().FindDomain(M.Name) : nullptr;
    if (*M.Name) {
      ASSERT_NE(Domain, nullptr) << "module " << M.Name;
    }
    const TAppServerCalls* Calls = *M.Name ? Server.ModuleCalls(Domain) : &Server.Calls();
    for (const TprotCall* C : M.Calls) {
      ASSERT_NE(Calls, nullptr) << "module " << M.Name << " has no calls";
      EXPECT_EQ(Calls->Descriptor(C->DispID), C) << C->Name << " (" << C->DispID << ") of module '" << M.Name << "'";
      EXPECT_STREQ(C->Module, M.Name) << C->Name;
    }
    for (const TprotProvider* P : M.Providers) {
      EXPECT_STREQ(P->Module, M.Name) << P->Name;
      const TAppServerProvider* Served = Server.Catalog().FindProvider(P->Name);
      ASSERT_NE(Served, nullptr) << P->Name;
      EXPECT_EQ(Served->Declared, P) << P->Name << " is served under its descriptor";
      bool InDomain = false;
      for (const auto& Q : Domain->Providers) InDomain = InDomain || &Q == Served;
      EXPECT_TRUE(InDomain) << P->Name << " is served by module " << M.Name;
    }
  }
  // Whatever the stand-in serves under a descriptor is listed, so that the walk below covers it.
  auto Listed = [](const TprotCall* C) { return protFindCall(C->Module, C->DispID) == C; };
  for (int32_t Id : Server.Calls().DispIDs())
    if (const TprotCall* C = Server.Calls().Descriptor(Id)) {
      EXPECT_TRUE(Listed(C)) << C->Name << " is not in ProtocolModules";
    }
  for (const auto& D : Server.Catalog().Domains()) {
    if (const TAppServerCalls* Calls = Server.ModuleCalls(&D))
      for (int32_t Id : Calls->DispIDs())
        if (const TprotCall* C = Calls->Descriptor(Id)) {
          EXPECT_TRUE(Listed(C)) << C->Name << " is not in ProtocolModules";
        }
    for (const auto& P : D.Providers)
      if (P.Declared) {
        EXPECT_EQ(protFindProvider(P.Name), P.Declared) << P.Name << " is not in ProtocolModules";
      }
  }
}

// Every provider the stand-in serves has its descriptor, so that the walks above cover it; a
// provider served without one would type its fields from its query, outside the contract.
TEST(ProtocolCatalog, EveryServedProviderIsDeclared) {
  TAppServerOptions O;
  O.DatabaseFile = ":memory:";
  TAppServer Server(O);
  std::string Undeclared;
  for (const auto& D : Server.Catalog().Domains())
    for (const auto& P : D.Providers)
      if (!P.Declared) Undeclared += " " + D.Name + "." + P.Name;
  EXPECT_EQ(Undeclared, "") << "served without a descriptor in protocol/ (see protocol/README.md)";
}

TEST(ProtocolCatalog, EveryDeclaredProviderAnswersWithItsDeclaredFields) {
  TCatalogServer S;
  const TrotLinkData Link = LogIn(*S.Root, "admin", "admin");
  for (const TprotModule& M : ProtocolModules())
    for (const TprotProvider* P : M.Providers) {
      SCOPED_TRACE(P->Name);
      std::vector<Variant> A = {Variant(Utf8ToWide(P->Name)), Variant(-1), Variant(0), Variant(0), Variant(u""),
                                Variant::Null(), OwnerDataWithLink(Link)};
      const Variant Packet = S.Root->Invoke(DISPID_AS_GetRecords, A, {false, false, true, false, false, true, true});
      TpulClientDataSet D;
      D.SetData(Packet);
      CompareFields(P->Rows, D, P->Name);
      std::string Table;
      D.GetTableName(Table);
      EXPECT_EQ(Table, P->Table);
    }
}

TEST(ProtocolCatalog, EveryDeclaredCallTakesItsArgumentsAndRefusesOthers) {
  TCatalogServer S;
  for (const TprotModule& M : ProtocolModules())
    for (const TprotCall* C : M.Calls) {
      SCOPED_TRACE(C->Name);
      // A session of its own for each call: some calls end it.
      const TrotLinkData Link = LogIn(*S.Root, "admin", "admin");
      auto Object = S.Module(M.Name);
      ASSERT_TRUE(Object);
      std::vector<Variant> Args;
      for (const TprotArg& A : C->Args) Args.push_back(SampleOf(A, Link));
      try {
        const Variant R = Object->Invoke(C->DispID, Args, protByRefFlags(*C));
        TprotArg Result{"Result", C->Result};
        EXPECT_TRUE(protArgumentMatches(Result, R)) << "the answer is no " << protArgTypeName(C->Result);
      } catch (const std::exception& E) {
        // Sample values may be refused by the call's own checks, never as arguments of the wrong shape.
        EXPECT_FALSE(IsArgumentError(E.what(), *C)) << E.what();
      }
      // A value of another type is refused with the argument's name.
      for (size_t I = 0; I < C->Args.size(); ++I) {
        const Variant Wrong = WrongValueOf(C->Args[I]);
        if (Wrong.IsEmpty() || C->Args[I].Type == TprotArgType::LinkData) continue;
        std::vector<Variant> Bad;
        for (const TprotArg& A : C->Args) Bad.push_back(SampleOf(A, Link));
        Bad[I] = Wrong;
        try {
          Object->Invoke(C->DispID, Bad, protByRefFlags(*C));
          ADD_FAILURE() << "argument " << C->Args[I].Name << " of another type was taken";
        } catch (const std::exception& E) {
          EXPECT_TRUE(IsArgumentError(E.what(), *C)) << E.what();
          EXPECT_NE(std::string(E.what()).find(C->Args[I].Name), std::string::npos) << E.what();
        }
        break;
      }
    }
}

TEST(ProtocolCatalog, ArgumentsPassedByReferenceWhereTheContractPassesThemByValueAreRefused) {
  TCatalogServer S;
  const TrotLinkData Link = LogIn(*S.Root, "admin", "admin");
  const TprotCall& C = protSession::IsTransactionLogEnabled;
  std::vector<Variant> Args = {WriteLinkData(Link), Variant(u"AS_Role_View"), Variant(false)};
  EXPECT_FALSE(S.Root->Invoke(C.DispID, Args, protByRefFlags(C)).AsBoolean());
  Args = {WriteLinkData(Link), Variant(u"AS_Role_View"), Variant(false)};
  try {
    S.Root->Invoke(C.DispID, Args, {true, true, false});
    ADD_FAILURE() << "a by-reference object name was taken";
  } catch (const std::exception& E) {
    EXPECT_NE(std::string(E.what()).find("«ObjectName» передаётся по значению"), std::string::npos) << E.what();
  }
}

// Every call that needs a session refuses a caller without one (a keep-alive call answers that the
// session is lost, without running), and every call and provider read that needs a privilege
// refuses a user whose roles grant nothing. The checks stand before the handlers, so the sample
// arguments need not make sense to them.
TEST(ProtocolCatalog, EveryCallAndProviderRefusesAStrangerAndAUserWithoutItsRight) {
  TCatalogServer S;
  auto& Db = S.Server->Database();
  Db.Execute("INSERT INTO as_user (guid, alias, name, passwordhash) VALUES (:guid, 'norights', 'Без ролей', '')",
             {{"guid", Variant(rotGuidToText(rotNewGuid()))}});
  const auto User = S.Server->Logins().FindUser("norights");
  ASSERT_TRUE(User);
  S.Server->Logins().SetPassword(User->Id, "norights", "admin", false);
  ASSERT_TRUE(Db.Query("SELECT 1 FROM as_userrole WHERE userid = :u", {{"u", Variant(static_cast<long long>(User->Id))}}).Rows.empty());
  const TrotLinkData NoRights = LogIn(*S.Root, "norights", "admin");
  TrotLinkData Stranger;
  Stranger.SessionId = 987654;
  Stranger.SessionGUID = rotNewGuid();
  auto ErrorOf = [](const std::function<void()>& F) {
    try {
      F();
    } catch (const std::exception& E) {
      return std::string(E.what());
    }
    return std::string();
  };
  auto Refused = [](const std::string& Error, const char* Code) { return Error.find(Code) != std::string::npos; };
  size_t Calls = 0, Denied = 0, Providers = 0;
  for (const TprotModule& M : ProtocolModules()) {
    auto Object = S.Module(M.Name);
    ASSERT_TRUE(Object) << M.Name;
    for (const TprotCall* C : M.Calls) {
      if (C->Session == TprotSession::None) continue;
      SCOPED_TRACE(C->Name);
      ++Calls;
      std::vector<Variant> Args;
      for (const TprotArg& A : C->Args) Args.push_back(SampleOf(A, Stranger));
      const std::string Error = ErrorOf([&] { Object->Invoke(C->DispID, Args, protByRefFlags(*C)); });
      if (C->Session == TprotSession::Link) {
        EXPECT_TRUE(Refused(Error, "as_SessionNotFound")) << Error;
      } else {
        EXPECT_EQ(Error, "");
        TrotLinkData Back;
        ReadLinkData(Args[0], Back);
        ASSERT_EQ(Back.Messages.size(), 1u);
        EXPECT_EQ(Back.Messages[0].KindGUID, NotifySessionLost);
      }
      const TAppServerRight Right = AppServerCallRight(C);
      const bool NeedsPrivilege = Right.Document || (Right.Read & AppServerRightAdministrator) || (!Right.Object.empty() && Right.Read);
      if (!NeedsPrivilege) continue;
      ++Denied;
      std::vector<Variant> Mine;
      for (const TprotArg& A : C->Args) Mine.push_back(SampleOf(A, NoRights));
      const std::string Own = ErrorOf([&] { Object->Invoke(C->DispID, Mine, protByRefFlags(*C)); });
      EXPECT_TRUE(Refused(Own, "as_AccessDenied")) << Own;
    }
    for (const TprotProvider* P : M.Providers) {
      SCOPED_TRACE(P->Name);
      ++Providers;
      auto Read = [&](const TrotLinkData& Link) {
        std::vector<Variant> A = {Variant(Utf8ToWide(P->Name)), Variant(-1), Variant(0), Variant(0), Variant(u""),
                                  Variant::Null(), OwnerDataWithLink(Link)};
        return ErrorOf([&] { Object->Invoke(DISPID_AS_GetRecords, A, {false, false, true, false, false, true, true}); });
      };
      const std::string Error = Read(Stranger);
      EXPECT_TRUE(Refused(Error, "as_SessionNotFound")) << Error;
      std::vector<Variant> Save = {Variant(Utf8ToWide(P->Name)), Variant::Null(), Variant(0), Variant(0), OwnerDataWithLink(Stranger)};
      const std::string Saved = ErrorOf([&] { Object->Invoke(DISPID_AS_ApplyUpdates, Save, {false, false, false, true, true}); });
      EXPECT_TRUE(Refused(Saved, "as_SessionNotFound")) << Saved;
      const TAppServerProvider* Served = S.Server->Catalog().FindProvider(P->Name);
      ASSERT_NE(Served, nullptr);
      // A provider that checks its reader itself answers what the reader may see, and an
      // administrators' one with a reduced query answers everyone that reduced view.
      if (Served->SelfChecked || !Served->UserSelectSQL.empty()) continue;
      const TAppServerRight Right = AppServerProviderRight(*Served);
      const bool NeedsPrivilege = Served->AdminOnly || Right.Document || (Right.Read & AppServerRightAdministrator) ||
                                  (!Right.Object.empty() && Right.Read);
      if (!NeedsPrivilege) continue;
      ++Denied;
      const std::string Own = Read(NoRights);
      EXPECT_TRUE(Refused(Own, "as_AccessDenied")) << Own;
    }
  }
  EXPECT_GT(Calls, 50u);
  EXPECT_GT(Providers, 50u);
  EXPECT_GT(Denied, 50u);
}
