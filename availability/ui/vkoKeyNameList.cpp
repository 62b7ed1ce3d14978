/*
 * Keeps id and name pairs in an in-memory data set and offers them to lookup editors through one
 * data source. Fill replaces the whole content, Bind points an editor at the list and at the field
 * it edits, and the other methods answer questions about the keys. Holds and Single move the
 * list's cursor, while Keys walks a cloned one.
 */
#include "availability/ui/vkoKeyNameList.h"

#include "clientdata/DB.h"
#include "clientdata/pulDBClient.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/grid/garSharedRepository.h"
#include "runtime/pulVariants.h"

namespace {
constexpr char KeyField[] = "Id";
constexpr char NameField[] = "Name";
}  // namespace

TvkoKeyNameList::TvkoKeyNameList() : FList(std::make_unique<TpulClientDataSet>()), FSource(std::make_unique<TDataSource>()) {
  FList->FieldDefs().Add(KeyField, ftInteger);
  FList->FieldDefs().Add(NameField, ftString, 200);
  FList->CreateDataSet();
  // A list in memory: an editor that looks for a key it lacks refreshes it, which pending changes refuse.
  FList->SetLogChanges(false);
  FSource->SetDataSet(FList.get());
}

// The source lets go of the list while both still exist.
TvkoKeyNameList::~TvkoKeyNameList() { FSource->SetDataSet(nullptr); }

void TvkoKeyNameList::Fill(const std::vector<std::pair<int32_t, std::string>>& Items) {
  FList->EmptyDataSet();
  for (const auto& [Id, Name] : Items) {
    FList->Append();
    FList->FieldByName(KeyField)->SetAsInteger(Id);
    FList->FieldByName(NameField)->SetAsString(Name);
    FList->Post();
  }
  FList->First();
}

// An empty id is not held, whatever the list contains.
bool TvkoKeyNameList::Holds(const Variant& Id) const { return !VarIsEmptyValue(Id) && FList->Locate(KeyField, Id, 0); }

void TvkoKeyNameList::Bind(TgarDBLookupComboBox* Editor, TDataSource* Params, const char* Field, const char* Item) {
  if (TgarEditRepositoryItem* Shared = Item ? FindSharedRepositoryItem(Item) : nullptr) {
    Editor->GetProperties()->Assign(*Shared->Properties());
    // One column of this list's names: no header to name it.
    Editor->GetProperties()->ListOptions().ShowHeader = false;
  }
  // Set after the shared item's settings are assigned, so that this list and its two fields are
  // the ones the editor ends up with.
  Editor->GetProperties()->SetListSource(FSource.get());
  Editor->GetProperties()->SetKeyFieldNames(KeyField);
  Editor->GetProperties()->SetListFieldNames(NameField);
  Editor->DataBinding()->SetDataSource(Params);
  Editor->DataBinding()->SetDataField(Field);
}

int32_t TvkoKeyNameList::Count() const { return FList->RecordCount(); }

std::vector<int32_t> TvkoKeyNameList::Keys() const {
  std::vector<int32_t> List;
  TpulClientDataSet Walk;
  // The clone reads the same records with a cursor of its own, so the place in FList stays.
  Walk.CloneCursor(FList.get(), true);
  for (Walk.First(); !Walk.Eof(); Walk.Next()) List.push_back(Walk.FieldByName(KeyField)->AsInteger());
  return List;
}

Variant TvkoKeyNameList::Single() const {
  if (FList->RecordCount() != 1) return Variant::Null();
  FList->First();
  return FList->FieldByName(KeyField)->Value();
}
