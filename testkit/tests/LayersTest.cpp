// The tree's layers: a lower layer never includes a higher one, production never includes a test,
// Qt stays out of the Qt-free folders, and every include of a file of the tree names its folder from
// the project root. The order is written once, in cmake/layers.txt. Also: no two production classes
// share one name, since the linker then keeps one class's inline members and vtable for both.
#include "testkit/VoyaTestPaths.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Rank 0 is the lowest layer, and a folder may include its own files and those of folders with a
// smaller rank. Folders are kept without a trailing slash.
struct TLayers {
  std::map<std::string, int> Rank; // folder -> its line
  // Matched against the exact folder FolderOf returns, so an entry does not cover a deeper folder
  // that is listed on its own.
  std::set<std::string> QtFree;
  // The folder a tree path belongs to: the longest listed folder it lies in ("" when none).
  std::string FolderOf(const std::string& Path) const {
    std::string Best;
    // The slash test stops "controls" from claiming "controlsx/a.h". For
    // "controls/grid/garDataGrid.h" both "controls" and "controls/grid" match, and the longer one
    // wins whatever order the map gives them in.
    for (const auto& [Folder, R] : Rank)
      if (Path.size() > Folder.size() && Path.compare(0, Folder.size(), Folder) == 0 && Path[Folder.size()] == '/' &&
          Folder.size() > Best.size())
        Best = Folder;
    return Best;
  }
};

// A line's position among the folder lines becomes its rank, and folders on one line are peers. A
// stream that could not be opened yields an empty TLayers rather than an error.
TLayers ParseLayers(std::istream& In) {
  TLayers L;
  std::string Line;
  int Rank = 0;
  while (std::getline(In, Line)) {
    // Cut before the words are split, so a line holding only a comment counts as blank and takes
    // no rank.
    if (const auto Hash = Line.find('#'); Hash != std::string::npos) Line.erase(Hash);
    std::istringstream Words(Line);
    std::string Word;
    if (!(Words >> Word)) continue;
    // The folders named here get no rank from this line, so each still needs its place on an
    // ordinary line.
    if (Word == "qt-free:") {
      while (Words >> Word) L.QtFree.insert(Word);
      continue;
    }
    // The first word was already read by the blank-line check, hence do-while. A folder listed
    // twice keeps its last rank.
    do L.Rank[Word] = Rank;
    while (Words >> Word);
    ++Rank;
  }
  return L;
}

// A test source: under a folder's tests/, or in a folder that only tests and tools build.
bool IsTestSource(const TLayers& L, const std::string& Path) {
  const std::string Folder = L.FolderOf(Path);
  if (Folder.empty()) return false;
  if (Folder == "testkit" || Folder == "bench" || Folder == "fuzz") return true;
  // The offset skips the folder and its slash: for "framework/tests/TestServer.h" it is 10, where
  // "tests/" begins. Only a tests folder directly under the listed folder counts; one deeper down
  // does not.
  return Path.compare(Folder.size() + 1, 6, "tests/") == 0;
}

// What is wrong with one quoted include of Includer ("" when nothing). Exists tells whether a path
// from the root names a file of the tree; SameName whether some file of the tree has the name.
template <class TExists, class TSameName>
std::string CheckInclude(const TLayers& L, const std::string& Includer, const std::string& Name, TExists Exists,
                         TSameName SameName) {
  // The order of the checks matters: the path's form is judged first, for tests too, then the test
  // exemption, and ranks are compared last.
  const std::string Folder = L.FolderOf(Includer);
  if (Folder.empty()) return Includer + ": its folder is not in cmake/layers.txt";
  if (!Exists(Name)) {
    const std::string Base = fs::path(Name).filename().string();
    // A missing name is excused only if it is bare and no file of the tree is called that.
    // "moc_x.cpp" passes, while "garPrint.h" is reported because framework/garPrint.h exists.
    if (Name.find('/') != std::string::npos || SameName(Base))
      return Includer + ": \"" + Name + "\" does not name its folder from the project root";
    return ""; // a generated file (moc output, embedded SQL)
  }
  const std::string Target = L.FolderOf(Name);
  if (Target.empty()) return Includer + ": \"" + Name + "\" lies in no folder of cmake/layers.txt";
  // Tests may include any layer, but only after the path checks above: runtime/tests/XTest.cpp may
  // name "controls/grid/garGrid.h" yet not a bare "Variant.h".
  if (IsTestSource(L, Includer)) return "";
  // Must stay before the same-folder shortcut, or controls/x.cpp could include
  // "controls/tests/Helpers.h", as both lie in "controls".
  if (IsTestSource(L, Name)) return Includer + ": production includes the test source \"" + Name + "\"";
  if (Target == Folder) return "";
  // at() cannot throw here: both folders came from FolderOf, which returns only keys of Rank or
  // "", and "" was ruled out above.
  const int From = L.Rank.at(Folder), To = L.Rank.at(Target);
  if (To == From) return Includer + ": \"" + Name + "\" is of a peer layer (" + Target + " beside " + Folder + ")";
  if (To > From) return Includer + ": \"" + Name + "\" is of a higher layer (" + Target + " above " + Folder + ")";
  return "";
}

