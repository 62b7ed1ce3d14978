/*
 * Modal dialogs that each ask for one thing to apply to a selection of order books; nothing here
 * writes to the books. An Execute function builds its dialog on the stack, shows it and copies the
 * answer into the caller's variables only after OK. The date and status dialogs must be given
 * their data (Prepare, LoadStatuses) before they are shown. The responsible and comment dialogs
 * copy each edit change into public Variants, and their OK button checks those Variants, not the
 * controls. A refusal is an exception that is shown to the user while the dialog stays open.
 */
#include "documents/group/vkoGroupOperationDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

#include "clientdata/DB.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garDropDownEdit.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/pulDialogs.h"
#include "framework/garAppFramework.h"
#include "documents/group/vkcGroupRowsGrid.h"
#include "documents/group/vkoGroupValues.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "protocol/protOrderBookData.h"
#include "protocol/protVkcCommon.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonDm.h"
#include "tourism/common/vkcEnvironment.h"
#include "tourism/common/vkoCommonDm.h"
#include "tourism/ui/vkcLookupItems.h"

namespace {

namespace EmployeeField = protVkcCommon::Field;
namespace StatusField = protOrderBook::Field;

using vko_group::NoValue;

// The editor gets stretch 1 and so takes all the spare width. The returned layout belongs to
// nobody until the caller adds it to another layout.
QHBoxLayout* LabelRow(QWidget* Parent, QLabel* Label, QWidget* Editor) {
  auto* Row = new QHBoxLayout;
  Row->addWidget(Label);
  Row->addWidget(Editor, 1);
  (void)Parent;
  return Row;
}

// OK runs the dialog's own check first: the button no longer closes by itself.
template <class D>
void TakeOverOK(D* Dialog) {
  Dialog->bOK->SetModalResult(mrNone);
  QObject::connect(Dialog->bOK, &QAbstractButton::clicked, Dialog, [Dialog] {
    // Qt does not support exceptions leaving a slot, so they end here. EAbort ends silently and
    // other errors are shown; in both cases the modal result was not set, so the dialog stays open
    // for another try.
    try {
      Dialog->bOKClick();
    } catch (const EAbort&) {
    } catch (const std::exception& E) {
      ShowError(E.what());
    }
  });
}

}  // namespace

// ---- the automatic-annulment date ------------------------------------------------------------------------

std::string AutoAvoidDateError(const Variant& Value, TDateTime Reference, const Variant& LatestBegin) {
  // The three dates are compared as plain day numbers, so they must be in the same time zone; the
  // dialog passes local times. With the reference 10.05 12:00 and the latest begin 20.05 00:00,
  // exactly 10.05 12:00 is accepted, because only earlier values fail, while exactly 20.05 00:00
  // is refused.
  if (NoValue(Value)) return {};
  const double D = Value.AsDouble();
  // Tested before the reference date, so that "no date" is never reported as a date that is too
  // early.
  if (D == NoDate.Value) return {};
  if (D < Reference.Value)
    return Format(SvkoAutoAvoidBeforeReference, {Variant(FormatDateTime("dd.mm.yyyy hh:nn", Reference))});
  if (!NoValue(LatestBegin) && D >= LatestBegin.AsDouble()) return SvkoAutoAvoidAfterBegin;
  return {};
}

TvkoGroupChangeAutoAvoidDateDialog::TvkoGroupChangeAutoAvoidDateDialog(QWidget* Owner) : TvkcApplicationDialog(Owner) {
  setObjectName("vkoGroupChangeAutoAvoidDateDialog");
  setWindowTitle("Групповой перенос даты автоматической аннуляции");
  resize(460, 120);
  auto* L = new QVBoxLayout(ClientArea());
  lAutoAvoidDate = new QLabel("Дата автоматической аннуляции:", ClientArea());
  lAutoAvoidDate->setObjectName("lAutoAvoidDate");
  eAutoAvoidDate = new TgarDateEdit(ClientArea());
  eAutoAvoidDate->setObjectName("eAutoAvoidDate");
  eAutoAvoidDate->GetProperties()->SetShowTime(true);
  eAutoAvoidDate->setMinimumWidth(180);
  L->addLayout(LabelRow(ClientArea(), lAutoAvoidDate, eAutoAvoidDate));
  L->addStretch(1);
  // The limits are read when the edit validates, not when this handler is set, so Prepare can fill
  // them after construction.
  eAutoAvoidDate->Properties()->OnValidate = [this](QObject*, Variant& Value, std::string& ErrorText, bool& Error) {
    ErrorText = AutoAvoidDateError(Value, FReference, FLatestBegin);
    Error = !ErrorText.empty();
  };
}

