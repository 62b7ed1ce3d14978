/*
 * Lets a user be looked up by name or alias and keeps the one picked as the frame's value. Two
 * data frames on one provider do the reading: FFind fills the grid through FFindSource, FUser
 * fetches a single record by GUID. Both ways end in ReadRecord, which fills FChosen and
 * FChosenClosed, and ShowUser then puts FChosen on the tsUser page. New, Open and Edit set the
 * state and the read-only flag, a choice sets FModified, and Apply checks FChosen before returning
 * to dsBrowse. LiveFrames leads from a find data frame back to its search frame.
 */
#include "framework/select/garUserEditExFrame.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "clientdata/DB.h"
#include "framework/garDataFrame.h"
#include "framework/ui/garDocOpen.h"
#include "session/garDsnapSessionData.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBTableView.h"
#include "framework/garLanguageManager.h"
#include "protocol/protAdmin.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulCodePage.h"
#include "clientdata/pulDB.h"
#include "controls/pulDialogs.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"

namespace {

const char* const UserViewProvider = protAdmin::AS_User_View.Name;
namespace User = protAdmin::User;

// GetDsnapSessionData may give null, so the frame can also be built without a session; its data
// set then has a provider name but no connection broker.
std::unique_ptr<TgarClientDataFrame> MakeUserFrame(const char* Name) {
  auto F = std::make_unique<TgarClientDataFrame>();
  F->SetName(Name);
  F->FrameDataSet()->SetProviderName(UserViewProvider);
  if (TgarDsnapSessionData* S = GetDsnapSessionData()) F->FrameDataSet()->SetConnectionBroker(&S->GetConnection());
  return F;
}

// A field's value as a multi-language value (a text field gives its text in the current language).
Variant MLValueOf(TField* F) {
  // A missing field counts as null, so callers may pass the result of FindField unchecked. A
  // multi-language field is returned as it is; wrapping it as well would leave the text of one
  // language.
  if (!F || F->IsNull()) return Variant::Null();
  if (dynamic_cast<TpulMultiLanguageField*>(F)) return F->AsVariant();
  Variant V = Variant::Null();
  SetMLText(V, GetCurrentLanguage(), Utf8ToWide(F->AsString()));
  return V;
}

// Blank input becomes Null rather than an empty pattern: "  iva% " gives "iva%", and "   " gives
// Null.
Variant PatternOf(const QLineEdit* E) {
  const QString T = E->text().trimmed();
  return T.isEmpty() ? Variant::Null() : Variant(T.toStdString());
}

bool Registered = false;

// The live search frames, for what their find data frame is handed to.
std::vector<TgarUserEditExFrame*>& LiveFrames() {
  static std::vector<TgarUserEditExFrame*> Frames;
  return Frames;
}

}  // namespace