// An includer in no listed folder passes here; CheckInclude reports it as soon as it has a quoted
// include.
std::string CheckSystemInclude(const TLayers& L, const std::string& Includer, const std::string& Name) {
  if (IsTestSource(L, Includer) || !L.QtFree.count(L.FolderOf(Includer))) return "";
  // Qt headers are told by spelling: Q and a capital, as in QString, or the prefix Qt, as in
  // QtCore/qglobal.h. The cast is needed because isupper is undefined for negative char values.
  if (Name.size() > 1 && Name[0] == 'Q' && (std::isupper(static_cast<unsigned char>(Name[1])) || Name.rfind("Qt", 0) == 0))
    return Includer + ": <" + Name + "> in a folder that uses no Qt";
  return "";
}

// The raw string opens with a newline, so its first line is blank and "runtime" still gets rank 0.
// The qt-free line leaves the numbering alone.
const char* const kTestLayers = R"(
runtime
engine protocol
connection       # a comment
framework
controls/grid controls
testkit
qt-free: runtime framework
)";

TLayers TestLayers() {
  std::istringstream In(kTestLayers);
  return ParseLayers(In);
}

TEST(Layers, ReadsLinesAsLayersAndPeers) {
  const TLayers L = TestLayers();
  EXPECT_EQ(L.Rank.at("runtime"), 0);
  EXPECT_EQ(L.Rank.at("engine"), 1);
  EXPECT_EQ(L.Rank.at("protocol"), 1);
  EXPECT_EQ(L.Rank.at("connection"), 2);
  EXPECT_EQ(L.Rank.at("controls"), L.Rank.at("controls/grid"));
  EXPECT_EQ(L.QtFree, (std::set<std::string>{"runtime", "framework"}));
  EXPECT_EQ(L.FolderOf("controls/grid/garDataGrid.h"), "controls/grid");
  EXPECT_EQ(L.FolderOf("controls/pulForms.h"), "controls");
  EXPECT_EQ(L.FolderOf("controlsx/a.h"), "");
}

TEST(Layers, JudgesIncludes) {
  const TLayers L = TestLayers();
  const std::set<std::string> Tree = {"runtime/Variant.h",        "engine/DB.h",          "protocol/protCalls.h",
                                      "connection/rotGuid.h",     "framework/garPrint.h", "controls/pulForms.h",
                                      "controls/grid/garGrid.h",  "testkit/Kit.h",        "framework/tests/TestServer.h",
                                      "controls/tests/Helpers.h"};
  // These two stand in for the real tree, so CheckInclude is exercised without touching the disk.
  const auto Exists = [&](const std::string& P) { return Tree.count(P) > 0; };
  const auto SameName = [&](const std::string& B) {
    return std::any_of(Tree.begin(), Tree.end(), [&](const std::string& P) { return fs::path(P).filename() == B; });
  };
  struct TCase {
    const char* Includer;
    const char* Name;
    const char* Fault; // a part of the message, "" for none
  } Cases[] = {
      {"engine/x.cpp", "runtime/Variant.h", ""},
      {"engine/x.cpp", "engine/DB.h", ""},
      {"runtime/x.cpp", "engine/DB.h", "higher layer (engine above runtime)"},
      {"engine/x.cpp", "protocol/protCalls.h", "peer layer"},
      {"controls/grid/x.cpp", "controls/pulForms.h", "peer layer"},
      {"controls/grid/x.cpp", "controls/grid/garGrid.h", ""},
      {"framework/x.cpp", "controls/grid/garGrid.h", "higher layer"},
      {"framework/x.cpp", "garPrint.h", "does not name its folder"},
      {"framework/x.cpp", "../connection/rotGuid.h", "does not name its folder"},
      {"framework/x.cpp", "grid/garGrid.h", "does not name its folder"},
      {"framework/x.cpp", "moc_x.cpp", ""},
      {"framework/x.cpp", "testkit/Kit.h", "production includes the test source"},
      {"controls/x.cpp", "framework/tests/TestServer.h", "production includes the test source"},
      {"runtime/tests/XTest.cpp", "controls/grid/garGrid.h", ""},
      {"runtime/tests/XTest.cpp", "Variant.h", "does not name its folder"},
      {"controls/tests/XTest.cpp", "controls/tests/Helpers.h", ""},
      {"testkit/Kit.h", "framework/tests/TestServer.h", ""},
      {"unlisted/x.cpp", "runtime/Variant.h", "not in cmake/layers.txt"},
  };
  for (const auto& C : Cases) {
    const std::string Fault = CheckInclude(L, C.Includer, C.Name, Exists, SameName);
    // The empty case needs its own comparison, since find("") succeeds in any string and would let
    // every fault through.
    if (*C.Fault == 0)
      EXPECT_EQ(Fault, "") << C.Includer << " -> " << C.Name;
    else
      EXPECT_NE(Fault.find(C.Fault), std::string::npos) << C.Includer << " -> " << C.Name << ": " << Fault;
  }
  EXPECT_NE(CheckSystemInclude(L, "framework/x.cpp", "QString"), "");
  EXPECT_NE(CheckSystemInclude(L, "runtime/x.h", "QtCore/qglobal.h"), "");
  EXPECT_EQ(CheckSystemInclude(L, "framework/tests/XTest.cpp", "QString"), "");
  EXPECT_EQ(CheckSystemInclude(L, "controls/x.cpp", "QWidget"), "");
  EXPECT_EQ(CheckSystemInclude(L, "framework/x.cpp", "string"), "");
}

