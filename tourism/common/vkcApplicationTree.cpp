/*
 * Turns an indented text listing into framework items in two stages: parsing yields plain nodes
 * that know their line number, and a builder then makes the components, gives them ids and
 * parents, and points the links once the listing's items exist. Nodes marked as declared elsewhere
 * are left out of the build; what stands below them is placed later under the other module's item,
 * with ids keyed by the listing's own module. Hiding entries that cannot open is a separate last
 * step, because it depends on what is attached and registered by then. Faults in a listing are
 * raised with their line number.
 */
#include "tourism/common/vkcApplicationTree.h"

#include <set>

#include "connection/rotSecurity.h"
#include "protocol/protSecurity.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"

namespace {

// Being noreturn, it can end a function such as ParseInt that has no value to return on that path.
[[noreturn]] void Fail(int Line, const std::string& Message) {
  throw EvkcTreeDeclarationError("строка " + std::to_string(Line) + ": " + Message);
}

bool KnownKind(const std::string& Kind) {
  for (const char* K : {"suite", "module", "folder", "view", "doc", "sub", "sec", "print", "link"})
    if (Kind == K) return true;
  return false;
}

// The whole text must be a number: for "12x" stoi uses 2 of 3 characters, so the call fails. Text
// that is no number or overflows int throws inside stoi and ends in the same message. Negative
// numbers pass, and the builder treats a negative priv or image like one not given.
int ParseInt(const std::string& Text, int Line) {
  try {
    size_t Used = 0;
    const int Value = std::stoi(Text, &Used);
    if (Used == Text.size()) return Value;
  } catch (const std::exception&) {
  }
  Fail(Line, "не число: " + Text);
}

// Builds a bit set from a comma list. Empty pieces are skipped, so "view,,edit" sets two bits.
// "actions=" with nothing after it returns 0, no action at all, which is not the same as leaving
// the word out: that keeps -1 and the class's default.
int ParseActions(const std::string& Text, int Line) {
  int Bits = 0;
  size_t Start = 0;
  while (Start <= Text.size()) {
    const size_t End = std::min(Text.find(',', Start), Text.size());
    const std::string A = Text.substr(Start, End - Start);
    const struct {
      const char* Name;
      TgarApplicationDocumentAction Action;
    } Names[] = {{"view", adaView}, {"edit", adaEdit}, {"new", adaNew}, {"copy", adaCopy}, {"delete", adaDelete}};
    bool Found = false;
    for (const auto& N : Names)
      if (A == N.Name) {
        Bits |= AdaBit(N.Action);
        Found = true;
      }
    if (!Found && !A.empty()) Fail(Line, "неизвестное действие: " + A);
    Start = End + 1;
  }
  return Bits;
}

// One line: kind, name (or "-"), an optional quoted caption, then words "key=value" or flags.
TvkcTreeNode ParseLine(std::string_view Text, int Line) {
  TvkcTreeNode N;
  N.Line = Line;
  size_t P = 0;
  // Gives the next word, or an empty string at the end of the line, which is what stops the loop
  // below. Quoted text keeps its quotes so that the caller can tell a caption from a flag; even an
  // empty caption comes back as two characters and does not end the loop. There is no escape for a
  // quote inside the text.
  auto Word = [&] {
    while (P < Text.size() && Text[P] == ' ') ++P;
    const size_t Start = P;
    if (P < Text.size() && Text[P] == '"') {
      const size_t Close = Text.find('"', P + 1);
      if (Close == std::string_view::npos) Fail(Line, "нет закрывающей кавычки");
      P = Close + 1;
      return std::string(Text.substr(Start, P - Start));
    }
    while (P < Text.size() && Text[P] != ' ') ++P;
    return std::string(Text.substr(Start, P - Start));
  };
  N.Kind = Word();
  if (!KnownKind(N.Kind)) Fail(Line, "неизвестный вид элемента: " + N.Kind);
  N.Name = Word();
  if (N.Name.empty()) Fail(Line, "нет имени");
  if (N.Name == "-") N.Name.clear();
  int Quoted = 0;
  for (std::string W = Word(); !W.empty(); W = Word()) {
    // The first quoted text is the caption, a second one the description.
    if (W.front() == '"') {
      if (Quoted == 2) Fail(Line, "третий текст в кавычках");
      (Quoted++ ? N.Description : N.Caption) = W.substr(1, W.size() - 2);
      continue;
    }
    // Flags match only when there is no "=", so "hidden=1" is refused as an unknown word. An empty
    // value for frame, to or elsewhere falls through to the same error.
    const size_t Eq = W.find('=');
    const std::string Key = W.substr(0, Eq), Value = Eq == std::string::npos ? std::string() : W.substr(Eq + 1);
    if (Eq == std::string::npos && Key == "hidden") N.Hidden = true;
    else if (Eq == std::string::npos && Key == "nosec") N.NoSecurity = true;
    else if (Eq == std::string::npos && Key == "ownid") N.OwnID = true;
    else if (Key == "id") {
      TGUID G;
      if (!TryTextToGUID(Value, G)) Fail(Line, "не GUID: " + Value);
      // Written back from the parsed GUID, so different spellings of one id become the same text
      // before the builder looks for duplicates.
      N.ObjectID = GUIDToBracedString(G);
    } else if (Key == "frame" && !Value.empty()) N.Frame = Value;
    else if (Key == "to" && !Value.empty()) N.LinkTo = Value;
    else if (Key == "elsewhere" && !Value.empty()) N.Elsewhere = Value;
    else if (Key == "priv") N.DefaultPrivileges = ParseInt(Value, Line);
    else if (Key == "tag") N.Tag = ParseInt(Value, Line);
    else if (Key == "image") N.Image = ParseInt(Value, Line);
    else if (Key == "actions") N.Actions = ParseActions(Value, Line);
    else if (Key == "mode") {
      if (Value == "show") N.DisplayMode = dmShow;
      else if (Value == "modal") N.DisplayMode = dmShowModal;
      else if (Value == "inplace") N.DisplayMode = dmInplace;
      else Fail(Line, "неизвестный режим: " + Value);
    } else
      Fail(Line, "неизвестное слово: " + W);
  }
  return N;
}

}  // namespace

