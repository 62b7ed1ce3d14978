/*
 * Writes a grid view's arrangement as XML text, reads it back, and keeps such texts in a user
 * profile. SaveGridViewLayout and RestoreGridViewLayout are the two halves: one Column element per
 * column, in shown order, so the position is carried by the order of the elements.
 * TgarProfileChildGridViewHelper decides where the text goes, under a key built from the profile
 * name, the view's name and the frames around it. Its loading, saving and default methods pass the
 * call on to the pattern view's helper, so FProfileName and FDefault are kept there. The default
 * layout has to be captured before a stored one is applied.
 */
#include "controls/grid/garGridLayout.h"

#include <QHeaderView>

#include <algorithm>
#include <sstream>

#include "controls/grid/garGridDBTableView.h"
#include "runtime/pulExceptions.h"
#include "controls/pulForms.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulXmlUtils.h"
#include "runtime/pulXmlValues.h"

namespace {

// A value is written as its length in bytes, a colon and the bytes. The values "a:b" and "" give
// 3:a:b0: and an empty list gives an empty text.
std::string JoinFilter(const std::vector<std::string>& Values) {
  // Each value as Base64-free text: lengths keep any character safe.
  std::string R;
  for (const std::string& V : Values) R += std::to_string(V.size()) + ":" + V;
  return R;
}

[[noreturn]] void BadLayout() { throw EpulError("Неверный формат раскладки грида"); }

// A whole decimal number within [Min, Max]; anything else is a bad layout.
int ReadInt(const std::string& Text, int Min, int Max) {
  // Eleven characters hold the longest int, -2147483648, and keep V far from overflowing a long
  // long.
  if (Text.empty() || Text.size() > 11) BadLayout();
  size_t I = Text[0] == '-' ? 1 : 0;
  if (I == Text.size()) BadLayout();
  long long V = 0;
  for (; I < Text.size(); ++I) {
    if (Text[I] < '0' || Text[I] > '9') BadLayout();
    V = V * 10 + (Text[I] - '0');
  }
  if (Text[0] == '-') V = -V;
  if (V < Min || V > Max) BadLayout();
  return int(V);
}

std::vector<std::string> SplitFilter(const std::string& Text) {
  std::vector<std::string> L;
  size_t P = 0;
  // Undoes JoinFilter. For 3:a:b0: the first colon is at 1, so three bytes from 2 give a:b and P
  // becomes 5; the next colon is at 6 with length 0, which gives an empty value and ends the loop
  // at 7.
  while (P < Text.size()) {
    const size_t Colon = Text.find(':', P);
    if (Colon == std::string::npos || Colon == P || Colon - P > 10) BadLayout();
    const size_t N = size_t(ReadInt(Text.substr(P, Colon - P), 0, 1 << 30));
    // The length is checked against what is left, so that no sum can wrap.
    if (N > Text.size() - Colon - 1) BadLayout();
    L.push_back(Text.substr(Colon + 1, N));
    P = Colon + 1 + N;
  }
  return L;
}

// Limits of what a layout may ask for.
constexpr int MaxColumns = 1000;
constexpr int MaxWidth = 100000;

// One column as the layout names it, read whole before anything is changed.
struct TColumnLayout {
  int ID = -1;
  std::string Name, Field, Aggregate;
  int Width = 100;
  bool Visible = true;
  TgarSortOrder Sort = soNone;
  int SortIndex = -1, Group = -1;
  TgarSummaryKind Footer = skNone;
  std::vector<std::string> Filter;
};

}  // namespace

std::string SaveGridViewLayout(TgarGridDBTableView* View) {
  TpulXMLDocument Doc = CreateXMLDocument("Layout", "UTF-8");
  TpulXMLNode Root = Doc.DocumentElement();
  TgarGridDBDataController* C = View->DataController();
  Root.SetAttribute("FixedColumns", std::to_string(View->FixedColumns()));
  for (int V = 0; V < C->ColumnCount(); ++V) {
    TgarGridColumn* Col = View->ColumnAtVisibleIndex(V);
    if (!Col) continue;
    TpulXMLNode N = Doc.CreateElement("Column");
    N.SetAttribute("ID", std::to_string(Col->ID));
    N.SetAttribute("Name", Col->Name);
    N.SetAttribute("Field", Col->FieldName);
    N.SetAttribute("Width", std::to_string(Col->Width));
    N.SetAttribute("Visible", Col->Visible ? "true" : "false");
    // Enumerators are stored by number, here and for Footer, so renumbering them would change the
    // meaning of layouts already saved.
    N.SetAttribute("Sort", std::to_string(int(Col->SortOrder)));
    N.SetAttribute("SortIndex", std::to_string(Col->SortIndex));
    N.SetAttribute("Group", std::to_string(Col->GroupIndex));
    N.SetAttribute("Footer", std::to_string(int(Col->FooterKind)));
    if (!Col->FooterAggregateName.empty()) N.SetAttribute("Aggregate", Col->FooterAggregateName);
    if (Col->Filtered()) N.SetAttribute("Filter", JoinFilter(Col->FilterValues));
    Root.AppendChild(N);
  }
  return GetXMLDocumentText(Doc);
}

