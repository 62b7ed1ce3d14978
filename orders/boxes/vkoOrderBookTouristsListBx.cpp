/*
 * Shows the tourist rows of a host's data frame in a grid and keeps their number equal to the one
 * in a spin box. A change in the spin box runs through CountChanged to MatchTouristRowsToCount,
 * which adds or deletes rows; the real row count goes back through ShowCount with signals blocked,
 * so that one does not set off the other. The row routines are static and work on the dataset and
 * frame they are given, moving its cursor and posting rows, while the name searches walk a cloned
 * cursor instead. SetDataFrame must come first: without a frame, a new count changes no rows.
 * Owner, when set, is asked before a row goes.
 */
#include "orders/boxes/vkoOrderBookTouristsListBx.h"
#include "orders/model/vkoOrderBookChecks.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <climits>

#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLookupComboBox.h"
#include "runtime/pulCodePage.h"
#include "clientdata/pulDB.h"
#include "clientdata/pulDataFrame.h"
#include "controls/pulDialogs.h"
#include "framework/garDBClient.h"
#include "runtime/pulVariants.h"
#include "tourism/cards/vkcCardEditors.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/ui/vkcLookupItems.h"
#include "orders/model/vkoOrderBookIntf.h"
#include "orders/model/vkoFieldShortcuts.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

// A value that GetMLText throws on is given as its plain string, so one odd row does not break the
// grid's display or a search through the names.
std::string NameText(TpulLanguageId Language, const Variant& V) {
  if (VarIsEmptyValue(V)) return {};
  try {
    return WideToUtf8(GetMLText(V, Language));
  } catch (const std::exception&) {
    return VarToStr(V);
  }
}

// A name field holds a multi-language value when it is a blob, else the text itself (the book's
// tourists travel with plain names).
bool IsMLField(const TField* F) {
  const TFieldType T = F->DataType();
  return T == ftBlob || T == ftBytes || T == ftVarBytes;
}

std::string FieldText(TpulLanguageId Language, const TField* F, const Variant& V) {
  if (VarIsEmptyValue(V)) return {};
  return IsMLField(F) ? NameText(Language, V) : VarToStr(V);
}

void SetFieldText(TpulLanguageId Language, TField* F, const std::string& Text) {
  if (!IsMLField(F)) {
    F->SetAsString(Text);
    return;
  }
  // The value is built from an empty variant, so the field ends up with the text of this one
  // language; texts it held in other languages are not carried over.
  Variant V;
  SetMLText(V, Language, Utf8ToWide(Text));
  F->SetValue(V);
}

void ShowCount(QSpinBox* Count, int32_t RecordCount) {
  // Count may be null for a caller without an editor. The blocker below keeps valueChanged from
  // reaching CountChanged, which would start adding or deleting rows in the middle of the caller's
  // own work.
  if (!Count || Count->value() == RecordCount) return;
  const QSignalBlocker Block(Count);
  Count->setValue(RecordCount);
}

// Hands the key presses of the objects it watches to OnKey first; true eats the key.
class TKeyGate : public QObject {
public:
  TKeyGate(QObject* Parent, std::function<bool(QKeyEvent*)> OnKey) : QObject(Parent), FOnKey(std::move(OnKey)) {}
  bool eventFilter(QObject*, QEvent* Event) override {
    // The type is tested before the cast, which is valid for key events only. A false result lets
    // the event go on to the watched object.
    return Event->type() == QEvent::KeyPress && FOnKey(static_cast<QKeyEvent*>(Event));
  }

private:
  std::function<bool(QKeyEvent*)> FOnKey;
};