std::vector<TvkcTreeNode> ParseApplicationTree(std::string_view Text) {
  std::vector<TvkcTreeNode> Roots;
  // The open items by level: Open[L] is the last item read at indent level L.
  std::vector<TvkcTreeNode*> Open;
  int Line = 0;
  size_t Start = 0;
  while (Start < Text.size()) {
    size_t End = Text.find('\n', Start);
    if (End == std::string_view::npos) End = Text.size();
    std::string_view L = Text.substr(Start, End - Start);
    Start = End + 1;
    // Counted before blank and comment lines are skipped, so error messages give the line as it
    // stands in the listing.
    ++Line;
    if (!L.empty() && L.back() == '\r') L.remove_suffix(1);
    size_t Indent = 0;
    while (Indent < L.size() && L[Indent] == ' ') ++Indent;
    if (Indent == L.size() || L[Indent] == '#') continue;
    if (Indent % 2) Fail(Line, "отступ не кратен двум");
    const size_t Level = Indent / 2;
    // A level equal to Open.size() is a child of the item just read; anything deeper has skipped a
    // parent. After a lone module, two blanks are accepted and four are refused.
    if (Level > Open.size()) Fail(Line, "отступ глубже родителя");
    TvkcTreeNode Node = ParseLine(L.substr(Indent), Line);
    // Checks both directions: another kind at the top fails, and so does a module or suite with an
    // indent.
    if ((Level == 0) != (Node.Kind == "module" || Node.Kind == "suite")) Fail(Line, "module и suite только на верхнем уровне");
    std::vector<TvkcTreeNode>& Siblings = Level == 0 ? Roots : Open[Level - 1]->Children;
    Siblings.push_back(std::move(Node));
    // Adding to Siblings may move its elements, so the pointers from this level down are dropped
    // before the new one is stored. The pointers above stay valid, as their vectors were not
    // touched.
    Open.resize(Level);
    Open.push_back(&Siblings.back());
  }
  return Roots;
}