void RestoreGridViewLayout(TgarGridDBTableView* View, const std::string& Layout) {
  if (Layout.empty()) throw EpulError("Раскладка грида пуста");
  TpulXMLDocument Doc;
  try {
    Doc = LoadXMLDocumentFromText(Layout, false);
  } catch (const EAbort&) {
    throw;
  } catch (...) {
    BadLayout();
  }
  TpulXMLNode Root = Doc.DocumentElement();
  if (!Root || Root.NodeName() != "Layout") BadLayout();
  // Everything is read and checked first: a bad layout leaves the view as it was.
  std::vector<TColumnLayout> Columns;
  for (const TpulXMLNode& N : Root.ChildElements()) {
    if (N.NodeName() != "Column") continue;
    if (Columns.size() >= size_t(MaxColumns)) BadLayout();
    TColumnLayout L;
    // An ID of -1 means none and may repeat, while IDs from 0 up have to be unique, as checked
    // below.
    L.ID = ReadInt(N.GetAttribute("ID"), -1, 1 << 30);
    L.Name = N.GetAttribute("Name");
    L.Field = N.GetAttribute("Field");
    L.Width = ReadInt(N.GetAttribute("Width"), 0, MaxWidth);
    // Anything but "false" counts as visible, an empty text included.
    L.Visible = N.GetAttribute("Visible") != "false";
    // The range check relies on soNone being the lowest and soDescending the highest enumerator.
    L.Sort = TgarSortOrder(ReadInt(N.GetAttribute("Sort"), soNone, soDescending));
    L.SortIndex = ReadInt(N.GetAttribute("SortIndex"), -1, MaxColumns);
    L.Group = ReadInt(N.GetAttribute("Group"), -1, MaxColumns);
    L.Footer = TgarSummaryKind(ReadInt(N.GetAttribute("Footer"), skNone, skAverage));
    L.Aggregate = N.GetAttribute("Aggregate");
    L.Filter = SplitFilter(N.GetAttribute("Filter"));
    // A column named twice would take two places.
    for (const TColumnLayout& Other : Columns)
      if (Other.ID == L.ID && L.ID >= 0) BadLayout();
    Columns.push_back(std::move(L));
  }
  const int Fixed = Root.HasAttribute("FixedColumns") ? ReadInt(Root.GetAttribute("FixedColumns"), 0, MaxColumns) : -1;

  TgarGridDBDataController* C = View->DataController();
  std::vector<std::pair<TgarGridColumn*, int>> Order;
  int Place = 0;
  for (const TColumnLayout& L : Columns) {
    // Columns are matched by ID alone. One that is not found is added with the ID, name and field
    // of the layout; a found one keeps its own name and field.
    TgarGridColumn* Col = L.ID >= 0 ? C->ColumnByID(L.ID) : nullptr;
    if (!Col) Col = C->AddColumn(L.Field, L.Name, L.ID);
    Col->Width = L.Width;
    Col->Visible = L.Visible;
    Col->SortOrder = L.Sort;
    Col->SortIndex = L.SortIndex;
    Col->GroupIndex = L.Group;
    Col->FooterKind = L.Footer;
    Col->FooterAggregateName = L.Aggregate;
    Col->FilterValues = L.Filter;
    Order.emplace_back(Col, Place++);
  }
  if (Fixed >= 0) View->SetFixedColumns(std::min(Fixed, C->ColumnCount()));
  // The named columns take the first places in their order; the others follow as they were.
  QHeaderView* H = View->header();
  // Places are filled from the left, so a move never disturbs those already settled. With A B C D
  // shown and a layout naming C and A, C moves from 2 to 0, A is then already at 1, and the result
  // is C A B D.
  for (const auto& [Col, At] : Order) {
    const int From = H->visualIndex(C->IndexOfColumn(Col));
    if (From != At && From >= 0) H->moveSection(From, At);
  }
  C->ColumnsChanged();
  View->SyncHeader();
}

// ---- the profile child ---------------------------------------------------------------------------------

TgarProfileChildGridViewHelper* TgarProfileChildGridViewHelper::Pattern() const {
  // A pattern view answers with its own helper, which ends the forwarding in the methods below.
  TgarGridDBTableView* P = FView->PatternView();
  return P == FView ? const_cast<TgarProfileChildGridViewHelper*>(this) : P->ProfileHelper();
}

bool TgarProfileChildGridViewHelper::Prevented() const { return FView->PatternView()->OptionsView.PreventSaveToProfile; }