// A key that would change an editor's text: a character, or a deletion.
bool ChangesText(const QKeyEvent* K) {
  if (K->key() == Qt::Key_Backspace || K->key() == Qt::Key_Delete) return true;
  // With Ctrl or Alt held only paste and cut count, so Ctrl+C still reaches the editor. Backspace
  // and Delete were taken above whatever the modifiers, so Ctrl+Backspace counts as a change too.
  if (K->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return K->matches(QKeySequence::Paste) || K->matches(QKeySequence::Cut);
  // Arrow keys carry no text, and Tab and Enter no printable one, so moving through the editor and
  // leaving it still work.
  return !K->text().isEmpty() && K->text()[0].isPrint();
}

struct TColumnDef {
  const char* Name;
  const char* Field;
  const char* Caption;
  bool Visible;
  int Width;
};
// The grid gets its columns in this order. Column() finds them by the first string, and its
// callers here pass over a null result, so a renamed entry would silently stop being shown and
// hidden.
const TColumnDef Columns[] = {
    {"dgvTouristIsCustomer", BookField::IsCustomer, "Покупатель", false, 80},
    {"dgvTouristDBColumnId", BookField::Id, "", false, 40},
    {"dgvTouristFullName_multilanguage", BookField::FullName_multilanguage, "ФИО", true, 180},
    {"dgvTouristCitizenshipId", "CitizenshipId", "Гражданство", false, 110},
    {"dgvTouristEVoucherCode", "EVoucherCode", "Код авторизации туриста", false, 165},
    {"dgvTouristDocumentType", "DocumentType", "Тип документа", false, 150},
    {"dgvTouristPassportData", BookField::PassportData, "Паспортные данные", true, 140},
    {"dgvTouristBirthDate", BookField::BirthDate, "Дата рождения", true, 110},
    {"dgvTouristIsAvoided", BookField::IsAvoided, "", false, 40},
    {"dgvTouristProfileData", "IsProfileData", "Профиль туриста", false, 125},
    {"dgvTouristPhone", BookField::Phone, "Телефон", true, 120},
    {"dgvTouristEMail", BookField::EMail, "Электронная почта", true, 130},
};

}  // namespace

TvkoOrderBookTouristsListBox::TvkoOrderBookTouristsListBox(QWidget* Parent) : QWidget(Parent) {
  setObjectName("vkoOrderBookTouristsListBox");
  auto* L = new QGridLayout(this);
  L->setContentsMargins(0, 0, 0, 0);
  garLabel1 = new QLabel("Список туристов:", this);
  garLabel1->setObjectName("garLabel1");
  lTouristcount = new QLabel("Количество туристов:", this);
  lTouristcount->setObjectName("lTouristcount");
  seTouristcount = new QSpinBox(this);
  seTouristcount->setObjectName("seTouristcount");
  // QSpinBox holds any value set to this range, and MatchTouristRowsToCount reads the number back
  // from the editor: SetTouristCount(1200) therefore asks for 999 rows.
  seTouristcount->setRange(0, 999);
  dgvTourist = new TgarGridDBTableView(this);
  dgvTourist->setObjectName("dgvTourist");
  dgvTourist->OptionsData.DeletingConfirmation = false;
  // The grid does not insert or delete rows by itself, since that would go past the naming in
  // InitNewTouristRow and the refusals in CheckTouristDelete.
  dgvTourist->OptionsData.Inserting = false;
  dgvTourist->OptionsData.Deleting = false;
  for (const TColumnDef& C : Columns) {
    TgarGridColumn* Col = dgvTourist->AddColumn(C.Field, C.Name);
    Col->Caption = C.Caption;
    Col->Visible = C.Visible;
    Col->Width = C.Width;
    // The name may be a multi-language blob, so its text goes through FieldText. Field and
    // language are looked up on each call, because SetDataFrame can put another dataset behind the
    // grid.
    if (std::string(C.Field) == BookField::FullName_multilanguage)
      Col->OnGetDisplayText = [this](const TgarGridDBDataController* Ctl, int R) {
        TField* F = Ctl->DataSet() ? Ctl->DataSet()->FindField(BookField::FullName_multilanguage) : nullptr;
        return F ? FieldText(Language(), F, Ctl->GetFieldValue(R, F)) : std::string();
      };
    if (std::string(C.Field) == BookField::IsCustomer)
      Col->OnGetHint = [](const TgarGridDBDataController* Ctl, int R) {
        TField* F = Ctl->DataSet() ? Ctl->DataSet()->FindField(BookField::IsCustomer) : nullptr;
        return F && vko_fields::IsTrue(Ctl->GetFieldValue(R, F)) ? std::string("Является покупателем") : std::string();
      };
  }
  L->addWidget(garLabel1, 0, 0);
  L->addWidget(lTouristcount, 0, 2);
  L->addWidget(seTouristcount, 0, 3);
  L->addWidget(dgvTourist, 1, 0, 1, 4);
  L->setColumnStretch(1, 1);
  L->setRowStretch(1, 1);
  FSource = new TDataSource;
  connect(seTouristcount, &QSpinBox::valueChanged, this, &TvkoOrderBookTouristsListBox::CountChanged);
}

TvkoOrderBookTouristsListBox::~TvkoOrderBookTouristsListBox() {
  // The grid is a child widget and outlives this body, being destroyed by the QWidget destructor,
  // so its controller has to let go of the source before the source is deleted.
  dgvTourist->DataController()->SetDataSource(nullptr);
  delete FSource;
}

