/*
 * Shows the comments of one order book in a grid, lets them be added and edited in turn, and marks
 * them read or unread through a server call. Open splits the key, passes the book's Id to the
 * provider as a parameter and narrows the allowed actions before the data is read. After that a
 * change of the focused row drives automatic marking: the action behind the menu item is updated
 * against the calculated ReadTimeFlag and triggered if it is enabled. Each marking ends in a
 * refresh, and FRefreshing keeps the focus changes of that refresh from starting another marking.
 */
#include "documents/vkoOrderBookCommentEditFrm.h"

#include <QVBoxLayout>

#include <memory>
#include <string>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulFieldText.h"
#include "controls/grid/garDataGrid.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulActions.h"
#include "framework/garDataFrame.h"
#include "framework/ui/garDocOpen.h"
#include "framework/ui/garForms.h"
#include "orders/model/vkoOrderBookComments.h"
#include "orders/model/vkoOrderBookModuleCall.h"
#include "orders/model/vkoReferenceBookItems.h"
#include "protocol/protOrderBook.h"
#include "protocol/protOrderBookData.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "tourism/cards/vkcAuthorBx.h"
#include "tourism/common/vkcEnvironment.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "runtime/pulFormat.h"
#include "tourism/common/vkcCommonLookups.h"
#include "runtime/pulRestore.h"

namespace BookField = protOrderBook::Field;

namespace {

constexpr char FrameClassName[] = "TvkoOrderBookCommentEditFrame";

// A null dataset or a missing field gives Null, so callers can ask for a column the provider may
// not deliver and test the answer with Has.
Variant Value(TDataSet* D, const char* Name) {
  TField* F = D ? D->FindField(Name) : nullptr;
  return F ? F->Value() : Variant::Null();
}

bool Has(const Variant& V) { return !VarIsEmptyValue(V); }

std::string UserGuidText() {
  TvkcEnvironment* Env = VkcEnvironment();
  return Env ? GUIDToBracedString(Env->GetUserGUID()) : std::string();
}

// How the current user may mark the comment of the row read.
int32_t ReadTimeFlagOf(TDataSet* D) {
  // Only gathers the facts of the row and the session; CommentReadTimeFlag makes the choice.
  // CanMarkRead then takes 1 as marking by focus and 2 as marking by hand.
  TvkcEnvironment* Env = VkcEnvironment();
  TvkoCommentReadRule R;
  R.HasReadTime = Has(Value(D, BookField::ReadTime));
  R.AgencyUser = GetApplicationEnvironmentKind() == 1;
  R.ByEmployee = Has(Value(D, BookField::CreatorEmployeeId));
  const Variant Creator = Value(D, BookField::CreatorEmployeeId);
  // Both ids must be present before they are compared: VarToIntOrZero turns Null into 0, so two
  // missing ids would otherwise match as 0 == 0.
  R.OwnComment = Env && Has(Creator) && Has(Env->GetEmployeeId()) && VarToIntOrZero(Creator) == VarToIntOrZero(Env->GetEmployeeId());
  R.IsInternal = VarToBoolOrFalse(Value(D, "IsInternal"));
  R.MayMarkRead = HasVkoReferenceBookPrivilege("asoSetOrderBookCommentRead", 1);
  return CommentReadTimeFlag(R);
}

// Times are kept in UTC and turned local only for display: 21:30 UTC reads as 00:30 of the next
// day at UTC+3. In the format, nn is the minutes, since mm is the month.
std::string MomentText(const Variant& Utc) {
  if (VarIsEmptyValue(Utc)) return {};
  return FormatDateTime("dd.mm.yyyy hh:nn", UTCTimeToLocalTime(TDateTime(Utc.AsDouble())));
}

}  // namespace