// Every source of the tree, as paths from the root.
std::vector<std::string> TreeSources(const fs::path& Root) {
  std::vector<std::string> Out;
  // The iterator is written out because disable_recursion_pending, which keeps the walk out of a
  // folder, is a member of the iterator and must be called before it advances.
  for (auto It = fs::recursive_directory_iterator(Root); It != fs::recursive_directory_iterator(); ++It) {
    const std::string Rel = fs::relative(It->path(), Root).generic_string();
    const std::string Name = It->path().filename().string();
    if (It->is_directory()) {
      // Build folders, the build's own scaffolding (precompiled headers) and fuzz inputs.
      if (Name[0] == '.' || (It.depth() == 0 && (Name.rfind("build", 0) == 0 || Name == "cmake")) ||
          Rel == "fuzz/corpus" || Rel == "fuzz/regressions")
        It.disable_recursion_pending();
      continue;
    }
    const std::string Ext = It->path().extension().string();
    // The extension of "x.h.in" is just ".in", so such templates are recognised by the end of the
    // whole name.
    if (Ext == ".h" || Ext == ".cpp" || Ext == ".hpp" || Ext == ".cc" || Name.ends_with(".h.in")) Out.push_back(Rel);
  }
  // Directory order is unspecified, and TheTreeKeepsItsLayers runs a binary search on this list,
  // so the sort is required and not just for tidy output.
  std::sort(Out.begin(), Out.end());
  return Out;
}

TEST(Layers, TheTreeKeepsItsLayers) {
  const fs::path Root = VoyaSourceDir();
  std::ifstream LayersFile(Root / "cmake/layers.txt");
  ASSERT_TRUE(LayersFile) << "cmake/layers.txt";
  const TLayers L = ParseLayers(LayersFile);
  const std::vector<std::string> Sources = TreeSources(Root);
  // Guards against a wrong root: a walk that found almost nothing would otherwise report no faults
  // and pass.
  ASSERT_GT(Sources.size(), 100u);
  std::set<std::string> Names;
  for (const auto& S : Sources) Names.insert(fs::path(S).filename().string());
  const auto Exists = [&](const std::string& P) {
    // Normalising turns "framework/../engine/DB.h" into "engine/DB.h", which is in the list, so
    // the ".." test on the raw name is what rejects such a detour.
    return std::binary_search(Sources.begin(), Sources.end(), fs::path(P).lexically_normal().generic_string()) &&
           P.find("..") == std::string::npos;
  };
  const auto SameName = [&](const std::string& B) { return Names.count(B) > 0; };
  std::vector<std::string> Faults;
  for (const auto& S : Sources) {
    std::ifstream In(Root / S);
    std::string Line;
    while (std::getline(In, Line)) {
      // Spaces are allowed before and after the '#'. P moves from the '#' to the word "include",
      // then to the opening quote or bracket, which later picks the checker; an include through a
      // macro has neither and is skipped.
      size_t P = Line.find_first_not_of(" \t");
      if (P == std::string::npos || Line[P] != '#') continue;
      P = Line.find_first_not_of(" \t", P + 1);
      if (P == std::string::npos || Line.compare(P, 7, "include") != 0) continue;
      P = Line.find_first_of("\"<", P + 7);
      if (P == std::string::npos) continue;
      const size_t End = Line.find(Line[P] == '"' ? '"' : '>', P + 1);
      if (End == std::string::npos) continue;
      const std::string Name = Line.substr(P + 1, End - P - 1);
      const std::string Fault = Line[P] == '"' ? CheckInclude(L, S, Name, Exists, SameName)
                                               : CheckSystemInclude(L, S, Name);
      // Faults are gathered rather than asserted one by one, so one run lists every broken
      // include.
      if (!Fault.empty()) Faults.push_back(Fault);
    }
  }
  std::string All;
  for (const auto& F : Faults) All += "\n  " + F;
  EXPECT_TRUE(Faults.empty()) << Faults.size() << " includes break the layers:" << All;
}