// The result depends on nothing but the two strings, so an item keeps its id from run to run.
// Renaming the owner or the item, even in letter case only, gives a different id.
std::string DerivedObjectID(const std::string& Owner, const std::string& Key) {
  // The tourism suite's id is the name space.
  static const uint8_t Space[16] = {0x57, 0x34, 0xBE, 0xEE, 0x74, 0x95, 0x4A, 0xCB,
                                    0xA1, 0x70, 0x1B, 0x3C, 0x08, 0x69, 0xDE, 0xFA};
  std::string Data(reinterpret_cast<const char*>(Space), sizeof Space);
  Data += Owner + "." + Key;
  const TSHA1Digest H = SHA1Buffer(Data.data(), Data.size());
  TGUID G;
  // The first 16 of the digest's 20 bytes are used, high byte first, whatever the machine's byte
  // order.
  G.Data1 = (uint32_t(H[0]) << 24) | (uint32_t(H[1]) << 16) | (uint32_t(H[2]) << 8) | H[3];
  G.Data2 = uint16_t((H[4] << 8) | H[5]);
  // The top four bits become the UUID version, 5: digest bytes AB CD give 5BCD. The variant bits
  // are set the same way below, where FF becomes BF.
  G.Data3 = uint16_t((((H[6] << 8) | H[7]) & 0x0FFF) | 0x5000);
  for (int I = 0; I < 8; ++I) G.Data4[I] = H[8 + I];
  G.Data4[0] = uint8_t((G.Data4[0] & 0x3F) | 0x80);
  return GUIDToBracedString(G);
}

TgarApplicationItem* TvkcBuiltTree::Find(const std::string& Name) const {
  auto It = ByName.find(AnsiLowerCase(Name));
  return It == ByName.end() ? nullptr : It->second;
}

TgarCustomApplicationModule* TvkcBuiltTree::Module(const std::string& Name) const {
  // The cast gives nullptr both for an unknown name and for an item of another kind.
  return dynamic_cast<TgarCustomApplicationModule*>(Find(Name));
}

TgarCustomApplicationSuite* TvkcBuiltTree::Suite(const std::string& Name) const {
  return dynamic_cast<TgarCustomApplicationSuite*>(Find(Name));
}

namespace {

// State of one build or one placing. Ids starts empty each time, so a repeated id is noticed
// within that run only.
struct TBuilder {
  TComponent& Owner;
  TvkcBuiltTree& Out;
  std::set<std::string> Ids;
  // The module whose listing it is: its name keys the derived ids, whoever owns the items.
  std::string IdOwner;
  struct TPendingLink {
    TgarApplicationLink* Link;
    std::string Target;
    int Line;
  };
  std::vector<TPendingLink> Links;

  TgarApplicationItem* Make(const TvkcTreeNode& N) {
    if (N.Kind == "suite") return new TvkcApplicationSuite(&Owner);
    if (N.Kind == "module") return new TvkcApplicationModule(&Owner);
    if (N.Kind == "folder") return new TgarApplicationFolder(&Owner);
    if (N.Kind == "view") return new TgarApplicationExecutive(&Owner);
    if (N.Kind == "doc") return new TgarApplicationDocument(&Owner);
    if (N.Kind == "sub") return new TgarApplicationSubDocument(&Owner);
    if (N.Kind == "sec") return new TgarApplicationSecurityObject(&Owner);
    if (N.Kind == "print") return new TgarApplicationPrintCategory(&Owner);
    // ParseLine has refused unknown kinds, so only "link" is left here.
    return new TgarApplicationLink(&Owner);
  }

  // Unnamed items are keyed by their kind and the captions (or names) of the way down to them.
  std::string Key(const TvkcTreeNode& N, const std::string& Path) const {
    if (!N.Name.empty()) return N.Name;
    // An unnamed folder "Отчёты" directly below modA gets "folder:/modA/Отчёты". Changing its
    // caption, or that of an unnamed item above it, therefore changes its derived id.
    return N.Kind + ":" + Path + "/" + (N.Caption.empty() ? N.LinkTo : N.Caption);
  }