TgarUserEditExFrame::TgarUserEditExFrame(QWidget* Owner)
    : TgarEditFrame(Owner), FFind(MakeUserFrame("dfUserFind")), FUser(MakeUserFrame("dfUser")),
      FFindSource(std::make_unique<TDataSource>()) {
  setObjectName(QStringLiteral("TgarUserEditExFrame"));
  LiveFrames().push_back(this);
  // The search values, so that a caller may fix some of them in the frame's parameter record.
  TParams& Search = FFind->FrameDataSet()->Params();
  // Find supplies values for these two only; the Boolean ones below are there for a caller to set.
  for (const char* Name : {User::UserAlias, User::UserName}) Search.CreateParam(ftString, Name, ptInput).SetSize(255);
  for (const char* Name : {User::UserDisabled, User::InternetAccess}) Search.CreateParam(ftBoolean, Name, ptInput);
  resize(520, 360);
  auto* Layout = new QVBoxLayout(this);
  pcPages = new QStackedWidget(this);
  pcPages->setObjectName(QStringLiteral("pcPages"));
  Layout->addWidget(pcPages);

  tsUser = new QWidget(pcPages);
  tsUser->setObjectName(QStringLiteral("tsUser"));
  auto* U = new QVBoxLayout(tsUser);
  lUserName = new QLabel(tsUser);
  lUserName->setObjectName(QStringLiteral("lUserName"));
  QFont Bold = lUserName->font();
  Bold.setBold(true);
  lUserName->setFont(Bold);
  lUserDescription = new QLabel(tsUser);
  lUserDescription->setObjectName(QStringLiteral("lUserDescription"));
  auto* bOther = new QPushButton(QStringLiteral("Выбрать другого..."), tsUser);
  bOther->setObjectName(QStringLiteral("bOther"));
  connect(bOther, &QPushButton::clicked, this, [this] { pcPages->setCurrentWidget(tsFind); });
  U->addWidget(lUserName);
  U->addWidget(lUserDescription);
  U->addWidget(bOther, 0, Qt::AlignLeft);
  U->addStretch();

  tsFind = new QWidget(pcPages);
  tsFind->setObjectName(QStringLiteral("tsFind"));
  auto* F = new QVBoxLayout(tsFind);
  auto* Params = new QGridLayout;
  const QString Hint = QStringLiteral("\"_\" - заменяет любой знак.\n\r\"%\" - заменяет любую последовательность знаков");
  eFindName = new QLineEdit(tsFind);
  eFindName->setObjectName(QStringLiteral("eFindName"));
  eFindName->setToolTip(Hint);
  eFindAlias = new QLineEdit(tsFind);
  eFindAlias->setObjectName(QStringLiteral("eFindAlias"));
  eFindAlias->setToolTip(Hint);
  bFind = new QPushButton(QStringLiteral("Найти"), tsFind);
  bFind->setObjectName(QStringLiteral("bFind"));
  Params->addWidget(new QLabel(QStringLiteral("Имя:"), tsFind), 0, 0);
  Params->addWidget(eFindName, 0, 1);
  Params->addWidget(new QLabel(QStringLiteral("Псевдоним:"), tsFind), 1, 0);
  Params->addWidget(eFindAlias, 1, 1);
  // Row 0, column 2, two rows high: the button stands beside both edits.
  Params->addWidget(bFind, 0, 2, 2, 1, Qt::AlignTop);
  F->addLayout(Params);
  gvFind = new TgarGridDBTableView(tsFind);
  gvFind->setObjectName(QStringLiteral("gvFind"));
  F->addWidget(gvFind, 1);
  // Wide enough for a full name, a log-in name and a short description.
  const struct {
    const char *Field, *Name, *Caption;
    int Width;
  } Columns[] = {{User::name_multilanguage, "clName", "Имя", 220},
                 {User::alias, "clAlias", "Псевдоним", 110},
                 {User::description_multilanguage, "clDescription", "Описание", 160}};
  for (const auto& C : Columns) {
    TgarGridColumn* Column = gvFind->AddColumn(C.Field, C.Name);
    Column->Caption = C.Caption;
    Column->Width = C.Width;
  }
  gvFind->SyncHeader();
  FFindSource->SetDataSet(FFind->GetDataSet());
  gvFind->DataController()->SetDataSource(FFindSource.get());
  connect(bFind, &QPushButton::clicked, this, [this] { Find(); });
  connect(eFindName, &QLineEdit::returnPressed, this, [this] { Find(); });
  connect(eFindAlias, &QLineEdit::returnPressed, this, [this] { Find(); });
  connect(gvFind, &QAbstractItemView::doubleClicked, this, [this] { ChooseFocused(); });

  pcPages->addWidget(tsUser);
  pcPages->addWidget(tsFind);
  pcPages->setCurrentWidget(tsFind);
}

// The grid is a child widget, deleted by the QWidget base destructor, which runs after the members
// FFindSource and FFind are gone. Both links are cut here, or the grid would be left with a
// pointer to a freed data source. Leaving LiveFrames keeps OfFindDataFrame from reading a dead
// frame.
TgarUserEditExFrame::~TgarUserEditExFrame() {
  std::erase(LiveFrames(), this);
  gvFind->DataController()->SetDataSource(nullptr);
  FFindSource->SetDataSet(nullptr);
}

void TgarUserEditExFrame::SetStartPage(int Page) { FStartPage = Page; }

