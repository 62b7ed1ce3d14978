// The pieces the reference cards are built of: the common lookups they show names from, grid
// columns over them, and rows of captioned editors bound to a card's data source.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Variant.h"

class QGridLayout;
class QObject;
class QLabel;
class QWidget;
class TDataSet;
class TDataSource;
class TgarChildClientDataFrame;
class TgarEditProperties;
class TpulCustomDataFrame;
class TgarClientDataSource;
class TgarCustomEdit;
class TgarDBCheckBox;
class TgarDBDateEdit;
class TgarDBImageComboBox;
class TgarDBLookupComboBox;
class TgarDBMultiLanguageEdit;
class TgarDBTextEdit;
class TgarDataGridLevel;
class TgarGridColumn;

// The common lookup of that name, opened; nullptr without the tourism module.
TgarClientDataSource* OpenVkcLookup(const char* Name);


// Another record (not Id) of the common lookup whose fields hold these texts: its display name, ""
// when there is none.
std::string OtherRecordWith(const char* Lookup, const Variant& Id,
                            const std::vector<std::pair<const char*, std::string>>& Texts);

// A column of a field; a key column shows the record's name in the common lookup (ListField of
// the record whose Id it holds). Editable columns are so only when Editing.
TgarGridColumn* AddLookupColumn(TgarDataGridLevel* Level, const char* Field, const char* Name, const char* Caption, int Width,
                                const char* Lookup = nullptr, const char* ListField = "Name", bool Editing = false);
TgarGridColumn* AddLookupColumn(class TgarGridDBTableView* View, const char* Field, const char* Name, const char* Caption,
                                int Width, const char* Lookup = nullptr, const char* ListField = "Name", bool Editing = false);

// A field of a card's dataset that each row keeps in memory only: a value its popups edit as one packet.
void AddCardPacketField(TDataSet& DataSet, const char* Name);
// The card's nested dataset field FieldName as a child data frame of Master (its dataset named so).
TgarChildClientDataFrame* AddCardNestedFrame(TpulCustomDataFrame& Master, TDataSet* MasterSet, const char* Name,
                                             const char* FieldName);
// The shared repository item's settings copied into Properties (nothing without the item).
void AssignSharedItemProperties(TgarEditProperties& Properties, const char* Item);
// A column's own properties made from a repository item: a copy, so that the column's settings stay its own.
template <class TProperties>
TProperties* ColumnProperties(QObject* Owner, const char* Item) {
  auto* P = new TProperties(Owner);
  AssignSharedItemProperties(*P, Item);
  return P;
}

// Rows of a label and an editor on a page, every editor bound to a field of one data source. An
// editor is named "e" and its field unless a name is given; its label "l" and the same.
class TvkcCardEditors {
public:
  TvkcCardEditors(QWidget* Page, QGridLayout* Layout, TDataSource* Source, int Column = 0);
  TgarDBTextEdit* Text(const char* Field, const char* Caption, int MaxLength = 0, const char* Name = nullptr);
  TgarDBMultiLanguageEdit* MLText(const char* Field, const char* Caption, const char* Name = nullptr);
  TgarDBDateEdit* Date(const char* Field, const char* Caption, const char* Name = nullptr);
  // A check box carries its caption itself.
  TgarDBCheckBox* Check(const char* Field, const char* Caption, const char* Name = nullptr);
  TgarDBLookupComboBox* Lookup(const char* Field, const char* Caption, const char* LookupName, const char* ListField = "Name",
                               const char* Name = nullptr);
  TgarDBImageComboBox* Choice(const char* Field, const char* Caption, const std::vector<std::pair<Variant, std::string>>& Items,
                              const char* Name = nullptr);
  // A widget of its own row across the label's and the editor's columns.
  void Whole(QWidget* Widget);
  // The label of the editor's row (nullptr for a check box).
  QLabel* LabelOf(const QWidget* Editor) const;
  int Row() const { return FRow; }

private:
  void Place(TgarCustomEdit* Editor, const char* Field, const char* Caption, const char* Name);
  QWidget* FPage;
  QGridLayout* FLayout;
  TDataSource* FSource;
  int FColumn;
  int FRow = 0;
  std::vector<std::pair<const QWidget*, QLabel*>> FLabels;
};

class TgarClientEditFrame;
class QTabWidget;

// The button takes the width its caption needs.
void FitButtonText(class QPushButton* Button);
// A press of the button runs Command; its error is shown, the card stays as it was.
void OnButtonPress(class QPushButton* Button, std::function<void()> Command);

// Before a card's data frame goes: its grids let go of the data frames and its editors of the data
// sources.
void ReleaseCardControls(QWidget* Card);

// Whether the bound editor's value differs from its field's: the user changed it (a value the
// editor takes from the record changes nothing).
bool EditedByUser(TgarCustomEdit* Editor);

// A card reads and saves one record of the provider by its Id on the desktop's connection; its
// document caption names it.
void SetUpCardDataSet(TgarClientEditFrame* Frame, const char* Provider, const char* Caption);
// A page of the card's tab control with a grid layout for its editors.
QGridLayout* AddCardPage(QTabWidget* Pages, const char* Name, const char* Caption);