TpulLanguageId TvkoOrderBookTouristsListBox::Language() const { return VkcCurrentLanguage(); }

TgarGridColumn* TvkoOrderBookTouristsListBox::Column(const std::string& Name) const {
  // The limit lies well above the twelve columns built in the constructor; normally the first
  // index without a column ends the search.
  for (int I = 0; I < 64; ++I) {
    TgarGridColumn* C = dgvTourist->ColumnAtVisibleIndex(I);
    if (!C) break;
    if (C->Name == Name) return C;
  }
  return nullptr;
}

void TvkoOrderBookTouristsListBox::SetEVoucherColumnsVisible(bool Visible) {
  TgarGridColumn* Citizenship = Column("dgvTouristCitizenshipId");
  TgarGridColumn* DocumentType = Column("dgvTouristDocumentType");
  // The register's columns show names: the country from the common lookup, the document's type
  // from its list.
  if (Visible && Citizenship && !Citizenship->Properties) {
    // Made the first time the columns are shown and kept when they are hidden again. If the lookup
    // does not open, the properties stay without a list source.
    auto* P = new TgarLookupComboBoxProperties(dgvTourist);
    if (TgarClientDataSource* Countries = OpenVkcLookup("cdsCountryLookup")) P->SetListSource(Countries->DataSource());
    P->SetKeyFieldNames("Id");
    P->SetListFieldNames("ShortName");
    Citizenship->Properties = P;
  }
  if (Visible && DocumentType && !DocumentType->Properties) {
    auto* P = new TgarImageComboBoxProperties(dgvTourist);
    for (const auto& [Value, Text] : VkcImageComboItems("erPersonalDocumentTypeImageComboBox")) P->Items().push_back({Value, Text});
    DocumentType->Properties = P;
    DocumentType->Alignment = Qt::AlignLeft | Qt::AlignVCenter;
  }
  for (TgarGridColumn* C : {Citizenship, Column("dgvTouristEVoucherCode"), DocumentType})
    if (C) dgvTourist->SetColumnVisible(C, Visible);
}

void TvkoOrderBookTouristsListBox::SetDataFrame(TpulCustomDataFrame* Frame) {
  FFrame = Frame;
  FSource->SetDataSet(Frame ? Frame->GetDataSet() : nullptr);
  dgvTourist->DataController()->SetDataSource(Frame ? FSource : nullptr);
  // Count and customer column follow the rows at once only when the dataset is open; a frame bound
  // before that leaves both as they were.
  if (Frame && Frame->GetDataSet()->Active())
    UpdateTouristCountEdit(seTouristcount, *Frame->GetDataSet(), Column("dgvTouristIsCustomer"), dgvTourist);
}

void TvkoOrderBookTouristsListBox::SetTouristCount(int32_t Count) {
  {
    // Blocked so that the rows are matched once, by the call below, which also runs when the
    // number is unchanged and does not pass through CountChanged's test for a row in edit.
    const QSignalBlocker Block(seTouristcount);
    seTouristcount->setValue(Count);
  }
  if (FFrame) MatchTouristRowsToCount(seTouristcount, Language(), *FFrame->GetDataSet(), FFrame, Owner);
}

void TvkoOrderBookTouristsListBox::CountChanged(int Value) {
  if (!FFrame) return;
  // While a row is in edit or insert, a step of one goes on to the matching and a larger one
  // returns: with 3 records, 4 and 2 go on, 5 and 1 do not.
  TDataSet& D = *FFrame->GetDataSet();
  // A row being typed counts already: a step of one waits for it.
  if ((D.State() == dsEdit || D.State() == dsInsert) && std::abs(D.RecordCount() - std::max(0, Value)) > 1) return;
  MatchTouristRowsToCount(seTouristcount, Language(), D, FFrame, Owner);
  dgvTourist->viewport()->update();
}

bool TvkoOrderBookTouristsListBox::CheckTouristDelete(IvkoOrderBookTouristListEdit* Owner, TDataSet& D, QSpinBox* Count,
                                                      bool Allow) {
  // The first reason that applies gives the one warning. Without an owner the last test is
  // skipped, and orders do not stand in the way of the deletion.
  if (!Allow) {
    ShowWarning("Удаление невозможно! В заказе должен быть хотябы один турист.");
  } else if (TField* C = D.FindField(BookField::IsCustomer); C && vko_fields::IsTrue(C->Value())) {
    Allow = false;
    ShowWarning("Нельзя удалить туриста, являющегося покупателем");
  } else if (Owner) {
    Allow = Owner->CanDeleteTourist(VarToIntDef(D.FieldByName(BookField::Id)->Value(), 0));
    if (!Allow) ShowWarning("Удаление невозможно! На туриста был оформлен заказ.");
  }
  // The number the user asked for may already stand in the editor, so a refusal puts the real
  // count back.
  if (!Allow) ShowCount(Count, D.RecordCount());
  return Allow;
}