TvkoOrderBookCommentEditFrame::TvkoOrderBookCommentEditFrame(QWidget* Owner) : TgarClientEditFrame(Owner) {
  setObjectName("vkoOrderBookCommentEditFrame");
  // One clock serves both the creation time of a new comment and the read time. It must give UTC,
  // because MomentText converts from UTC when it shows them.
  UtcNow = [] { return NowUTC().Value; };
  CallSetReadTime = [](const Variant& Ids, const Variant& ReadTime) {
    // The arguments go by position: an empty first slot, the packed ids, then the time, which is
    // Null when comments are marked unread.
    std::vector<Variant> Args = {Variant(), Ids, ReadTime};
    return CallOrderBookModule(protOrderBook::SetCommentsReadTime, Args);
  };
  TgarFrameClientDataset* D = DataSet();
  if (DesktopConnectionBrokerHook()) D->SetConnectionBroker(DesktopConnectionBrokerHook()());
  D->SetProviderName(protOrderBook::vko_OrderBookComment_Edit.Name);
  // Created here because SetOwnerIds later looks the parameter up by name to give it the book's
  // Id.
  D->Params().CreateParam(ftInteger, BookField::OrderBookId, ptInput);
  DataFrame()->SetName("DataFrame");
  DataFrame()->SetCaption("Комментарии");
  DataFrame()->SetAutoProcessing(dapDocumentList);
  {
    // ReadTimeFlag is a field of the client alone: OnCalcFields computes it for each row and
    // CanMarkRead reads it back.
    std::unique_ptr<TField> Flag = CreateFieldOfType(ftInteger, 0);
    Flag->SetFieldName("ReadTimeFlag");
    Flag->SetFieldKind(fkInternalCalc);
    D->AddField(std::move(Flag));
  }
  D->OnCalcFields = [](TDataSet* R) {
    // The field is written only while the dataset is calculating; in other states the handler
    // leaves the row alone.
    if (R->State() != dsInternalCalc && R->State() != dsCalcFields) return;
    R->FieldByName("ReadTimeFlag")->SetValue(Variant(ReadTimeFlagOf(R)));
  };

  // Fills what the user can't type, since the date and author columns are not editable, and gives
  // severity and the internal flag their starting values. The book's Id comes from SetOwnerIds,
  // which must therefore have run before a comment is added.
  DataFrame()->OnNew = [this](TpulCustomDataFrame*, TDataSet* R) {
    R->FieldByName(BookField::CommentSeverity)->SetValue(Variant(1));
    R->FieldByName(BookField::IsInternal)->SetValue(Variant(false));
    R->FieldByName(BookField::CreationTime)->SetValue(Variant(TDateTime(UtcNow())));
    R->FieldByName(BookField::OrderBookId)->SetValue(FOrderBookId);
    // The author as the user sees himself until the server names him.
    if (TvkcEnvironment* Env = VkcEnvironment()) {
      R->FieldByName(BookField::CreatorGuid)->SetValue(Variant(UserGuidText()));
      R->FieldByName(BookField::CreatorEmployeeId)->SetValue(Env->GetEmployeeId());
    }
  };
  DataFrame()->OnValidate = [](TpulCustomDataFrame*, TDataSet* R, bool& Valid) {
    if (!R) return;
    const std::string Text = VarToStr(Value(R, "Comment"));
    // Text made only of spaces, tabs and line breaks counts as empty: " \n" has no other character
    // and is refused, while " ok " passes with its spaces kept.
    if (!Has(Value(R, "CommentSeverity")) || Text.find_first_not_of(" \t\r\n") == std::string::npos) {
      Valid = false;
      throw Exception("Поле не может быть пустым");
    }
  };
  DataFrame()->OnGetAllowedActions = [](TpulCustomDataFrame*, TDataSet* R, TpulDataFrameActions& Actions) {
    using A = TpulDataFrameAction;
    const TpulDataFrameActions ViewAdd = ActionBit(A::daView) | ActionBit(A::daNew);
    // Without a row there is no author to compare with, so only viewing and adding remain.
    if (!R || !R->Active() || R->IsEmpty()) {
      Actions = ViewAdd;
      return;
    }
    // The comparison ignores letter case, as the same GUID may be written in either. An author may
    // edit and delete his own comments; for those of others the privilege is needed.
    const bool Own = AnsiSameText(VarToStr(Value(R, BookField::CreatorGuid)), UserGuidText());
    Actions = Own || HasVkoReferenceBookPrivilege("asoOrderBookComment", 1)
                  ? TpulDataFrameActions(ViewAdd | ActionBit(A::daEdit) | ActionBit(A::daDelete))
                  : ViewAdd;
  };
  DataFrame()->OnGetIdentityText = [this](TpulCustomDataFrame*, std::string& Text) { Text = "№" + VarToStr(FDocNumber); };
  BuildControls();
  resize(1260, 420);
}

// The body runs before Qt deletes the child widgets, so the grid's levels let go of the data frame
// while the grid still exists.
TvkoOrderBookCommentEditFrame::~TvkoOrderBookCommentEditFrame() { TgarDataGridLevel::ReleaseDataFrames(this); }

