/*
 * Merges connection context documents and checks three places where the result shows: the
 * connection list, the context section and the saved file. All of these hang on process-wide
 * objects, so the fixture points the global configuration at its own folder, empties the list and
 * registers the section before each test, and undoes this in reverse order afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "connection/bifConnectionContext.h"
#include "connection/garConnectionList.h"
#include "runtime/pulSysUtils.h"

namespace fs = std::filesystem;

namespace {

const char* const IdA = "{11111111-0000-0000-0000-00000000000A}";
const char* const IdB = "{11111111-0000-0000-0000-00000000000B}";

// Attrs is put right behind the ID's closing quote, so a caller starts it with a space, as in "
// Deleted=\"true\"".
std::string Context(const char* Id, const std::string& Inner, const std::string& Attrs = "") {
  return std::string("<ConnectionContext ID=\"") + Id + "\"" + Attrs + ">" + Inner + "</ConnectionContext>";
}

std::string Socket(const std::string& Name, int Port) {
  return "<Connection Name=\"" + Name + "\" Type=\"SOCKET\"><Socket><Host>h</Host><Port>" + std::to_string(Port) +
         "</Port></Socket></Connection>";
}

struct TContexts : ::testing::Test {
  fs::path Dir = fs::temp_directory_path() / ("voya_ctx_" + std::to_string(getpid()));
  void SetUp() override {
    fs::remove_all(Dir);
    GlobalConfiguration().DefaultPath = (Dir / "bifcnfg.xml").string();
    GlobalConfiguration().ResetFileNames();
    InitializeConnectionList();
    // The list is global, so entries left by another test would upset the counts.
    GetConnectionList().ClearList();
    RegisterConnectionContextSection();
  }
  void TearDown() override {
    UnregisterConnectionContextSection();
    FinalizeConnectionList();
    fs::remove_all(Dir);
  }
  std::string File() {
    std::ifstream In(Dir / "bifcnfg.xml");
    return std::string((std::istreambuf_iterator<char>(In)), {});
  }
  // Moves the section's selection as a side effect, so ask again for each ID instead of relying on
  // an earlier reference.
  TbifConnectionContextData& Selected(const char* Id) {
    TbifConnectionContext* S = FindConnectionContextSection();
    S->SelectConnection(TextToGUID(Id));
    return S->Data();
  }
};

}  // namespace

TEST_F(TContexts, AContextMakesItsConnectionAndADeletedOneTakesItAway) {
  MergeConnectionContext(Context(IdA, "<ApplicationTitle>Агентство</ApplicationTitle><WelcomeURL>https://a/w</WelcomeURL>" +
                                          Socket("Офис", 7001)),
                         true);
  TgarConnectionListConfigurationData& List = GetConnectionList();
  ASSERT_EQ(List.Count(), 1);
  EXPECT_EQ(List.Items(0).Name(), "Офис");
  EXPECT_EQ(List.Items(0).ID(), TextToGUID(IdA));
  EXPECT_TRUE(List.Items(0).Default());
  EXPECT_EQ(Selected(IdA).ApplicationTitle, "Агентство");
  EXPECT_EQ(Selected(IdA).WelcomeURL, "https://a/w");
  EXPECT_NE(File().find("<ConnectionContextList>"), std::string::npos);
  // IDs are written in lower case: IdA ends in 0A, the file in 0a. The search after the deletion
  // therefore looks for the lower-case form too.
  EXPECT_NE(File().find("<ConnectionContext ID=\"{11111111-0000-0000-0000-00000000000a}\""), std::string::npos)
      << File();

  // A deleted context needs no connection inside it; its ID is enough to remove both the list
  // entry and the text in the file.
  MergeConnectionContext(Context(IdA, "", " Deleted=\"true\""), false);
  EXPECT_EQ(List.Count(), 0);
  EXPECT_EQ(File().find("00000000000a"), std::string::npos) << File();
}

TEST_F(TContexts, AConnectionNamedUnderAnotherGuidIsReplaced) {
  MergeConnectionContext(Context(IdA, Socket("Офис", 7001)), false);
  // Same name, other ID: the newer context wins, so one entry remains, with IdB and port 7002, and
  // not two of the same name.
  MergeConnectionContext(Context(IdB, Socket("Офис", 7002)), false);
  TgarConnectionListConfigurationData& List = GetConnectionList();
  ASSERT_EQ(List.Count(), 1);
  EXPECT_EQ(List.Items(0).ID(), TextToGUID(IdB));
  EXPECT_EQ(List.Items(0).SingleProperties()->Port(), 7002);
}

TEST_F(TContexts, AServerListGivesDefaultsAndDropsOtherApplications) {
  const std::string App = "{22222222-0000-0000-0000-000000000001}";
  const std::string Other = "{22222222-0000-0000-0000-000000000002}";
  // Puts IdB in the list first, so that the server's list has something to drop.
  MergeConnectionContext(Context(IdB, Socket("Чужое", 7003)), false);
  // The first context has no ID and supplies defaults: IdA brings no title or logo, so it ends up
  // with "Общее" and the GIF. IdB is listed for another application, so its existing connection
  // goes.
  const std::string Xml = "<List><ConnectionContext><ApplicationTitle>Общее</ApplicationTitle>"
                          "<LogoPicture Format=\"GIF\" Data=\"R0lGODlh\"/></ConnectionContext>" +
                          Context(IdA, Socket("Своё", 7004), " AppID=\"" + App + "\"") +
                          "<ConnectionContext ID=\"" + IdB + "\" AppID=\"" + Other + "\"/></List>";
  MergeConnectionContexts(TextToGUID(App), Xml);
  TgarConnectionListConfigurationData& List = GetConnectionList();
  ASSERT_EQ(List.Count(), 1);
  EXPECT_EQ(List.Items(0).Name(), "Своё");
  TbifConnectionContextData& A = Selected(IdA);
  EXPECT_EQ(A.ApplicationTitle, "Общее");
  EXPECT_EQ(A.LogoFormat, lfGif);
  EXPECT_TRUE(A.HasLogo());
}

TEST_F(TContexts, MalformedDocumentsAreRefusedAndChangeNothing) {
  EXPECT_ANY_THROW(MergeConnectionContext("<ConnectionContext ID=", false));
  // This document is well-formed XML, unlike the one before, so the refusal comes from reading its
  // content.
  EXPECT_ANY_THROW(MergeConnectionContext(Context(IdA, "<LogoPicture Format=\"jpg\"/>"), false));
  EXPECT_EQ(GetConnectionList().Count(), 0);
}
