/*
 * Gives the card frames their common parts: opened lookups, grid columns, labelled editors, pages,
 * nested frames and the release of controls. TvkcCardEditors puts editors down a grid layout in
 * the order of the calls; its typed makers create an editor, set its properties and pass it to
 * Place, which binds and labels it. Lookup editors and lookup columns both get their lists through
 * ShowNamesOf and OpenVkcLookup. A card built this way calls ReleaseCardControls before its data
 * goes away.
 */
#include "tourism/cards/vkcCardEditors.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <memory>

#include "controls/grid/garDBCtrls.h"
#include "controls/pulDialogs.h"
#include "controls/grid/garDBMLCtrls.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/grid/garSharedRepository.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "framework/edit/garClientEdFrame.h"
#include "framework/garDBClient.h"
#include "framework/garDataFrame.h"
#include "runtime/pulVariants.h"
#include "clientdata/pulDBClient.h"
#include "clientdata/pulDBUtils.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcTextUtils.h"

// Opens the lookup on first use and returns null when the name is unknown, which callers have to
// test. The lookup stays shared and is not owned by the caller.
TgarClientDataSource* OpenVkcLookup(const char* Name) {
  TvkcCommonData* Vkc = vkcCommonData();
  // The module registers its lookups by name; without it, a lookup registered so is used.
  TgarClientDataSource* L = Vkc ? Vkc->FindLookup(Name) : dynamic_cast<TgarClientDataSource*>(FindVkcLookup(Name));
  if (L && !L->Active()) L->Open();
  return L;
}

// Finds the first record other than Id whose fields equal all the given texts and returns its
// display name. An empty result means that there is none or that the lookup is missing. With an
// empty Texts list any other record would match.
std::string OtherRecordWith(const char* Lookup, const Variant& Id,
                            const std::vector<std::pair<const char*, std::string>>& Texts) {
  TgarClientDataSource* List = OpenVkcLookup(Lookup);
  if (!List) return {};
  TpulClientDataSet Clone;
  // The search walks a cloned cursor, so the shared lookup keeps its current record for the
  // controls that use it.
  Clone.CloneCursor(List, true);
  for (Clone.First(); !Clone.Eof(); Clone.Next()) {
    // Starts as false for the record being edited, so it never counts as its own duplicate. The
    // loop below can only turn the flag off, so one differing field is enough to rule a record
    // out.
    bool Same = !VarSameValues(Clone.FieldByName("Id")->Value(), Id);
    for (const auto& [Field, Text] : Texts) Same = Same && Clone.FieldByName(Field)->AsString() == Text;
    if (Same) return GetReferenceRecordDisplayName(Clone, Clone.FieldByName("Id")->Value(), VkcCurrentLanguage(), true);
  }
  return {};
}

namespace {

void ShowNamesOf(TgarLookupComboBoxProperties* P, const char* Lookup, const char* ListField) {
  // When the lookup is missing the list stays without a source, but the key and list fields are
  // still set.
  if (TgarClientDataSource* L = OpenVkcLookup(Lookup)) P->SetListSource(L->DataSource());
  P->SetKeyFieldNames("Id");
  P->SetListFieldNames(ListField);
}

}  // namespace

TgarGridColumn* AddLookupColumn(TgarDataGridLevel* Level, const char* Field, const char* Name, const char* Caption, int Width,
                                const char* Lookup, const char* ListField, bool Editing) {
  return AddLookupColumn(Level->View(), Field, Name, Caption, Width, Lookup, ListField, Editing);
}

TgarGridColumn* AddLookupColumn(TgarGridDBTableView* View, const char* Field, const char* Name, const char* Caption, int Width,
                                const char* Lookup, const char* ListField, bool Editing) {
  TgarGridColumn* C = View->AddColumn(Field, Name);
  C->Caption = Caption;
  C->Width = Width;
  C->Editing = Editing;
  // Without a lookup the column shows the field's own value; with one it shows ListField of the
  // record whose Id equals the value.
  if (Lookup) {
    auto* P = new TgarLookupComboBoxProperties(View);
    ShowNamesOf(P, Lookup, ListField);
    C->Properties = P;
  }
  return C;
}

TvkcCardEditors::TvkcCardEditors(QWidget* Page, QGridLayout* Layout, TDataSource* Source, int Column)
    : FPage(Page), FLayout(Layout), FSource(Source), FColumn(Column) {}