IgarProfileParent* TgarProfileChildGridViewHelper::ProfileParent() const {
  for (QWidget* W = FView->PatternView(); W; W = W->parentWidget())
    if (auto* P = dynamic_cast<IgarProfileParent*>(W)) return P;
  return nullptr;
}

std::string TgarProfileChildGridViewHelper::ProfileKey() const {
  TgarGridDBTableView* V = FView->PatternView();
  IgarProfileParent* Parent = ProfileParent();
  if (!Parent) return {};
  // The profile name and the view's name are joined without a separator. With profile name P, view
  // gvMain and frame frInner inside frOuter, the key is frOuter.frInner.PgvMain, as each step
  // upward puts its frame in front. Unnamed frames are skipped.
  std::string Key = Pattern()->FProfileName + V->objectName().toStdString();
  // From the grid's parent up to (not including) the profile parent: named frames in front.
  QWidget* Grid = V;
  while (Grid->parentWidget() && !dynamic_cast<TpulFrame*>(Grid->parentWidget()) &&
         !dynamic_cast<IgarProfileParent*>(Grid->parentWidget()))
    Grid = Grid->parentWidget();
  for (QWidget* W = Grid->parentWidget(); W && dynamic_cast<IgarProfileParent*>(W) != Parent; W = W->parentWidget())
    if (dynamic_cast<TpulFrame*>(W) && !W->objectName().isEmpty()) Key = W->objectName().toStdString() + "." + Key;
  return Key;
}

bool TgarProfileChildGridViewHelper::CanSaveToProfile() {
  if (FView->PatternView()->objectName().isEmpty() || Prevented()) return false;
  IgarProfileParent* P = ProfileParent();
  return P && P->UsesProfile();
}

void TgarProfileChildGridViewHelper::SaveToProfile(const TpulXMLNode& Node, bool Flag) {
  if (Pattern() != this) return Pattern()->SaveToProfile(Node, Flag);
  if (Flag || Prevented() || !Node) return;
  const std::string Key = ProfileKey();
  if (Key.empty()) return;
  if (FDefault.empty()) SaveDefault();
  std::istringstream S(SaveGridViewLayout(FView));
  // The old entry goes first so that the new stream replaces it.
  SetXMLChildPresent(Node, Key, "", false, false);
  WriteXMLStream(Node, Key, "", 0, S);
}

void TgarProfileChildGridViewHelper::LoadFromProfile(const TpulXMLNode& Node) {
  if (Pattern() != this) return Pattern()->LoadFromProfile(Node);
  if (Prevented() || !Node) return;
  const std::string Key = ProfileKey();
  if (Key.empty()) return;
  // The arrangement before the first load is kept as the default; after the restore below it would
  // be gone.
  if (FDefault.empty()) SaveDefault();
  std::ostringstream S;
  ReadXMLStream(Node, Key, "", false, S);
  RestoreGridViewLayout(FView, S.str());
}

void TgarProfileChildGridViewHelper::SaveDefault() {
  if (Pattern() != this) return Pattern()->SaveDefault();
  if (Prevented() || FView->objectName().isEmpty()) return;
  FDefault = SaveGridViewLayout(FView);
}

bool TgarProfileChildGridViewHelper::HasDefault() {
  if (Pattern() != this) return Pattern()->HasDefault();
  return !Prevented() && !FDefault.empty();
}

void TgarProfileChildGridViewHelper::RestoreDefault() {
  if (Pattern() != this) return Pattern()->RestoreDefault();
  if (Prevented() || FView->objectName().isEmpty() || FDefault.empty()) return;
  RestoreGridViewLayout(FView, FDefault);
  // With the default back in place, the stored layout is dropped from the profile, or the next
  // load would bring it back.
  IgarProfileParent* P = ProfileParent();
  if (!P || !P->UsesProfile()) return;
  TpulXMLNode Node = P->GetProfileNode(false);
  if (Node) SetXMLChildPresent(Node, ProfileKey(), "", false, false);
}

void TgarProfileChildGridViewHelper::SetProfileName(const std::string& Name) {
  if (Pattern() != this) return Pattern()->SetProfileName(Name);
  if (Prevented() || FView->objectName().isEmpty() || Name.empty() || AnsiSameText(Name, FProfileName)) return;
  // The present arrangement becomes the default before the layout of the new name can replace it.
  SaveDefault();
  IgarProfileParent* P = ProfileParent();
  if (!P || !P->UsesProfile()) return;
  TpulXMLNode Node = P->GetProfileNode(false);
  if (!Node) return;
  // Set before ProfileKey is called, since the key contains it; with no profile node the old name
  // stays.
  FProfileName = Name;
  std::ostringstream S;
  ReadXMLStream(Node, ProfileKey(), "", false, S);
  if (!S.str().empty()) RestoreGridViewLayout(FView, S.str());
}