// The data set gets its own copy of the handler. A given handler switches filtering on even while
// the data set is closed, so it is in place before the first Find; an empty one switches filtering
// off on an open data set.
void TgarUserEditExFrame::SetFindFilter(TgarUserFindFilterEvent Handler) {
  FFindFilter = std::move(Handler);
  TDataSet* D = FFind->GetDataSet();
  D->OnFilterRecord = FFindFilter;
  if (D->Active() || FFindFilter) D->SetFiltered(static_cast<bool>(FFindFilter));
}

// The handler runs at once and is not kept, so whatever it wants for later searches it must set on
// the data frame itself.
void TgarUserEditExFrame::InitFindDataFrame(TgarInitFindDataFrameEvent Handler) {
  if (Handler) Handler(FFind.get());
}

// Compares addresses only; a null DataFrame matches nothing.
TgarUserEditExFrame* TgarUserEditExFrame::OfFindDataFrame(const TgarCustomDataFrame* DataFrame) {
  for (TgarUserEditExFrame* F : LiveFrames())
    if (DataFrame && F->FFind.get() == DataFrame) return F;
  return nullptr;
}

// The order matters: pending parameter edits are posted, the patterns are set, and only then is
// the data set opened with them. A list that is already open is closed first so that it is fetched
// anew.
void TgarUserEditExFrame::Find() {
  // Values typed in the parameter record go with the search.
  if (TgarInternalParamsDataSource* P = FFind->ParamsDataSet();
      P && P->Active() && (P->State() == dsEdit || P->State() == dsInsert)) {
    P->Validate();
    P->Post();
  }
  // Built by appending: gcc 12 warns (wrongly) of bounds on the short-string copy of operator+ chains.
  std::string Names;
  // Names and values pair up by position, UserName with eFindName and UserAlias with eFindAlias,
  // so change both lists together.
  Names.append(User::UserName).append(";").append(User::UserAlias);
  FFind->InitParamValue(Names,
                        VarArrayOf({PatternOf(eFindName), PatternOf(eFindAlias)}));
  if (FFind->GetActive()) FFind->Close();
  FFind->Open();
  gvFind->setFocus();
  // With a row focused, Apply can take the first user found without a click. An empty result has
  // no row 0 to focus.
  if (gvFind->DataController()->RecordCount() > 0) gvFind->FocusRecord(0);
}

// Reads the record D stands on, so callers position D first. The guid field must exist, as the
// result of FieldByName is used unchecked; a missing name or description becomes Null, and a
// missing disabled field counts as an active account. FChosenClosed is set along with Info, so
// Info should be FChosen, which is what both callers pass.
void TgarUserEditExFrame::ReadRecord(TDataSet* D, TgarUserInfo& Info) {
  TField* Closed = D->FindField(User::disabled);
  FChosenClosed = Closed && VarToIntDef(Closed->AsVariant(), 0) != 0;
  SetUserInfoValues(D->FieldByName(User::guid)->AsVariant(), MLValueOf(D->FindField(User::name_multilanguage)),
                    MLValueOf(D->FindField(User::description_multilanguage)), Info);
}

// Returns false and changes nothing when no row is focused, the data set is closed or the frame is
// read-only.
bool TgarUserEditExFrame::ChooseFocused() {
  TgarGridDBDataController* C = gvFind->DataController();
  const int R = gvFind->FocusedRecordIndex();
  TDataSet* D = FFind->GetDataSet();
  if (R < 0 || !D->Active() || FReadOnly) return false;
  // ReadRecord takes the data set's current record, so the data set must first be moved to the
  // focused row.
  C->LocateRecord(R);
  ReadRecord(D, FChosen);
  FModified = true;
  // A frame in dsNew stays there; only browsing turns into editing.
  if (State() == TgarDataFrameState::dsBrowse) SetState(TgarDataFrameState::dsEdit);
  ShowUser();
  return true;
}

// The caller gives no account state, so the flag is reset and Apply will not ask about a closed
// account for this user.
bool TgarUserEditExFrame::SetUserInfo(const TgarUserInfo& Info) {
  if (FReadOnly) return false;
  FChosen = Info;
  FChosenClosed = false;
  FModified = true;
  ShowUser();
  return true;
}