// Names, binds and places one editor and moves on to the next row. Without a Name the object name
// comes from the field: "Comment" gives "eComment", and its label is "lComment".
void TvkcCardEditors::Place(TgarCustomEdit* Editor, const char* Field, const char* Caption, const char* Name) {
  Editor->setObjectName(QString::fromUtf8(Name ? Name : (std::string("e") + Field).c_str()));
  // An editor without data binding is still placed; it just gets no source or field.
  if (auto* Bound = dynamic_cast<IgarDBEditor*>(Editor)) {
    Bound->GetDataBinding()->SetDataSource(FSource);
    Bound->GetDataBinding()->SetDataField(Field);
  }
  // With no caption the editor spans both the label's and the editor's column, and LabelOf will
  // not find a label for it.
  if (!Caption) {
    FLayout->addWidget(Editor, FRow++, FColumn, 1, 2);
    return;
  }
  auto* Label = new QLabel(QString::fromUtf8(Caption), FPage);
  Label->setObjectName(QString::fromUtf8((std::string("l") + Field).c_str()));
  // Makes an "&" shortcut in the caption move the focus to the editor.
  Label->setBuddy(Editor);
  FLayout->addWidget(Label, FRow, FColumn);
  // The row advances only here, after the label has used the same FRow, so both share one line.
  FLayout->addWidget(Editor, FRow++, FColumn + 1);
  FLabels.emplace_back(Editor, Label);
}

TgarDBTextEdit* TvkcCardEditors::Text(const char* Field, const char* Caption, int MaxLength, const char* Name) {
  auto* E = new TgarDBTextEdit(FPage);
  // A MaxLength of 0 or less sets no limit.
  if (MaxLength > 0)
    if (auto* P = dynamic_cast<TgarTextEditProperties*>(E->Properties())) P->SetMaxLength(MaxLength);
  Place(E, Field, Caption, Name);
  return E;
}

TgarDBMultiLanguageEdit* TvkcCardEditors::MLText(const char* Field, const char* Caption, const char* Name) {
  auto* E = new TgarDBMultiLanguageEdit(FPage);
  Place(E, Field, Caption, Name);
  return E;
}

TgarDBDateEdit* TvkcCardEditors::Date(const char* Field, const char* Caption, const char* Name) {
  auto* E = new TgarDBDateEdit(FPage);
  Place(E, Field, Caption, Name);
  return E;
}

TgarDBCheckBox* TvkcCardEditors::Check(const char* Field, const char* Caption, const char* Name) {
  auto* E = new TgarDBCheckBox(FPage);
  if (auto* P = dynamic_cast<TgarCheckBoxProperties*>(E->Properties())) P->SetCaption(Caption);
  // A check box carries its caption itself, so Place gets none and makes no separate label.
  Place(E, Field, nullptr, Name);
  return E;
}

TgarDBLookupComboBox* TvkcCardEditors::Lookup(const char* Field, const char* Caption, const char* LookupName,
                                               const char* ListField, const char* Name) {
  auto* E = new TgarDBLookupComboBox(FPage);
  // The list is set up before Place binds the field, so the editor knows how to turn the id into a
  // name when the value arrives.
  ShowNamesOf(E->GetProperties(), LookupName, ListField);
  Place(E, Field, Caption, Name);
  return E;
}

TgarDBImageComboBox* TvkcCardEditors::Choice(const char* Field, const char* Caption,
                                              const std::vector<std::pair<Variant, std::string>>& Items, const char* Name) {
  auto* E = new TgarDBImageComboBox(FPage);
  // Each item pairs the value stored in the field with the text shown for it.
  if (auto* P = dynamic_cast<TgarImageComboBoxProperties*>(E->Properties()))
    for (const auto& [Value, Text] : Items) P->Items().push_back({Value, Text});
  Place(E, Field, Caption, Name);
  return E;
}

void TvkcCardEditors::Whole(QWidget* Widget) { FLayout->addWidget(Widget, FRow++, FColumn, 1, 2); }

// Returns null for an editor placed without a caption, such as a check box, and for one made by
// another TvkcCardEditors.
QLabel* TvkcCardEditors::LabelOf(const QWidget* Editor) const {
  for (const auto& [E, L] : FLabels)
    if (E == Editor) return L;
  return nullptr;
}