// The layers list names every library folder of the build, so that a new folder takes its place.
TEST(Layers, EveryLibraryFolderHasItsLayer) {
  const fs::path Root = VoyaSourceDir();
  std::ifstream LayersFile(Root / "cmake/layers.txt");
  const TLayers L = ParseLayers(LayersFile);
  std::vector<std::string> Missing;
  for (const auto& S : TreeSources(Root)) {
    const std::string Dir = fs::path(S).parent_path().generic_string();
    if (Dir.empty() || Dir == "cmake" || Dir.starts_with("cmake/")) continue;
    // The lookup is for the exact folder: a subfolder with its own CMakeLists.txt needs its own
    // entry even when its parent is listed.
    if (fs::exists(Root / Dir / "CMakeLists.txt") && !L.Rank.count(Dir) && !IsTestSource(L, S))
      Missing.push_back(Dir);
  }
  Missing.erase(std::unique(Missing.begin(), Missing.end()), Missing.end());
  std::string All;
  for (const auto& M : Missing) All += " " + M;
  EXPECT_TRUE(Missing.empty()) << "library folders without a layer:" << All;
}

// The classes a source defines at namespace scope outside an anonymous namespace, qualified by their
// named namespaces. Reads the tree's layout: namespaces open at the line start and close with
// "}  // namespace"; class definitions start their line.
std::vector<std::string> VisibleClassDefinitions(std::istream& In) {
  // An anonymous namespace also matches and captures an empty name, which later marks everything
  // inside it as private.
  static const std::regex Open(R"(^namespace\s*([A-Za-z_0-9:]*)\s*\{.*)");
  static const std::regex Close(R"(^\}\s*//\s*namespace.*)");
  // A name must be followed by a brace or a single colon. This drops forward declarations such as
  // "class TC;" and qualified names, where the colon is doubled.
  static const std::regex Class(R"(^(struct|class)\s+([A-Za-z_][A-Za-z0-9_]*)\s*(final\s*)?(\{|:[^:]).*)");
  std::vector<std::string> Stack, Out;
  std::string Line;
  std::smatch M;
  while (std::getline(In, Line)) {
    if (std::regex_match(Line, M, Open)) {
      Stack.push_back(M[1]);
    } else if (std::regex_match(Line, Close)) {
      if (!Stack.empty()) Stack.pop_back();
    } else if (std::regex_match(Line, M, Class)) {
      // The whole stack is searched, because a named namespace inside an anonymous one is private
      // as well.
      if (std::find(Stack.begin(), Stack.end(), "") != Stack.end()) continue;
      std::string Name;
      for (const auto& N : Stack) Name += N + "::";
      Out.push_back(Name + M[2].str());
    }
  }
  return Out;
}

TEST(Layers, FindsTheClassesASourceShowsTheLinker) {
  // TC is only declared, TPrivate is in an anonymous namespace and TInner is indented, so none is
  // expected. TE without a prefix shows that both closing lines popped the stack.
  std::istringstream In(R"(struct TA {
class TB : public TA {
class TC;
namespace {
struct TPrivate {
}  // namespace
namespace vko_x {
class TD final {
  struct TInner {
}  // namespace vko_x
struct TE : TA {
)");
  EXPECT_EQ(VisibleClassDefinitions(In), (std::vector<std::string>{"TA", "TB", "vko_x::TD", "TE"}));
}

TEST(Layers, NoTwoProductionClassesShareOneName) {
  const fs::path Root = VoyaSourceDir();
  std::ifstream LayersFile(Root / "cmake/layers.txt");
  const TLayers L = ParseLayers(LayersFile);
  std::map<std::string, std::vector<std::string>> Where;
  for (const auto& S : TreeSources(Root)) {
    if (IsTestSource(L, S)) continue;
    std::ifstream In(Root / S);
    // A file is added once per definition found, so two definitions of one class in the same
    // source, say in two #if branches, are reported too.
    for (const auto& C : VisibleClassDefinitions(In)) Where[C].push_back(S);
  }
  std::string All;
  for (const auto& [Name, Files] : Where)
    if (Files.size() > 1) {
      All += "\n  " + Name + ":";
      for (const auto& F : Files) All += " " + F;
    }
  EXPECT_TRUE(All.empty()) << "classes of one name in two sources (name them apart, or keep one private):" << All;
}

} // namespace
