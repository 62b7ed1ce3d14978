// User profiles against an in-memory server: the none profile turning into "Профиль 1", shared
// sections, deletion, switching and a damaged profile text.
#include <gtest/gtest.h>

#include <map>

#include "framework/garProfileManager.h"
#include "runtime/pulMainThread.h"
#include "runtime/pulXmlValues.h"

namespace {

// Plays the profile server in memory: the functions from Operations() read and write these
// members, and Log records the calls in order. They capture this, so a test declares the server
// before the manager and the server is destroyed last.
struct TServer {
  std::map<std::string, std::pair<std::string, std::string>> Profiles;  // ID text -> name, XML
  std::string SharedXML;
  std::string DefaultID;
  std::vector<std::string> Log;
  TgarProfileOperations Operations() {
    TgarProfileOperations Op;
    Op.Load = [this](const TGUID& ID) {
      Log.push_back("load");
      // An unknown ID gets an empty entry through operator[], so its text reads as empty.
      return Profiles[GUIDToString(ID)].second;
    };
    Op.Save = [this](const TGUID& ID, const std::string& Name, const std::string& XML) {
      Log.push_back("save " + Name);
      Profiles[GUIDToString(ID)] = {Name, XML};
    };
    Op.Create = [this](const std::string& Name, const std::string& XML) {
      Log.push_back("create " + Name);
      const TGUID ID = CreateGUIDValue();
      Profiles[GUIDToString(ID)] = {Name, XML};
      // The manager takes this ID as the identity of the new profile, and the later SetDefault
      // arrives with it.
      return ID;
    };
    Op.Delete = [this](const TGUID& ID) {
      Log.push_back("delete");
      Profiles.erase(GUIDToString(ID));
    };
    Op.SaveShared = [this](const std::string& XML) { SharedXML = XML; };
    Op.SetDefault = [this](const TGUID& ID) { DefaultID = GUIDToString(ID); };
    return Op;
  }
  // Puts a profile on the server without a Log entry, so preparing a test does not look like a
  // call from the manager.
  TGUID Add(const std::string& Name, const std::string& XML) {
    const TGUID ID = CreateGUIDValue();
    Profiles[GUIDToString(ID)] = {Name, XML};
    return ID;
  }
};

}  // namespace

TEST(ProfileManager, AChangedNoneProfileBecomesProfileOneAndTheDefault) {
  TServer Server;
  TgarProfileManager M;
  M.SetOperations(Server.Operations());
  ASSERT_TRUE(M.IsCurrentNone());
  EXPECT_EQ(M.GetName(0), "<Нет>");
  M.FindSection("TgarApplicationEditDialog", false);  // reading changes nothing
  M.SaveUserProfile();
  EXPECT_TRUE(Server.Log.empty());
  // With true the section is created if it is missing, and a value written into the returned node
  // becomes part of the profile that is saved.
  TpulXMLNode Section = M.FindSection("TgarApplicationEditDialog", true);
  WriteXMLInteger(Section, "Width", "", 640, false);
  M.SaveUserProfile();
  // The none profile stays at index 0 and the new one follows it, which gives two.
  ASSERT_EQ(M.GetCount(), 2);
  EXPECT_EQ(M.GetName(1), "Профиль 1");
  EXPECT_EQ(M.CurrentIndex(), 1);
  EXPECT_EQ(M.DefaultIndex(), 1);
  EXPECT_EQ(Server.DefaultID, GUIDToString(M.Profile(1)->ID()));
  EXPECT_NE(Server.Profiles[Server.DefaultID].second.find("<Width>640</Width>"), std::string::npos);
  // "Профиль 1" is taken now, so the next number is offered.
  EXPECT_EQ(M.NewProfileName(), "Профиль 2");
}

TEST(ProfileManager, ReadingPrefersTheSharedProfileWritingUsesTheCurrent) {
  TServer Server;
  TgarProfileManager M;
  M.SetOperations(Server.Operations());
  M.AddProfile(SharedProfileID, "", "<Profile><TView><Grid>shared</Grid></TView></Profile>", false);
  M.AddProfile(Server.Add("Мой", ""), "Мой", "<Profile><TView><Grid>own</Grid></TView></Profile>", true);
  // The shared profile takes no index: none is 0 and "Мой" is 1. The last argument made "Мой" the
  // current one.
  EXPECT_EQ(M.CurrentIndex(), 1);
  EXPECT_EQ(ReadXMLString(M.FindSection("TView", false), "Grid", "", false), "shared");
  EXPECT_EQ(ReadXMLString(M.FindSection("TView", true), "Grid", "", false), "own");
  EXPECT_FALSE(M.FindSection("", true));
}