void SetUpCardDataSet(TgarClientEditFrame* Frame, const char* Provider, const char* Caption) {
  TgarFrameClientDataset* D = Frame->DataSet();
  // The hook may be unset, in which case the data set gets no broker here. When set, it is called
  // to obtain one.
  if (DesktopConnectionBrokerHook()) D->SetConnectionBroker(DesktopConnectionBrokerHook()());
  D->SetProviderName(Provider);
  D->SetAutoAssignKeyValue(false);
  D->Params().CreateParam(ftInteger, "Id", ptInput);
  Frame->DataFrame()->SetCaption(Caption);
}

QGridLayout* AddCardPage(QTabWidget* Pages, const char* Name, const char* Caption) {
  auto* Page = new QWidget(Pages);
  Page->setObjectName(QString::fromUtf8(Name));
  auto* L = new QGridLayout(Page);
  L->setContentsMargins(10, 10, 10, 10);
  L->setHorizontalSpacing(10);
  L->setVerticalSpacing(6);
  // Column 1, where the editors stand when the layout starts at column 0, takes the extra width;
  // the labels keep their own.
  L->setColumnStretch(1, 1);
  Pages->addTab(Page, QString::fromUtf8(Caption));
  return L;
}

bool EditedByUser(TgarCustomEdit* Editor) {
  auto* Bound = dynamic_cast<IgarDBEditor*>(Editor);
  TField* F = Bound ? Bound->GetDataBinding()->Field() : nullptr;
  // Null and an empty text count as equal, so a null field with an empty editor is not edited,
  // while a null field with "x" is. An editor without a bound field gives false.
  return F && !VarSameValues(F->Value(), Editor->EditValue()) && !(F->IsNull() && VarIsEmptyValue(Editor->EditValue()));
}

// Has to run while the data frames and sources still exist. Grids let go of their frames first,
// then every bound editor below the card, at any depth, is cut from its source.
void ReleaseCardControls(QWidget* Card) {
  TgarDataGridLevel::ReleaseDataFrames(Card);
  for (TgarCustomEdit* E : Card->findChildren<TgarCustomEdit*>())
    if (auto* Bound = dynamic_cast<IgarDBEditor*>(E)) Bound->GetDataBinding()->SetDataSource(nullptr);
}

void FitButtonText(QPushButton* Button) {
  // A text 80 pixels wide gives a minimum of 112. It is measured once, so a later change of text
  // or font needs another call.
  Button->setMinimumWidth(Button->fontMetrics().horizontalAdvance(Button->text()) + 32);
}

void OnButtonPress(QPushButton* Button, std::function<void()> Command) {
  // The button is also the context object, so the connection ends with it. Calling this twice for
  // one button makes both commands run at each click.
  QObject::connect(Button, &QPushButton::clicked, Button, [Command = std::move(Command)] {
    try {
      Command();
    } catch (...) {
      // The exception is shown here because it must not travel out of a slot into Qt's event loop.
      ShowExceptionMessage(std::current_exception());
    }
  });
}

void AddCardPacketField(TDataSet& DataSet, const char* Name) {
  std::unique_ptr<TField> F = CreateFieldOfType(ftBlob, 0);
  F->SetFieldName(Name);
  // The field is calculated inside the client data set, so its value is kept with the record
  // there. The data set takes ownership of the field on the next line.
  F->SetFieldKind(fkInternalCalc);
  DataSet.AddField(std::move(F));
}

TgarChildClientDataFrame* AddCardNestedFrame(TpulCustomDataFrame& Master, TDataSet* MasterSet, const char* Name,
                                             const char* FieldName) {
  auto Child = std::make_unique<TgarChildClientDataFrame>();
  Child->SetName(Name);
  Child->SetDataSetFieldName(FieldName);
  // The master frame owns the child from here on, and the returned pointer is only borrowed. The
  // cast is sound because the frame is the one just created.
  auto* Frame = static_cast<TgarChildClientDataFrame*>(Master.AddDetailFrame(std::move(Child)));
  Frame->FrameDataSet()->SetName(FieldName);
  // The cast is unchecked: MasterSet must really be a TpulCustomClientDataSet, though the
  // parameter accepts any TDataSet.
  Frame->FrameDataSet()->SetDataSetDataSet(static_cast<TpulCustomClientDataSet*>(MasterSet));
  Frame->FrameDataSet()->SetDataSetFieldName(FieldName);
  return Frame;
}

void AssignSharedItemProperties(TgarEditProperties& Properties, const char* Item) {
  // An unknown item name leaves the properties as they were, without an error.
  if (TgarEditRepositoryItem* I = FindSharedRepositoryItem(Item)) Properties.Assign(*I->Properties());
}