void TvkoOrderBookTouristsListBox::InitNewTouristRow(TpulLanguageId Language, TDataSet& D, int64_t Number, bool PlusOne) {
  // With 4 records and Number 0 this gives 4, or 5 with PlusOne; Number 7 gives 7 whatever the
  // record count.
  const int64_t N = Number != 0 ? Number : D.RecordCount() + (PlusOne ? 1 : 0);
  const std::string Name = "Турист" + std::to_string(N);
  // A name already there is kept, while the fields below are overwritten in any case. Fields the
  // dataset does not have are skipped.
  if (TField* F = D.FindField(BookField::FullName_multilanguage); F && VarIsEmptyValue(F->Value())) SetFieldText(Language, F, Name);
  if (TField* F = D.FindField(BookField::IsCustomer)) F->SetAsBoolean(false);
  for (const char* Field : {BookField::BirthDate, BookField::PassportData, BookField::Phone, BookField::EMail})
    if (TField* F = D.FindField(Field)) F->SetValue(Variant::Null());
  if (TField* F = D.FindField("IsNew")) F->SetAsBoolean(true);
}

void TvkoOrderBookTouristsListBox::UpdateTouristCountEdit(QSpinBox* Count, TDataSet& D, TgarGridColumn* IsCustomerColumn,
                                                          TgarGridDBTableView* View) {
  if (IsCustomerColumn && View && D.Active()) {
    bool Any = false;
    if (TField* C = D.FindField(BookField::IsCustomer)) {
      TgarGridDBDataController* Ctl = View->DataController();
      // Rows are read by index through the view's controller, so nothing here navigates the
      // dataset; the first customer found ends the loop.
      for (int R = 0; R < Ctl->RecordCount() && !Any; ++R) Any = vko_fields::IsTrue(Ctl->GetFieldValue(R, C));
    }
    View->SetColumnVisible(IsCustomerColumn, Any);
  }
  ShowCount(Count, D.Active() ? D.RecordCount() : 0);
}

bool TvkoOrderBookTouristsListBox::MarkCustomerTourist(bool IsTourist, bool PersonChosen, int32_t Limit,
                                                       TpulCustomDataFrame* Frame, const Variant& Rows) {
  if (!IsTourist || !PersonChosen || VarIsEmptyValue(Rows) || !Frame) return false;
  TDataSet& D = *Frame->GetDataSet();
  if (!D.Active() || D.IsEmpty() || VarToIntOrZero(Rows) > Limit) return false;
  // A pending edit is finished through the frame first, because the search below moves to another
  // row.
  if (Frame->IsEditing() && !Frame->Apply()) return false;
  // The condition is true on failure: Edit refused on the new row that was found, or New refused
  // when there was none. Either way no row is marked.
  if (D.Locate("IsNew", Variant(true), {}) ? !Frame->Edit() : !Frame->New()) return false;
  D.FieldByName(BookField::IsCustomer)->SetAsBoolean(true);
  return true;
}

void TvkoOrderBookTouristsListBox::SyncCustomerTourist(TpulLanguageId Language, TpulCustomDataFrame* Frame) {
  if (!Frame) return;
  TDataSet& D = *Frame->GetDataSet();
  if (!D.Active() || D.IsEmpty() || !D.Locate(BookField::IsCustomer, Variant(true), {})) return;
  // The row has to be in edit before its fields change; that state also makes
  // GetMaxTouristNameNumber leave this row out of its search.
  if (!Frame->Edit()) return;
  TField* Name = D.FieldByName(BookField::FullName_multilanguage);
  // InitNewTouristRow names only a row without a name, so the customer's name has to go first.
  Name->Clear();
  InitNewTouristRow(Language, D, 1, false);
  // When another row is already "Турист1" and the greatest number among the others is 4, the name
  // is cleared once more and becomes "Турист5".
  if (NameExistsInOtherRows(Language, Name->Value(), BookField::FullName_multilanguage, D)) {
    Name->Clear();
    InitNewTouristRow(Language, D, GetMaxTouristNameNumber(Language, D, BookField::FullName_multilanguage) + 1, false);
  }
  if (TField* F = D.FindField("IsNew")) F->SetAsBoolean(true);
  D.FieldByName(BookField::IsCustomer)->SetAsBoolean(false);
  Frame->Apply();
}