void TvkoOrderBookCommentEditFrame::BuildControls() {
  auto* L = new QVBoxLayout(this);
  L->setContentsMargins(0, 0, 0, 0);
  // Made before the grid, so that its columns go before the grid does.
  vkcAuthorBox = new TvkcAuthorBox(this);
  vkcAuthorBox->setObjectName("vkcAuthorBox");
  vkcAuthorBox->hide();
  dgOrderBookComment = new TgarDataGrid(this);
  dgOrderBookComment->setObjectName("dgOrderBookComment");
  TgarDataGridLevel* Level = dgOrderBookComment->AddLevel();
  Level->SetCaption("Комментарии");
  dgvOrderBookComment = new TgarGridDBTableView;
  dgvOrderBookComment->setObjectName("dgvOrderBookComment");
  Level->SetView(dgvOrderBookComment);
  L->addWidget(dgOrderBookComment, 1);
  // The names in the first column are the keys by which ColumnByName finds the columns below, so a
  // renamed column must be renamed there too.
  struct TColumn {
    const char* Name;
    const char* Field;
    const char* Caption;
    int Width;
    bool Visible, Editing;
  };
  for (const TColumn& C : {TColumn{"dgvOrderBookCommentId", BookField::Id, BookField::Id, 60, false, false},
                           TColumn{"dgvOrderBookCommentCommentSeverity", "CommentSeverity", "Важность", 130, true, true},
                           TColumn{"dgvOrderBookCommentComment", "Comment", "Примечание", 300, true, true},
                           TColumn{"dgvOrderBookCommentCreationTime", BookField::CreationTime, "Дата", 120, true, false},
                           TColumn{"dgvOrderBookCommentIsInternal", "IsInternal", "Внутреннее", 90, true, true},
                           TColumn{"dgvOrderBookCommentAuthor", BookField::CreatorGuid, "Автор", 220, true, false},
                           TColumn{"dgvOrderBookCommentReader", "ReaderGuid", "Прочитал", 220, true, false},
                           TColumn{"dgvOrderBookCommentReadTime", BookField::ReadTime, "Прочитано", 120, true, false}}) {
    TgarGridColumn* Column = dgvOrderBookComment->AddColumn(C.Field, C.Name);
    Column->Caption = C.Caption;
    Column->Width = C.Width;
    Column->Visible = C.Visible;
    Column->Editing = C.Editing;
  }
  TgarGridDBDataController* Ctl = dgvOrderBookComment->DataController();
  TgarGridColumn* Severity = Ctl->ColumnByName("dgvOrderBookCommentCommentSeverity");
  auto* Severities = new TgarImageComboBoxProperties(this);
  Severities->setObjectName("erCommentSeverity");
  // The drop-down takes its texts from the same function as the cell display below, so a stored 1,
  // 2 or 3 reads alike in both.
  for (int32_t Level : {1, 2, 3}) Severities->Items().push_back({Variant(Level), CommentSeverityText(Level), -1});
  Severity->Properties = Severities;
  Severity->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
  Severity->OnGetDisplayText = [](const TgarGridDBDataController* C, int Row) {
    TField* F = C->DataSet() ? C->DataSet()->FindField(BookField::CommentSeverity) : nullptr;
    return F ? CommentSeverityText(VarToIntOrZero(C->GetFieldValue(Row, F))) : std::string();
  };
  // Builds a display handler for one time field. The handler keeps the pointer to the field name,
  // not a copy, so the name must outlive the column; the constants passed here do.
  auto Moment = [](const char* Field) {
    return [Field](const TgarGridDBDataController* C, int Row) {
      TField* F = C->DataSet() ? C->DataSet()->FindField(Field) : nullptr;
      return F ? MomentText(C->GetFieldValue(Row, F)) : std::string();
    };
  };
  TgarGridColumn* Created = Ctl->ColumnByName("dgvOrderBookCommentCreationTime");
  Created->OnGetDisplayText = Moment(BookField::CreationTime);
  // Newest comments come first, with the creation time as the first sort key.
  Created->SortOrder = soDescending;
  Created->SortIndex = 0;
  Ctl->ColumnByName("dgvOrderBookCommentReadTime")->OnGetDisplayText = Moment(BookField::ReadTime);
  Ctl->ColumnByName("dgvOrderBookCommentIsInternal")->Properties = new TgarCheckBoxProperties(this);
  // The author and the reader by kind: a user, an employee or (the author) a partner's contact person.
  vkcAuthorBox->AddAuthorColumn(Ctl, Ctl->ColumnByName("dgvOrderBookCommentAuthor"), BookField::CreatorGuid,
                                BookField::cgName_multilanguage, BookField::cgDescription_multilanguage,
                                BookField::CreatorEmployeeId, BookField::CreatorPartnerContactId,
                                BookField::cpcName_multilanguage, BookField::cpcPositionId);
  vkcAuthorBox->AddAuthorColumn(Ctl, Ctl->ColumnByName("dgvOrderBookCommentReader"), BookField::ReaderGuid,
                                "rgName_multilanguage", "rgDescription_multilanguage", "ReaderEmployeeId", "", "", "");
  Level->SetDataFrame(DataFrame());

  alComments = new TpulActionList(this);
  alComments->setObjectName("alComments");
  aMarkCommentAsRead = new TpulAction(alComments);
  aMarkCommentAsRead->setObjectName("aMarkCommentAsRead");
  aMarkCommentAsRead->setText("Отметить как прочитанное");
  aMarkCommentAsUnread = new TpulAction(alComments);
  aMarkCommentAsUnread->setObjectName("aMarkCommentAsUnread");
  aMarkCommentAsUnread->setText("Отметить как непрочитанное");
  // The item stays visible and is only greyed. CanMarkRead depends on FAutoMarking, so the enabled
  // state is good only for the mode in which it was last updated.
  aMarkCommentAsRead->OnUpdate = [this](QObject*) {
    aMarkCommentAsRead->setVisible(true);
    aMarkCommentAsRead->setEnabled(CanMarkRead());
  };
  aMarkCommentAsUnread->OnUpdate = [this](QObject*) {
    TDataSet* D = DataSet();
    aMarkCommentAsUnread->setVisible(D->Active() && !D->IsEmpty());
    aMarkCommentAsUnread->setEnabled(CanMarkUnread());
  };
  // The Id is read when the action runs, not when the menu is built, so it is that of the row
  // focused at that moment.
  auto Focused = [this] { return std::vector<int32_t>{VarToIntOrZero(Value(DataSet(), BookField::Id))}; };
  aMarkCommentAsRead->OnExecute = [this, Focused](QObject*) { SetCommentsReadTime(Focused(), Variant(TDateTime(UtcNow()))); };
  aMarkCommentAsUnread->OnExecute = [this, Focused](QObject*) { SetCommentsReadTime(Focused(), Variant::Null()); };
  for (TpulAction* A : {aMarkCommentAsRead, aMarkCommentAsUnread}) dgvOrderBookComment->addAction(A);
  dgvOrderBookComment->setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(dgvOrderBookComment, &TgarGridDBTableView::FocusedRecordChanged, this, [this](int) { FocusedCommentChanged(); });
}