void TvkoGroupChangeAutoAvoidDateDialog::Prepare(const Variant& LatestAutoAvoidDate, const Variant& LatestBeginDate, TDateTime NowLocal) {
  // Both dates arrive in UTC and are kept in local time, as the user types them. A missing begin
  // date stays Null, which switches the upper limit off in AutoAvoidDateError.
  FLatestBegin = NoValue(LatestBeginDate) ? Variant::Null() : Variant(UTCTimeToLocalTime(LatestBeginDate.AsDateTime()).Value);
  const TDateTime Latest = NoValue(LatestAutoAvoidDate) ? NoDate : UTCTimeToLocalTime(LatestAutoAvoidDate.AsDateTime());
  // The later of the two wins. With a latest date of 12.05 10:00 and now at 10.05 the reference is
  // 12.05 10:00, so no selected book's date can be moved forward in time to an earlier moment;
  // with now at 14.05 the reference is now.
  FReference = Latest.Value < NowLocal.Value ? NowLocal : Latest;
  FEarliest = FReference;
  // A date-time counts in days, so + 1 proposes the same time on the next day: the reference 12.05
  // 10:00 gives 13.05 10:00.
  eAutoAvoidDate->SetEditValue(Variant(FReference.Value + 1));
}

Variant TvkoGroupChangeAutoAvoidDateDialog::ResultUTC() const {
  // Undoes the conversion of Prepare. An empty edit and the no-date value both become Null, so the
  // caller has a single form of "no date" to handle.
  const Variant V = eAutoAvoidDate->EditValue();
  if (NoValue(V) || V.AsDouble() == NoDate.Value) return Variant::Null();
  return Variant(LocalTimeToUTCTime(true, V.AsDateTime()));
}

bool ExecuteAutoAvoidDateDialog(const Variant& LatestAutoAvoidDate, const Variant& LatestBeginDate, Variant& Date) {
  TvkoGroupChangeAutoAvoidDateDialog Dialog;
  Dialog.Prepare(LatestAutoAvoidDate, LatestBeginDate, UTCTimeToLocalTime(NowUTC()));
  if (Dialog.ShowModal() != mrOk) return false;
  Dialog.eAutoAvoidDate->ValidateEdit(true);
  Date = Dialog.ResultUTC();
  return true;
}

// ---- the responsible -------------------------------------------------------------------------------------------