bool TvkoOrderBookTouristsListBox::MatchTouristRowsToCount(QSpinBox* Count, TpulLanguageId Language, TDataSet& D,
                                                           TpulCustomDataFrame* Frame, IvkoOrderBookTouristListEdit* Owner) {
  const int32_t Target = std::max(0, Count ? Count->value() : 0);
  int32_t Current = D.RecordCount();
  if (Current < Target) {
    // Read once, before rows are added, and counted on from there: with "Турист2" and "Турист7"
    // and a target of 4, the new rows are "Турист8" and "Турист9". Gaps are not filled.
    const int64_t Start = GetMaxTouristNameNumber(Language, D, "FullName_multilanguage");
    for (int32_t K = 0; K < Target - Current; ++K) {
      bool Made = true;
      if (Frame) {
        Made = Frame->New();
      } else {
        D.Insert();
      }
      if (!Made) {
        // Rows made before the failure stay, so the editor shows how far it got.
        ShowCount(Count, D.RecordCount());
        return false;
      }
      InitNewTouristRow(Language, D, Start + K + 1, false);
      if (!Frame) D.Post();
      else if (!Frame->Apply()) {
        ShowCount(Count, D.RecordCount());
        return false;
      }
    }
  } else if (Current > Target) {
    D.Last();
    for (int32_t K = 0; K < Current - Target; ++K) {
      // Rows go from the end, stepping over the customer. With A, B (the customer) and C and a
      // target of 1, C is deleted, then Last lands on B, Prior steps to A and A is deleted, so B
      // remains.
      if (TField* C = D.FindField(BookField::IsCustomer); C && vko_fields::IsTrue(C->Value())) D.Prior();
      if (D.Bof() && D.IsEmpty()) break;
      if (TField* C = D.FindField(BookField::IsCustomer); C && vko_fields::IsTrue(C->Value())) break;  // only the customer is left
      // Allow is passed as true, so the refusal for the last tourist does not apply here and a
      // count of 0 can empty the list. The first refusal ends the loop, so the user gets one
      // warning and not one per row.
      if (!CheckTouristDelete(Owner, D, Count, true)) break;
      // The dataset's own Delete is taken as successful through the comma expression; only the
      // frame can report a failure.
      const bool Deleted = Frame ? Frame->Delete() : (D.Delete(), true);
      if (!Deleted) break;
      D.Last();
    }
  }
  // Deletions cut short also arrive here and return true, with the editor set to the rows left;
  // false is kept for a row that could not be made or applied.
  ShowCount(Count, D.RecordCount());
  return true;
}

int64_t TvkoOrderBookTouristsListBox::TrailingNameNumber(const std::string& Text) {
  // Scanning bytes is enough in UTF-8: the bytes of a Cyrillic letter all lie above the ASCII
  // digits and are not mistaken for one.
  size_t End = Text.size(), Begin = End;
  while (Begin > 0 && Text[Begin - 1] >= '0' && Text[Begin - 1] <= '9') --Begin;
  if (Begin == End) return 0;
  // At most the last 11 digits count; a number beyond the 32-bit range is held at its top.
  if (End - Begin > 11) Begin = End - 11;
  // Eleven digits fit a 64-bit number, so stoll does not overflow. "Турист007" gives 7, and
  // "Турист99999999999" gives 2147483647.
  const int64_t N = std::stoll(Text.substr(Begin, End - Begin));
  return std::min<int64_t>(N, INT32_MAX);
}

int64_t TvkoOrderBookTouristsListBox::GetMaxTouristNameNumber(TpulLanguageId Language, TDataSet& D, const std::string& Field) {
  TField* F = D.FindField(Field);
  if (!F || !D.Active()) return 0;
  int64_t Max = 0;
  // Over a clone of the rows, so that the cursor stays; the row being typed does not count (a new
  // one is not in the clone yet, an edited one is left out by its Id).
  const bool Editing = D.State() == dsEdit;
  const Variant Current = Editing && D.FindField(BookField::Id) ? D.FieldByName(BookField::Id)->Value() : Variant::Null();
  // Only a client dataset can be cloned; for another kind the result stays 0 and the numbering
  // starts at 1.
  auto* C = dynamic_cast<TpulCustomClientDataSet*>(&D);
  if (C) {
    TpulClientDataSet Rows;
    Rows.CloneCursor(C, true);
    TField* RF = Rows.FindField(Field);
    TField* RId = Rows.FindField(BookField::Id);
    for (Rows.Last(); !Rows.Bof(); Rows.Prior()) {
      if (Editing && RId && !VarIsEmptyValue(Current) && VarSameValues(RId->Value(), Current)) continue;
      Max = std::max(Max, TrailingNameNumber(FieldText(Language, RF, RF->Value())));
      // Ends the walk at the first record without needing one more Prior to run into Bof.
      if (Rows.RecNo() <= 1) break;
    }
  }
  return Max;
}

