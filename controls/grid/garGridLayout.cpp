#include "garGridLayout.h"

#include <QHeaderView>

#include <sstream>

#include "garGridDBTableView.h"
#include "pulExceptions.h"
#include "pulForms.h"
#include "pulStrUtils.h"
#include "pulXmlUtils.h"
#include "pulXmlValues.h"

namespace {

std::string JoinFilter(const std::vector<std::string>& Values) {
  // Each value as Base64-free text: lengths keep any character safe.
  std::string R;
  for (const std::string& V : Values) R += std::to_string(V.size()) + ":" + V;
  return R;
}

std::vector<std::string> SplitFilter(const std::string& Text) {
  std::vector<std::string> L;
  size_t P = 0;
  while (P < Text.size()) {
    const size_t Colon = Text.find(':', P);
    if (Colon == std::string::npos) throw EpulError("Неверный формат раскладки грида");
    const size_t N = std::stoul(Text.substr(P, Colon - P));
    if (Colon + 1 + N > Text.size()) throw EpulError("Неверный формат раскладки грида");
    L.push_back(Text.substr(Colon + 1, N));
    P = Colon + 1 + N;
  }
  return L;
}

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
  TpulXMLDocument Doc = LoadXMLDocumentFromText(Layout, false);
  TpulXMLNode Root = Doc.DocumentElement();
  if (!Root || Root.NodeName() != "Layout") throw EpulError("Неверный формат раскладки грида");
  TgarGridDBDataController* C = View->DataController();
  std::vector<std::pair<TgarGridColumn*, int>> Order;
  int Place = 0;
  for (const TpulXMLNode& N : Root.ChildElements()) {
    if (N.NodeName() != "Column") continue;
    const int ID = std::stoi(N.GetAttribute("ID"));
    TgarGridColumn* Col = C->ColumnByID(ID);
    if (!Col) Col = C->AddColumn(N.GetAttribute("Field"), N.GetAttribute("Name"), ID);
    Col->Width = std::stoi(N.GetAttribute("Width"));
    Col->Visible = N.GetAttribute("Visible") != "false";
    Col->SortOrder = TgarSortOrder(std::stoi(N.GetAttribute("Sort")));
    Col->SortIndex = std::stoi(N.GetAttribute("SortIndex"));
    Col->GroupIndex = std::stoi(N.GetAttribute("Group"));
    Col->FooterKind = TgarSummaryKind(std::stoi(N.GetAttribute("Footer")));
    Col->FooterAggregateName = N.GetAttribute("Aggregate");
    Col->FilterValues = SplitFilter(N.GetAttribute("Filter"));
    Order.emplace_back(Col, Place++);
  }
  if (Root.HasAttribute("FixedColumns")) View->SetFixedColumns(std::stoi(Root.GetAttribute("FixedColumns")));
  // The named columns take the first places in their order; the others follow as they were.
  QHeaderView* H = View->header();
  for (const auto& [Col, At] : Order) {
    const int From = H->visualIndex(C->IndexOfColumn(Col));
    if (From != At && From >= 0) H->moveSection(From, At);
  }
  C->ColumnsChanged();
  View->SyncHeader();
}

// ---- the profile child ---------------------------------------------------------------------------------

TgarProfileChildGridViewHelper* TgarProfileChildGridViewHelper::Pattern() const {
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
  SetXMLChildPresent(Node, Key, "", false, false);
  WriteXMLStream(Node, Key, "", 0, S);
}

void TgarProfileChildGridViewHelper::LoadFromProfile(const TpulXMLNode& Node) {
  if (Pattern() != this) return Pattern()->LoadFromProfile(Node);
  if (Prevented() || !Node) return;
  const std::string Key = ProfileKey();
  if (Key.empty()) return;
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
  IgarProfileParent* P = ProfileParent();
  if (!P || !P->UsesProfile()) return;
  TpulXMLNode Node = P->GetProfileNode(false);
  if (Node) SetXMLChildPresent(Node, ProfileKey(), "", false, false);
}

void TgarProfileChildGridViewHelper::SetProfileName(const std::string& Name) {
  if (Pattern() != this) return Pattern()->SetProfileName(Name);
  if (Prevented() || FView->objectName().isEmpty() || Name.empty() || AnsiSameText(Name, FProfileName)) return;
  SaveDefault();
  IgarProfileParent* P = ProfileParent();
  if (!P || !P->UsesProfile()) return;
  TpulXMLNode Node = P->GetProfileNode(false);
  if (!Node) return;
  FProfileName = Name;
  std::ostringstream S;
  ReadXMLStream(Node, ProfileKey(), "", false, S);
  if (!S.str().empty()) RestoreGridViewLayout(FView, S.str());
}