// The flag must match the way of marking. With flag 2, a focus change compares 2 with 1 and does
// nothing, while the menu item compares 2 with 2 and is enabled; with flag 1 it is the reverse. A
// comment that already has a read time is refused either way, so the first reading is not
// overwritten.
bool TvkoOrderBookCommentEditFrame::CanMarkRead() const {
  TDataSet* D = DataSet();
  // A row being edited or inserted is left out because marking ends in a refresh of the whole
  // list.
  if (!D->Active() || D->IsEmpty() || D->State() == dsEdit || D->State() == dsInsert) return false;
  if (!D->CanModify() || Has(Value(D, BookField::ReadTime))) return false;
  const int32_t Flag = VarToIntOrZero(Value(D, "ReadTimeFlag"));
  return FAutoMarking ? Flag == 1 : Flag == 2;
}

// The counterpart of CanMarkRead: it needs a read time to clear and the privilege, and doesn't
// look at ReadTimeFlag.
bool TvkoOrderBookCommentEditFrame::CanMarkUnread() const {
  TDataSet* D = DataSet();
  return D->Active() && !D->IsEmpty() && D->State() != dsEdit && D->State() != dsInsert && Has(Value(D, BookField::ReadTime)) &&
         HasVkoReferenceBookPrivilege("asoSetOrderBookCommentRead", 1);
}

void TvkoOrderBookCommentEditFrame::FocusedCommentChanged() {
  // A comment meant for the user is read once it is shown to him.
  if (FRefreshing || DataFrame()->State() != TpulDataFrameState::dsBrowse) return;
  // The mode must be raised before Update, because the action may still hold the state computed
  // for the menu, where flag 1 leaves it disabled. It has to last through the trigger as well.
  const TpulRestoreValue AutoMarking(FAutoMarking, true);
  aMarkCommentAsRead->Update();
  if (aMarkCommentAsRead->isEnabled()) aMarkCommentAsRead->trigger();
}