std::string TgarUserEditExFrame::GetIdentityText() {
  std::string Text;
  UserInfoDisplayText(FChosen, GetCurrentLanguage(), Text);
  return Text;
}

// Switches to tsUser as its last step, so a caller that wants the find page must select it
// afterwards, as Open does.
void TgarUserEditExFrame::ShowUser() {
  std::string Name, Description;
  UserInfoDisplayText(FChosen, GetCurrentLanguage(), Name);
  if (!FChosen.Description.IsNull()) Description = WideToUtf8(GetMLText(FChosen.Description, GetCurrentLanguage()));
  lUserName->setText(QString::fromStdString(Name));
  lUserDescription->setText(QString::fromStdString(Description));
  pcPages->setCurrentWidget(tsUser);
}

// On false FChosen still holds the previous user, which is why Open clears it then.
bool TgarUserEditExFrame::LoadUser(const Variant& Key) {
  FUser->InitParamValue(User::guid, Key);
  if (FUser->GetActive()) FUser->Close();
  FUser->Open();
  TDataSet* D = FUser->GetDataSet();
  if (!D->Active() || D->IsEmpty()) return false;
  ReadRecord(D, FChosen);
  return true;
}

// Read-only is lifted because an earlier Open may have set it, and ChooseFocused would then
// refuse.
bool TgarUserEditExFrame::New() {
  ClearUserInfoValues(FChosen);
  FChosenClosed = false;
  FReadOnly = false;
  FModified = false;
  pcPages->setCurrentWidget(tsFind);
  SetState(TgarDataFrameState::dsNew);
  return true;
}

// A key that finds nothing is not reported as a failure: the frame shows an empty user and the
// result is still true. With FStartPage at its initial 3, opening for change ends on tsFind and
// opening read-only ends on tsUser.
bool TgarUserEditExFrame::Open(const Variant& KeyValues, bool ReadOnly, bool) {
  FReadOnly = ReadOnly;
  FModified = false;
  if (!LoadUser(KeyValues)) {
    ClearUserInfoValues(FChosen);
    FChosenClosed = false;
  }
  ShowUser();
  // The find page when asked for, and only where a choice can be made.
  if ((FStartPage == 3 || FStartPage == 4) && !ReadOnly) pcPages->setCurrentWidget(tsFind);
  SetState(TgarDataFrameState::dsBrowse);
  return true;
}

// Open leaves the state at dsBrowse, so dsEdit has to be set after it.
bool TgarUserEditExFrame::Edit(const Variant& KeyValues, bool NoCreate) {
  Open(KeyValues, false, NoCreate);
  SetState(TgarDataFrameState::dsEdit);
  return true;
}

// When the find page has no focused row, or the frame is read-only and ChooseFocused refuses,
// FChosen keeps what an earlier Open, choice or SetUserInfo left there, and IsNoUser judges that.
bool TgarUserEditExFrame::Apply() {
  // OK on the find page takes the focused user.
  if (pcPages->currentWidget() == tsFind && gvFind->FocusedRecordIndex() >= 0) ChooseFocused();
  if (IsNoUser(FChosen)) {
    ShowWarning("Пользователь не выбран");
    return false;
  }
  if (FConfirmClosedAccount && FChosenClosed && !ConfirmWarning("Учетная запись выбранного пользователя неактивна. Продолжить?"))
    return false;
  // dsApplied is only passed through; back in dsBrowse, a further choice moves the frame to dsEdit
  // again.
  SetState(TgarDataFrameState::dsApplied);
  SetState(TgarDataFrameState::dsBrowse);
  FModified = false;
  return true;
}

void RegisterUserEditExFrame() {
  // Leaving early keeps Registered as it was: false when the name belongs to another frame, true
  // on a repeated call.
  if (IsClassRegistered(UserSearchFrameClassName)) return;
  RegisterEditFrameClass<TgarUserEditExFrame>(UserSearchFrameClassName);
  Registered = true;
}

void UnregisterUserEditExFrame() {
  if (!Registered) return;
  UnregisterClassFactory(UserSearchFrameClassName);
  Registered = false;
}