TvkcGroupChangeResponsibleDialog::TvkcGroupChangeResponsibleDialog(QWidget* Owner) : TvkcApplicationDialog(Owner) {
  setObjectName("vkcGroupChangeResponsibleDialog");
  setWindowTitle("Изменение ответственного за документ");
  resize(480, 130);
  auto* L = new QVBoxLayout(ClientArea());
  lResponsible = new QLabel("Изменить ответственного в выделенных документах на:", ClientArea());
  lResponsible->setObjectName("lResponsible");
  L->addWidget(lResponsible);
  eResponsibleid = new TgarLookupComboBox(ClientArea());
  eResponsibleid->setObjectName("eResponsibleid");
  L->addWidget(eResponsibleid);
  L->addStretch(1);
  // The session's employee item: its drop-down offers the working employees and its button the
  // employee dialog (among the employees the drop-down would offer).
  TvkcCommonRepository* Repository = FindVkcRepository();
  // The list comes from one of two places: the repository item when the session has it, otherwise
  // a data source built below over cdsEmployeeLookup. Both lookups are opened in either case.
  TgarEditRepositoryItem* Item = Repository ? Repository->FindItem("erEmployeeActiveLookup") : nullptr;
  if (TvkcCommonData* Data = vkcCommonData())
    for (const char* Name : {"cdsEmployeeLookup", "cdsEmployeeActiveLookup"}) {
      TgarClientDataSource* Employees = Data->FindLookup(Name);
      if (!Employees) continue;
      try {
        // A lookup that cannot be opened is not fatal: the error is swallowed and the dialog still
        // appears.
        if (!Employees->Active()) Employees->Open();
      } catch (const std::exception&) {
      }
      // The binding below is only the fallback without a repository item, and only for the first
      // of the two names; cdsEmployeeActiveLookup is merely opened.
      if (Item || std::string(Name) != "cdsEmployeeLookup") continue;
      auto* Source = new TDataSource;
      Source->SetDataSet(Employees);
      // The data source has no parent to delete it. QObject emits destroyed from its base
      // destructor, after the combo's own destructor has run, so the source outlives the combo's
      // use of it.
      QObject::connect(eResponsibleid, &QObject::destroyed, [Source] { delete Source; });
      eResponsibleid->GetProperties()->SetListSource(Source);
      eResponsibleid->GetProperties()->SetKeyFieldNames(Employees->FindField(EmployeeField::Id) ? EmployeeField::Id : "ID");
      eResponsibleid->GetProperties()->SetListFieldNames(Employees->FindField(EmployeeField::Name_multilanguage) ? EmployeeField::Name_multilanguage
                                                                                                               : EmployeeField::ShortName);
    }
  if (Item) eResponsibleid->SetRepositoryItem(Item);
  if (TvkcEnvironment* Env = VkcEnvironment()) CurrentEmployeeId = Env->GetEmployeeId();
  try {
    // When the privilege cannot be read, MayChooseOthers keeps its default false, the stricter of
    // the two answers.
    MayChooseOthers = HasVkoReferenceBookPrivilege("asoResponsibleAnotherUser", 1);
  } catch (const std::exception&) {
  }
  eResponsibleid->OnEditValueChanged = [this](TgarCustomEdit*) { ResponsibleId = eResponsibleid->EditValue(); };
  eResponsibleid->OnInitPopup = [this](TgarCustomDropDownEdit*) {
    TgarGridDBDataController* List = eResponsibleid->ListView()->DataController();
    // Set again at each opening of the drop-down, because the offered rows depend on the employee
    // chosen by then. A row is kept when the list has neither id field, since there is nothing to
    // compare.
    List->RecordFilter = [this](TgarGridDBDataController* C, int R) {
      TDataSet* D = C->DataSet();
      TField* F = D ? (D->FindField(StatusField::Id) ? D->FindField(StatusField::Id) : D->FindField("ID")) : nullptr;
      return !F || EmployeeOffered(C->GetFieldValue(R, F));
    };
    // The rows are those the filter lets through: the employee dialog of the button offers only
    // these, so that nobody names another employee without the right to.
    List->Rebuild();
  };
  TakeOverOK(this);
}

bool TvkcGroupChangeResponsibleDialog::EmployeeOffered(const Variant& EmployeeId) const {
  // Without the right to choose others, only the current employee and the one already chosen pass.
  // With the current employee 7 and the choice 12, the ids 7 and 12 are offered and 15 is not;
  // with no choice yet, only 7. An empty id passes only with the right.
  if (MayChooseOthers) return true;
  if (!NoValue(CurrentEmployeeId) && !NoValue(EmployeeId) && VarSameValues(EmployeeId, CurrentEmployeeId)) return true;
  return !NoValue(ResponsibleId) && !NoValue(EmployeeId) && VarSameValues(EmployeeId, ResponsibleId);
}

void TvkcGroupChangeResponsibleDialog::bOKClick() {
  // The exception goes to the handler set by TakeOverOK, which shows its text; the modal result is
  // reached only with a value present.
  if (NoValue(ResponsibleId)) {
    eResponsibleid->setFocus();
    throw Exception(SvkoRequiredValue);
  }
  SetModalResult(mrOk);
}

bool ExecuteGroupChangeResponsibleDialog(Variant& EmployeeId) {
  TvkcGroupChangeResponsibleDialog Dialog;
  if (Dialog.ShowModal() != mrOk || NoValue(Dialog.ResponsibleId)) return false;
  EmployeeId = Dialog.ResponsibleId;
  return true;
}

// ---- extended statuses ------------------------------------------------------------------------------------------