bool TvkoOrderBookTouristsListBox::NameExistsInOtherRows(TpulLanguageId Language, const Variant& Value, const std::string& Field,
                                                         TDataSet& D) {
  auto* C = dynamic_cast<TpulCustomClientDataSet*>(&D);
  if (!C || !D.FindField(Field)) return false;
  // Both sides are compared as text in one language, so blob and plain name fields are treated
  // alike. The match is exact, letter case included.
  const std::string Text = FieldText(Language, D.FindField(Field), Value);
  // The row the dataset stands on is left out by its Id, so the cursor must be on the row whose
  // name is tested, or that name would find itself.
  const Variant Current = D.FindField(BookField::Id) ? D.FieldByName(BookField::Id)->Value() : Variant::Null();
  TpulClientDataSet Rows;
  Rows.CloneCursor(C, true);
  for (Rows.First(); !Rows.Eof(); Rows.Next()) {
    if (Rows.FindField(BookField::Id) && VarSameValues(Rows.FieldByName(BookField::Id)->Value(), Current)) continue;
    if (FieldText(Language, Rows.FieldByName(Field), Rows.FieldByName(Field)->Value()) == Text) return true;
  }
  return false;
}

Variant TvkoOrderBookTouristsListBox::SplitTouristFullName(const Variant& FullName, int Part) {
  Variant Result;
  TpulLanguageId Lang = 0;
  std::u16string Text;
  for (int I = 0; GetMLTextByIndex(FullName, I, Lang, Text); ++I) {
    // Trimmed, runs of blanks as one, then the words by position; a fourth word is dropped.
    std::string S = WideToUtf8(Text), Clean;
    for (char Ch : S) {
      if (Ch == ' ' && (Clean.empty() || Clean.back() == ' ')) continue;
      Clean += Ch;
    }
    while (!Clean.empty() && Clean.back() == ' ') Clean.pop_back();
    // The added blanks let every search for a separator succeed for Part 0 to 2, even when words
    // are missing. "Иванов Пётр" gives "Пётр" for Part 1; for Part 2 the next blank follows at
    // once and the word is empty.
    Clean += "   ";
    size_t From = 0;
    for (int P = 0; P < Part; ++P) From = Clean.find(' ', From) + 1;
    const std::string Word = Clean.substr(From, Clean.find(' ', From) - From);
    // A language without that word is left out, and if none has it the result stays an empty
    // variant.
    if (!Word.empty()) SetMLText(Result, Lang, Utf8ToWide(Word));
  }
  return Result;
}

void TvkoOrderBookTouristsListBox::RefuseTextKeys(TgarCustomEdit* Edit, std::function<void()> Refuse) {
  if (!Edit) return;
  // The gate is a child of the editor and is deleted with it, so callers have nothing to release.
  auto* Gate = new TKeyGate(Edit, [Refuse = std::move(Refuse)](QKeyEvent* K) {
    if (!ChangesText(K)) return false;
    Refuse();
    return true;
  });
  Edit->installEventFilter(Gate);
  // Key presses go to the control that has the focus, which may be the inner one, so the same gate
  // watches both. An eaten key does not travel on to the outer editor, so Refuse runs once.
  if (Edit->InnerControl() != Edit) Edit->InnerControl()->installEventFilter(Gate);
}

void TvkoOrderBookTouristsListBox::BindNameEditors(const std::vector<TgarCustomEdit*>& Editors, std::function<void()> Refuse) {
  // Each editor's gate gets its own copy of Refuse; null entries are passed over by
  // RefuseTextKeys.
  for (TgarCustomEdit* E : Editors) RefuseTextKeys(E, Refuse);
}

std::string TvkoOrderBookTouristsListBox::LockHintText(bool Booked, bool Ticketed) {
  return TouristLockHintText(Booked, Ticketed);
}