// Sets the read time of the given comments, or clears it when ReadTime is Null. Nothing is written
// to the dataset here: if the call or the check of its answer throws, the refresh is not reached
// and the list stays as it was.
void TvkoOrderBookCommentEditFrame::SetCommentsReadTime(const std::vector<int32_t>& Ids, const Variant& ReadTime) {
  if (Ids.empty()) return;
  const Variant Answer = CallSetReadTime(IntegerArrayToVarByteArray(Ids), ReadTime);
  // A broken answer is refused before anything is shown as read.
  ReadCommentReadTimes(Answer, Ids, ReadTime);
  // What the server kept is the record now: the list is read again, the focused comment kept, and
  // no comment the re-read passes over is marked on the way.
  const Variant Focused = Value(DataSet(), BookField::Id);
  // Raised before the refresh and held until after Locate, since both can move the focus and so
  // call FocusedCommentChanged again.
  const TpulRestoreValue Refreshing(FRefreshing, true);
  DataFrame()->Refresh();
  if (Has(Focused)) DataSet()->Locate(BookField::Id, Focused, 0);
}

// The Id is kept twice: as the provider's parameter, which selects the comments, and in
// FOrderBookId, which OnNew writes into new rows. The data is not read again here, so this must
// come before the list is opened.
void TvkoOrderBookCommentEditFrame::SetOwnerIds(const Variant& OrderBookId, const Variant& DocNumber) {
  FOrderBookId = OrderBookId;
  FDocNumber = DocNumber;
  DataSet()->Params().ParamByName(BookField::OrderBookId).SetValue(OrderBookId);
  UpdateCaption();
}

void TvkoOrderBookCommentEditFrame::UpdateCaption() {
  const std::string Caption = "Примечания к заявке № " + VarToStr(FDocNumber);
  setWindowTitle(QString::fromStdString(Caption));
  // When the frame sits inside a form, the form's title is set too; window() returns the frame
  // itself when it has no parent window, and that title is already set.
  if (QWidget* Form = window(); Form && Form != this) Form->setWindowTitle(QString::fromStdString(Caption));
}

namespace {
// The book's Id and number from the key values.
void SplitKey(const Variant& KeyValues, Variant& Id, Variant& Number) {
  // A plain value is the Id alone, and Number keeps what the caller put into it.
  if (!VarIsArray(KeyValues)) {
    Id = KeyValues;
    return;
  }
  // The bounds are asked for, not assumed to start at 0. Keys of 57 and "A-12" give both values;
  // 57 alone, or 57 and Null, leaves Number as it was; an empty array has High below Low and gives
  // a Null Id.
  const int32_t Low = VarArrayLowBound(KeyValues, 1), High = VarArrayHighBound(KeyValues, 1);
  Id = Low <= High ? VarArrayGet(KeyValues, {Low}) : Variant::Null();
  if (Low + 1 <= High && Has(VarArrayGet(KeyValues, {Low + 1}))) Number = VarArrayGet(KeyValues, {Low + 1});
}
}  // namespace

bool TvkoOrderBookCommentEditFrame::Open(const Variant& KeyValues, bool ReadOnly, bool NoCreate) {
  // Number starts from the one already known, so opening by Id alone keeps the number given
  // earlier through SetOwnerIds.
  Variant Id, Number = FDocNumber;
  SplitKey(KeyValues, Id, Number);
  SetOwnerIds(Id, Number);
  // The comments are keyed by their own Id: the book is the provider's parameter, not a key.
  HookDataFrame();
  TpulCustomDataFrame* F = DataFrame();
  TpulDataFrameActions Allowed = F->AllowedActions();
  // The two limits only clear bits, so they combine: ReadOnly takes away editing and deleting,
  // NoCreate adding, copying and deleting, and both together leave none of these four.
  if (ReadOnly) Allowed &= TpulDataFrameActions(~(ActionBit(TpulDataFrameAction::daEdit) | ActionBit(TpulDataFrameAction::daDelete)));
  if (NoCreate)
    Allowed &= TpulDataFrameActions(~(ActionBit(TpulDataFrameAction::daNew) | ActionBit(TpulDataFrameAction::daCopy) |
                                      ActionBit(TpulDataFrameAction::daDelete)));
  F->SetAllowedActions(Allowed);
  const bool Done = F->Open();
  // Set again so that the title names the book whatever opening did to the window.
  UpdateCaption();
  return Done;
}

bool TvkoOrderBookCommentEditFrame::Edit(const Variant& KeyValues, bool NoCreate) {
  // The list is its own document: it opens for browsing, each comment is edited in turn.
  return Open(KeyValues, false, NoCreate);
}

// Registering and unregistering must use the same name, as it is the key by which the class is
// found.
void RegisterOrderBookCommentEditFrame() { RegisterEditFrameClass<TvkoOrderBookCommentEditFrame>(FrameClassName); }
void UnregisterOrderBookCommentEditFrame() { UnregisterClassFactory(FrameClassName); }