TvkoOrderBookExtStatusDialog::TvkoOrderBookExtStatusDialog(QWidget* Owner) : TvkcApplicationSizeableDialog(Owner) {
  setObjectName("vkoOrderBookExtStatusDialog");
  setWindowTitle("Назначение дополнительных статусов заявок");
  resize(520, 360);
  auto* L = new QVBoxLayout(ClientArea());
  auto* Top = new QHBoxLayout;
  iIcon = new QLabel(ClientArea());
  iIcon->setObjectName("iIcon");
  iIcon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
  lCaption = new QLabel("Отмеченные дополнительные статусы будут назначены всем выбранным заявкам", ClientArea());
  lCaption->setObjectName("lCaption");
  lCaption->setWordWrap(true);
  Top->addWidget(iIcon);
  Top->addWidget(lCaption, 1);
  L->addLayout(Top);
  SelectGridView = new TvkcRowsGrid(ClientArea());
  SelectGridView->setObjectName("SelectGridView");
  TgarGridColumn* Selected = SelectGridView->AddColumn("Selected", " ", ftBoolean, 40);
  // LoadStatuses appends its values in the order of these five columns, so a column added or moved
  // here must be changed there too.
  Selected->Editing = true;
  SelectGridView->AddColumn("Id", "", ftInteger, 40);
  SelectGridView->AddColumn("ShortName", "Код", ftString, 120);
  SelectGridView->AddColumn("Name", "Название", ftString, 280);
  SelectGridView->AddColumn("Inactive", "", ftBoolean, 40);
  SelectGridView->Open();
  SelectGridView->View->OptionsData.Editing = true;
  // A click on a check goes through the rights of its status.
  SelectGridView->Data.BeforePost = [this](TDataSet* D) {
    // Throwing before the post keeps the row's change from being stored. Only checking status 2
    // asks for the right: a Null selection, which every loaded row has, and an unchecked one both
    // pass, so removing the status needs no right. RightHook, when set, answers instead of the
    // program's privileges.
    if (VarToIntOrZero(D->FieldByName(StatusField::Id)->Value()) != 2) return;
    TField* F = D->FieldByName("Selected");
    if (F->IsNull() || !F->AsBoolean()) return;
    const bool Granted = RightHook ? RightHook("asoTouroperatorNegativeProfit") : HasVkoReferenceBookPrivilege("asoTouroperatorNegativeProfit", 1);
    if (!Granted) throw EgarAccessDenied();
  };
  L->addWidget(SelectGridView, 1);
}

void TvkoOrderBookExtStatusDialog::LoadStatuses(TDataSet& Statuses) {
  // Without this right status 1 is not listed at all, unlike status 2, which is listed but cannot
  // be checked.
  const bool Requests = RightHook ? RightHook("asoAvailabilityRequest") : HasVkoReferenceBookPrivilege("asoAvailabilityRequest", 1);
  // Moves the cursor of the passed data set and leaves it at the end.
  for (Statuses.First(); !Statuses.Eof(); Statuses.Next()) {
    const int32_t Id = VarToIntOrZero(Statuses.FieldByName(StatusField::Id)->Value());
    if (Id == 1 && !Requests) continue;
    TField* Name = Statuses.FindField(StatusField::Name_multilanguage);
    TField* Inactive = Statuses.FindField(StatusField::Inactive);
    SelectGridView->AppendRow({Variant::Null(), Variant(Id), Statuses.FieldByName(StatusField::ShortName)->Value(),
                               Variant(Name ? Name->AsString() : std::string()), Inactive ? Inactive->Value() : Variant(false)});
  }
  SelectGridView->Refresh();
  FRefreshed = true;
}

void TvkoOrderBookExtStatusDialog::SetSelected(int Row, bool Checked) {
  SelectGridView->SetValue(Row, "Selected", Variant(Checked));
}

std::vector<int32_t> TvkoOrderBookExtStatusDialog::SignedIds() const {
  std::vector<int32_t> Out;
  // The selection has three states, and Null means the user did not touch the row. With 3 checked,
  // 5 checked and then unchecked, and 8 untouched, the result is 3, -5: 8 is left out, so the
  // books keep whatever they have for it.
  for (int R = 0; R < SelectGridView->RowCount(); ++R) {
    const Variant Selected = SelectGridView->Value(R, "Selected");
    if (Selected.IsNull() || Selected.IsEmpty()) continue;
    const int32_t Id = VarToIntOrZero(SelectGridView->Value(R, "Id"));
    Out.push_back(Selected.AsBoolean() ? Id : -Id);
  }
  return Out;
}