  void Build(const TvkcTreeNode& N, TgarApplicationItem* Parent, const std::string& Path) {
    // The children go too, since they are reached only from here.
    if (!N.Elsewhere.empty()) return;
    TgarApplicationItem* I = Make(N);
    try {
      if (!N.Name.empty()) I->SetName(N.Name);
    } catch (const std::exception& E) {
      Fail(N.Line, E.what());
    }
    // An object the server grants privileges on has the shared id and caption, unless the listing
    // says this is another module's object of the same name.
    const TprotSecurityObject* Shared = N.Name.empty() || N.OwnID ? nullptr : protSecurity::FindSecurityObject(N.Name);
    std::string Caption = N.Caption;
    if (Caption.empty() && Shared) Caption = Shared->Caption;
    I->SetCaption(Caption);
    I->SetDescription(N.Description);
    // The id is chosen in this order: the one in the listing, the server's shared one, then a
    // derived one.
    std::string Id = N.ObjectID;
    if (Id.empty() && Shared) Id = Shared->GUID;
    // A link stands for another item and has no id of its own.
    if (Id.empty() && N.Kind != "link") {
      std::string K = N.Name;
      // An unnamed print category is keyed by its parent's path without its own caption. Its
      // caption can change freely, but a second unnamed one below the same parent needs an
      // explicit id, or the duplicate check stops the build.
      if (K.empty()) K = N.Kind == "print" ? "print:" + Path : Key(N, Path);
      // When items are placed below another module's item, Owner is that module; IdOwner keeps the
      // ids those of the listing's module.
      Id = DerivedObjectID(IdOwner.empty() ? Owner.Name() : IdOwner, K);
    }
    if (!Id.empty()) {
      if (!Ids.insert(AnsiLowerCase(Id)).second) Fail(N.Line, "объект " + Id + " уже объявлен");
      I->SetObjectID(Id);
    }
    if (N.NoSecurity) I->SetIsSecurityObject(false);
    if (N.DefaultPrivileges >= 0) I->SetDefaultPrivileges(static_cast<TgarSecurityPrivileges>(N.DefaultPrivileges));
    if (auto* V = dynamic_cast<TgarApplicationViewTreeItem*>(I)) {
      V->SetHidden(N.Hidden);
      V->SetTag(N.Tag);
    }
    if (auto* E = dynamic_cast<TgarApplicationExecutive*>(I)) E->SetExecutiveFrame(N.Frame);
    if (auto* D = dynamic_cast<TgarApplicationDocument*>(I)) {
      D->SetEditFrame(N.Frame);
      // 0 is a real value here, no actions, so only a negative number leaves the class's default.
      if (N.Actions >= 0) D->SetAllowedActions(static_cast<TgarApplicationDocumentActions>(N.Actions));
      if (N.DisplayMode >= 0) D->SetDisplayMode(static_cast<TgarApplicationDocumentDisplayMode>(N.DisplayMode));
    }
    if (auto* L = dynamic_cast<TgarApplicationLink*>(I)) {
      L->SetHidden(N.Hidden);
      // The target may stand further down the listing, so it is only noted here and looked up when
      // all items have been made.
      if (!N.LinkTo.empty()) Links.push_back({L, N.LinkTo, N.Line});
    }
    if (Parent) {
      try {
        I->SetParentItem(Parent);
      } catch (const std::exception& E) {
        Fail(N.Line, E.what());
      }
    }
    // Folders show the desktop's folder image, views its list image (the adapter is the module's,
    // so it is made once the item has its parent).
    if (auto* V = dynamic_cast<TgarApplicationViewTreeItem*>(I); V && Parent)
      V->ImageAdapter()->SetImageIndex(N.Image >= 0 ? N.Image : N.Kind == "folder" ? 0 : 2);
    // A suite or module keeps its own image unless the listing gives one; there is no fallback
    // number as for folders and views.
    if (auto* T = dynamic_cast<TgarApplicationViewTree*>(I); T && N.Image >= 0) T->ImageAdapter()->SetImageIndex(N.Image);
    // Added before its children, so the first item a Build call adds is the topmost one. Place
    // relies on that order.
    Out.Items.push_back(I);
    if (auto* M = dynamic_cast<TgarApplicationViewTree*>(I)) Out.Modules.push_back(M);
    if (!N.Name.empty()) Out.ByName[AnsiLowerCase(N.Name)] = I;
    const std::string Below = Path + "/" + (N.Name.empty() ? N.Caption : N.Name);
    for (const TvkcTreeNode& C : N.Children) Build(C, I, Below);
  }