TEST(ProfileManager, DeletingTheLastOfThreeMakesTheFirstRealProfileCurrent) {
  TServer Server;
  TgarProfileManager M;
  M.SetOperations(Server.Operations());
  M.AddProfile(Server.Add("А", "<Profile/>"), "А", false);
  M.AddProfile(Server.Add("Б", "<Profile/>"), "Б", true);
  ASSERT_EQ(M.CurrentIndex(), 2);
  int Changes = 0;
  M.AddChangeHandler(&Changes, [&] { ++Changes; });
  // Before this the list is none, "А", "Б". After "Б" goes, "А" at index 1 becomes current, but
  // the default falls back to none at index 0.
  M.DeleteCurrent();
  EXPECT_EQ(M.GetCount(), 2);
  EXPECT_EQ(M.CurrentIndex(), 1);
  EXPECT_EQ(M.DefaultIndex(), 0);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Server.Profiles.size(), 1u);
  M.SetCurrent(0);
  M.DeleteCurrent();  // the none profile cannot be deleted
  EXPECT_EQ(M.GetCount(), 2);
  M.RemoveChangeHandler(&Changes);
  M.SetCurrent(1);
  // The second change is SetCurrent(0). The refused deletion announces nothing, and the last
  // switch happens after the handler was removed.
  EXPECT_EQ(Changes, 2);
}

TEST(ProfileManager, SwitchingSavesTheModifiedProfileBeforeItIsAnnounced) {
  TServer Server;
  TgarProfileManager M;
  M.SetOperations(Server.Operations());
  const TGUID First = Server.Add("Первый", "<Profile/>");
  M.AddProfile(First, "Первый", true);
  M.AddProfile(Server.Add("Второй", "<Profile/>"), "Второй", false);
  WriteXMLInteger(M.FindSection("TDesk", true), "Left", "", 10, false);
  std::string SeenOnServer;
  // The handler reads the server's copy at the moment of the announcement, so the value is there
  // only if the old profile was saved first.
  M.AddChangeHandler(nullptr, [&] { SeenOnServer = Server.Profiles[GUIDToString(First)].second; });
  M.SetCurrent(2);
  M.FindSection("TDesk", false);  // windows reload from the new profile
  EXPECT_NE(SeenOnServer.find("<Left>10</Left>"), std::string::npos);
  M.SaveCurrentAs("Копия");
  EXPECT_EQ(M.GetName(M.CurrentIndex()), "Копия");
  // None, "Первый", "Второй" and the copy make four; the copy is added and becomes current, and
  // the source profile remains.
  EXPECT_EQ(M.GetCount(), 4);
}

TEST(ProfileManager, ADamagedProfileIsReportedAndReadsAsEmpty) {
  TServer Server;
  std::vector<std::string> Reported;
  // The damaged text does not throw at the caller; the error comes to this handler. The handler
  // refers to the local Reported, so it is removed at the end of the test.
  SetApplicationExceptionHandler([&](const void*, std::exception_ptr E) {
    try {
      std::rethrow_exception(E);
    } catch (const std::exception& X) {
      Reported.push_back(X.what());
    }
  });
  TgarProfileManager M;
  M.SetOperations(Server.Operations());
  M.AddProfile(Server.Add("Битый", "<Profile><TView>"), "Битый", true);
  EXPECT_FALSE(M.FindSection("TView", false));
  EXPECT_EQ(Reported.size(), 1u);
  // Asking for the section to write starts from an empty document and creates it, although the
  // same request for reading found nothing.
  EXPECT_TRUE(M.FindSection("TView", true));
  M.SaveCurrent();  // the repaired document replaces the damaged text
  EXPECT_NE(Server.Profiles.begin()->second.second.find("<TView/>"), std::string::npos);
  SetApplicationExceptionHandler(nullptr);
}