bool ExecuteOrderBookExtStatusDialog(std::vector<int32_t>& SignedIds) {
  TvkoOrderBookExtStatusDialog Dialog;
  // Without the common data the dialog opens with no rows. Afterwards the lookup stays open for
  // its other users.
  if (TvkoCommonData* Data = vkoCommonData()) {
    TgarClientDataSource& Statuses = Data->cdsOrderExtStatusLookup;
    if (!Statuses.Active()) Statuses.Open();
    Dialog.LoadStatuses(Statuses);
  }
  if (Dialog.ShowModal() != mrOk) return false;
  // OK with nothing touched still returns True, with an empty list.
  SignedIds = Dialog.SignedIds();
  return true;
}

// ---- the comment ----------------------------------------------------------------------------------------------------

TvkoGroupAddCommentDialog::TvkoGroupAddCommentDialog(QWidget* Owner) : TvkcApplicationDialog(Owner) {
  setObjectName("vkoGroupAddCommentDialog");
  setWindowTitle("Групповое добавление примечания");
  resize(520, 200);
  auto* G = new QGridLayout(ClientArea());
  lSeverity = new QLabel("Важность:", ClientArea());
  lSeverity->setObjectName("lSeverity");
  eSeverity = new TgarImageComboBox(ClientArea());
  eSeverity->setObjectName("eSeverity");
  auto& Items = eSeverity->GetProperties()->Items();
  Items = {{Variant(0), "Обычное", -1}, {Variant(1), "Важное", -1}, {Variant(2), "Критическое", -1}};
  eIsInner = new QCheckBox("Внутреннее", ClientArea());
  eIsInner->setObjectName("eIsInner");
  eIsInner->setChecked(false);
  // Set by hand, because the toggled handler is connected only further down and would not fire for
  // a box that was already unchecked. Severity gets no such default, so the user has to pick one.
  IsInner = Variant(false);
  lComment = new QLabel("Примечание:", ClientArea());
  lComment->setObjectName("lComment");
  eComment = new TgarTextEdit(ClientArea());
  eComment->setObjectName("eComment");
  eComment->setMinimumWidth(360);
  G->addWidget(lSeverity, 0, 0);
  G->addWidget(eSeverity, 0, 1);
  G->addWidget(eIsInner, 0, 2);
  G->addWidget(lComment, 1, 0);
  G->addWidget(eComment, 1, 1, 1, 2);
  G->setRowStretch(2, 1);
  G->setColumnStretch(1, 1);
  eSeverity->OnEditValueChanged = [this](TgarCustomEdit*) { Severity = eSeverity->EditValue(); };
  eComment->OnEditValueChanged = [this](TgarCustomEdit*) {
    const Variant V = eComment->EditValue();
    // An emptied text becomes Null, so that bOKClick treats it as missing. The text is not trimmed
    // here.
    Comment = NoValue(V) || VarToStr(V).empty() ? Variant::Null() : V;
  };
  QObject::connect(eIsInner, &QCheckBox::toggled, this, [this](bool On) { IsInner = Variant(On); });
  TakeOverOK(this);
}

void TvkoGroupAddCommentDialog::bOKClick() {
  // The conditions run in the order of the controls on the form, so with several values missing
  // the focus goes to the first one.
  QWidget* Empty = NoValue(Severity) ? static_cast<QWidget*>(eSeverity)
                   : NoValue(IsInner) ? static_cast<QWidget*>(eIsInner)
                   : NoValue(Comment) ? static_cast<QWidget*>(eComment)
                                      : nullptr;
  if (Empty) {
    Empty->setFocus();
    throw Exception(SvkoRequiredValue);
  }
  SetModalResult(mrOk);
}

bool ExecuteGroupAddCommentDialog(Variant& Severity, Variant& IsInner, Variant& Comment) {
  TvkoGroupAddCommentDialog Dialog;
  // The three results are written together or not at all: on cancel the caller's variables keep
  // their values.
  if (Dialog.ShowModal() != mrOk || NoValue(Dialog.Severity) || NoValue(Dialog.IsInner) || NoValue(Dialog.Comment)) return false;
  Severity = Dialog.Severity;
  IsInner = Dialog.IsInner;
  Comment = Dialog.Comment;
  return true;
}