  // What the listing puts below an item another module declares, placed below that module's item
  // Host: an item the host's module (or the framework) already has is not made again, but what
  // stands below it in the listing is placed below it.
  void Place(const TvkcTreeNode& N, TgarApplicationItem& Host, const std::string& Path) {
    for (const TvkcTreeNode& C : N.Children) {
      const std::string Below = Path + "/" + (C.Name.empty() ? C.Caption : C.Name);
      TgarApplicationItem* Existing = nullptr;
      // Unnamed items cannot be matched with existing ones and are made anew each time. Named ones
      // are looked for among the owner's components first, then in the attached tree.
      if (!C.Name.empty()) {
        Existing = dynamic_cast<TgarApplicationItem*>(Owner.FindComponent(C.Name));
        if (!Existing) Existing = FindAttachedItem(Host.Framework(), C.Name);
      }
      if (Existing)
        Place(C, *Existing, Below);
      else if (C.Elsewhere.empty()) {
        const size_t First = Out.Items.size();
        // Takes Path, not Below, because Build adds the item's own name to the path itself.
        Build(C, &Host, Path);
        // Only the topmost new item is attached by this call, and only when the host itself
        // belongs to a framework.
        if (Out.Items.size() > First && Host.Framework()) Out.Items[First]->AttachToTree(Host.Framework(), &Host);
      }
    }
  }

  // "Module.Item" names an item of another data module found later by the caller; an item of
  // this listing is linked now.
  void ResolveLinks() {
    for (const TPendingLink& P : Links) {
      const size_t Dot = P.Target.find('.');
      const std::string Module = Dot == std::string::npos ? std::string() : P.Target.substr(0, Dot);
      // A target that names the owner itself, such as "modA.viewX" in modA, counts as local; the
      // part after the dot is then looked up among the items just made.
      if (!Module.empty() && !AnsiSameText(Module, Owner.Name())) {
        Out.ForeignLinks.emplace_back(P.Link, P.Target);
        continue;
      }
      auto* Target = dynamic_cast<TgarApplicationTreeItem*>(Out.Find(P.Target.substr(Dot == std::string::npos ? 0 : Dot + 1)));
      if (!Target) Fail(P.Line, "ссылка на неизвестный элемент " + P.Target);
      P.Link->SetLink(Target);
    }
  }
};

// Whether anything below Item is shown: a view that opens, a link to one, or a folder showing one.
// Below an attached item the tree counts (other modules' items too); a module is no tree node.
bool ShowsSomething(TgarApplicationItem* Item) {
  std::vector<TgarApplicationItem*> Children = Item->GetChildren();
  // An unattached item can only be judged by its own children, so GetChildren is the starting
  // point and is replaced here when the framework's tree applies.
  if (Item->Framework() && !dynamic_cast<TgarCustomApplicationModule*>(Item)) {
    Children.clear();
    for (int I = 0; I < Item->GetTreeChildCount(); ++I) Children.push_back(Item->GetTreeChild(I));
  }
  // The loop does not stop at the first shown child: the visit also hides dead views and empty
  // folders, so the rest must be reached too.
  bool Shown = false;
  for (TgarApplicationItem* C : Children) {
    if (auto* F = dynamic_cast<TgarApplicationFolder*>(C)) {
      const bool Below = ShowsSomething(F);
      if (!Below) F->SetHidden(true);
      // A folder the listing hides does not count for its parent, even when something below it
      // would open.
      Shown = Shown || !F->Hidden();
    } else if (auto* E = dynamic_cast<TgarApplicationExecutive*>(C)) {
      if (E->ExecutiveFrame().empty() || !IsClassRegistered(E->ExecutiveFrame())) E->SetHidden(true);
      Shown = Shown || !E->Hidden();
    } else if (auto* L = dynamic_cast<TgarApplicationLink*>(C)) {
      // A link shows what it stands for: nothing without a target or with a target that shows nothing.
      auto* E = L->Link() ? dynamic_cast<TgarApplicationExecutive*>(L->Link()) : nullptr;
      // The target's frame is tested, not its Hidden flag, so a visible link to a view hidden by
      // the listing still counts as shown.
      Shown = Shown || (!L->Hidden() && E && !E->ExecutiveFrame().empty() && IsClassRegistered(E->ExecutiveFrame()));
    }
  }
  return Shown;
}

}  // namespace

TvkcBuiltTree BuildApplicationTree(TComponent& Owner, const std::vector<TvkcTreeNode>& Roots) {
  TvkcBuiltTree Out;
  TBuilder B{Owner, Out, {}, {}, {}};
  for (const TvkcTreeNode& N : Roots) B.Build(N, nullptr, "");
  // Runs after the last root, so a link in one module may name an item of a later root of the same
  // listing.
  B.ResolveLinks();
  return Out;
}

namespace {

TgarApplicationItem* FindInTree(TgarApplicationItem* Item, const std::string& Module, const std::string& Name) {
  // An empty Module accepts an item of any owner. With a module given, an item without an owner
  // cannot match, though its children are still searched.
  if (AnsiSameText(Item->Name(), Name) && (Module.empty() || (Item->Owner() && AnsiSameText(Item->Owner()->Name(), Module))))
    return Item;
  for (int I = 0; I < Item->GetTreeChildCount(); ++I)
    if (TgarApplicationItem* Found = FindInTree(Item->GetTreeChild(I), Module, Name)) return Found;
  return nullptr;
}

}  // namespace

TgarApplicationItem* FindAttachedItem(TgarCustomApplicationFramework* Framework, const std::string& Dependency) {
  // Place calls this with the framework of a host that may not be attached, so null simply means
  // nothing was found.
  if (!Framework) return nullptr;
  const size_t Dot = Dependency.find('.');
  const std::string Module = Dot == std::string::npos ? std::string() : Dependency.substr(0, Dot);
  const std::string Name = Dot == std::string::npos ? Dependency : Dependency.substr(Dot + 1);
  for (int I = 0; I < Framework->GetTreeChildCount(); ++I)
    if (TgarApplicationItem* Found = FindInTree(Framework->GetTreeChild(I), Module, Name)) return Found;
  return nullptr;
}

namespace {

const TvkcTreeNode* FindNode(const std::vector<TvkcTreeNode>& Nodes, const std::string& Name, std::string& Path,
                             const std::string& Above) {
  for (const TvkcTreeNode& N : Nodes) {
    // The path is put together exactly as in Build, so unnamed items placed later get the same
    // derived ids as in a direct build.
    const std::string Here = Above + "/" + (N.Name.empty() ? N.Caption : N.Name);
    if (!N.Name.empty() && AnsiSameText(N.Name, Name)) {
      Path = Here;
      return &N;
    }
    if (const TvkcTreeNode* Found = FindNode(N.Children, Name, Path, Here)) return Found;
  }
  return nullptr;
}

}  // namespace

std::string ElsewhereHostName(const TvkcTreeNode& Node) {
  if (Node.Elsewhere.empty()) return {};
  // For an item asX, "modB" gives "modB.asX", while "modB.asY" is returned as written.
  return Node.Elsewhere.find('.') == std::string::npos ? Node.Elsewhere + "." + Node.Name : Node.Elsewhere;
}

std::vector<TgarApplicationItem*> PlaceListedItems(TgarApplicationItem& Host, const std::vector<TvkcTreeNode>& Roots,
                                                   const std::string& ListingOwner, const std::string& ListedName) {
  std::string Path;
  const TvkcTreeNode* Node = FindNode(Roots, ListedName, Path, "");
  // An unknown name or a host without an owner gives an empty result, not an exception.
  if (!Node || !Host.Owner()) return {};
  TvkcBuiltTree Out;
  TBuilder B{*Host.Owner(), Out, {}, ListingOwner, {}};
  B.Place(*Node, Host, Path);
  B.ResolveLinks();
  return Out.Items;
}

void HideUnopenableItems(const TvkcBuiltTree& Tree) {
  // Hidden is only ever set here, never cleared. Run it after the frame classes are registered and
  // other modules have attached their items, or entries that would open later stay hidden.
  for (TgarApplicationViewTree* M : Tree.Modules) ShowsSomething(M);
}
