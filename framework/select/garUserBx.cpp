/*
 * Shows a user of the system in a button edit or a grid column and lets another be picked in the
 * search frame. A button click finds out whether there is a user now, then opens the search frame
 * for a new choice or on that user's GUID, and the options prepare the frame as it initialises. On
 * a save the sender is asked for the chosen user, which goes through a user-info provider into the
 * control's own record or the data's fields. Controls are children of their edit, while grid
 * columns belong to the box's columns manager and go with it.
 */
#include "framework/select/garUserBx.h"
#include "controls/grid/garDocumentControl.h"

#include "clientdata/DB.h"
#include "controls/grid/garCustomEdit.h"
#include "framework/garDataFrame.h"
#include "framework/ui/garDocOpen.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garMLCtrls.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"

namespace {


// The search frame (or a widget above it) as a user select frame.
IgarUserSelectFrame* SelectFrameOf(QObject* Frame) {
  // The interface is no QObject, so only dynamic_cast can find it. A null Frame skips the loop and
  // gives nullptr.
  for (QObject* O = Frame; O; O = O->parent())
    if (auto* F = dynamic_cast<IgarUserSelectFrame*>(O)) return F;
  return nullptr;
}

void InitUserSelectFrame(TgarCustomEditFrame* Frame, const TgarUserColumnOptions& Options, bool HasUser) {
  // A frame without the interface skips the page and filter setup but still gets OnFrameInit
  // below.
  if (IgarUserSelectFrame* F = SelectFrameOf(Frame)) {
    // Tested first because the handler is called at once; the filter below is handed over even
    // when empty.
    if (Options.OnInitFindDataFrame) F->InitFindDataFrame(Options.OnInitFindDataFrame);
    F->SetStartPage(UserStartPage(Options.StartPage, HasUser));
    F->SetFindFilter(Options.OnFindFilter);
  }
  // Runs after the start page and filter are set, so a handler here can still replace both.
  if (Options.OnFrameInit) Options.OnFrameInit(Frame);
}

}  // namespace

TgarUserColumnOptions MakeUserColumnOptions(uint8_t StartPage, bool ViewOnly, bool AutoApply,
                                            std::function<void(TgarCustomEditFrame* Frame)> OnFrameInit,
                                            TgarInitFindDataFrameEvent OnInitFindDataFrame,
                                            TgarUserFindFilterEvent OnFindFilter, bool HookEditor) {
  TgarUserColumnOptions O;
  O.OnFrameInit = std::move(OnFrameInit);
  O.OnInitFindDataFrame = std::move(OnInitFindDataFrame);
  O.OnFindFilter = std::move(OnFindFilter);
  O.StartPage = StartPage;
  O.ViewOnly = ViewOnly;
  O.AutoApply = AutoApply;
  O.HookEditor = HookEditor;
  return O;
}

// Only 1 and 4 pass through. StartPage 0 gives 2 with a user and 3 without, and so does an
// explicit 3: with a user it still becomes 2.
uint8_t UserStartPage(uint8_t StartPage, bool HasUser) {
  if (StartPage == 1 || StartPage == 4) return StartPage;
  return HasUser ? 2 : 3;
}

// ---- user controls ----------------------------------------------------------------------------------------------

TgarCustomUserControl::TgarCustomUserControl(TgarCustomEdit* Edit, const TgarUserColumnOptions& Options)
    : QObject(Edit), FEdit(Edit), FOptions(Options) {
  // The edit's button chooses; the edit shows the user's name, not the GUID.
  if (auto* B = dynamic_cast<TgarButtonEditProperties*>(Edit->Properties()))
    B->OnGetDisplayText = [this](const Variant&, std::string& Text) {
      // The edit's own value is ignored: the user is read from the provider each time the text is
      // asked for, so the text follows the record even when the edit value stays the same.
      TgarUserInfo Info;
      GetUserInfo(Info);
      UserInfoDisplayText(Info, GetControlLanguage(FEdit), Text);
    };
  Edit->Properties()->OnButtonClick = [this](QObject*, int) { SelectUser(); };
}

TgarCustomUserControl::~TgarCustomUserControl() = default;

// OnGetProvider is asked on each call, so its answer may change over time and is not kept. The
// control's own provider serves only when there is no handler or it leaves the pointer empty.
IgarUserInfoProviderPtr TgarCustomUserControl::Provider() {
  if (OnGetProvider) {
    IgarUserInfoProviderPtr P;
    OnGetProvider(P);
    if (P) return P;
  }
  // A flag is needed because CreateProvider may leave the pointer empty, as the base version does,
  // and a null test would then call it again each time. Making it on first use also lets the
  // derived override run, which a call from the base constructor would not.
  if (!FProviderMade) {
    CreateProvider(FProvider);
    FProviderMade = true;
  }
  return FProvider;
}

// Without a provider the values are cleared, so callers see "no user" and not what Info held
// before.
void TgarCustomUserControl::GetUserInfo(TgarUserInfo& Info) {
  if (IgarUserInfoProviderPtr P = Provider())
    P->GetUserInfo(Info);
  else
    ClearUserInfoValues(Info);
}

// False when there is no provider or it refuses the user; overrides go on with their own work only
// after true.
bool TgarCustomUserControl::SetUser(const TgarUserInfo& Info) {
  IgarUserInfoProviderPtr P = Provider();
  return P && P->SetUserInfo(Info);
}

void TgarCustomUserControl::EditChanged() { FEdit->Properties()->Changed(); }

void TgarCustomUserControl::SetUserAndNotify(const TgarUserInfo& Info) {
  // A handler that sets Handled takes over completely: nothing is written, the edit is not
  // refreshed and OnUserChanged stays silent. A refused SetUser is just as silent.
  bool Handled = false;
  if (OnSetUser) OnSetUser(Info, Handled);
  if (!Handled && SetUser(Info)) {
    EditChanged();
    if (OnUserChanged) OnUserChanged();
  }
}

// The user is read again when the frame initialises, so the start page fits the user of that
// moment.
void TgarCustomUserControl::InitSelectFrame(TgarCustomEditFrame* Frame) {
  TgarUserInfo Info;
  GetUserInfo(Info);
  InitUserSelectFrame(Frame, FOptions, !IsNoUser(Info));
}

void TgarCustomUserControl::UserChosen(QObject* Sender, TgarApplicationDocument* Document, const Variant& KeyValues,
                                       bool IsNew) {
  // A sender that is no user-info provider changes nothing here.
  if (auto* P = dynamic_cast<IgarUserInfoProvider*>(Sender)) {
    TgarUserInfo Info;
    P->GetUserInfo(Info);
    SetUserAndNotify(Info);
  }
  // Told of the save in either case, also when OnSetUser handled the user or SetUser refused it.
  if (OnUserSelected) OnUserSelected(Sender, Document, KeyValues, IsNew);
}

void TgarCustomUserControl::SelectUser() {
  TgarUserInfo Info;
  GetUserInfo(Info);
  const TgarEditFrameInit Init = [this](TgarCustomEditFrame* F) { InitSelectFrame(F); };
  // The control is a QObject and can itself be the object the callback is bound to; the grid
  // column needs FAlive for that.
  const auto Saved = TgarDocumentSavedEvent::Bind(
      this, this, [this](QObject* S, TgarApplicationDocument* D, const Variant& K, bool N) { UserChosen(S, D, K, N); });
  // ViewOnly counts only for an existing user. With none, the frame opens for a new choice
  // whatever the option says.
  if (IsNoUser(Info))
    CreateNewEditFrameInContext(UserSearchFrameClassName, true, Init, {}, Saved, {});
  else
    OpenEditFrameInContext(UserSearchFrameClassName, Info.UserGUID, false, Init, Saved, {}, FOptions.ViewOnly, false, true,
                           {});
}

// The provider gets the address of FUserInfo, so the record stays in the control and SetUser can
// read the GUID back from it.
void TgarUserControl::CreateProvider(IgarUserInfoProviderPtr& Provider) {
  Provider = std::make_shared<TgarRecordUserInfoProvider>(&FUserInfo);
}

bool TgarUserControl::SetUser(const TgarUserInfo& Info) {
  if (!TgarCustomUserControl::SetUser(Info)) return false;
  // Set before SetUserAndNotify calls EditChanged, so the edit already holds the new GUID when its
  // text is refreshed.
  Edit()->SetEditValue(FUserInfo.UserGUID);
  return true;
}

// Tells the edit when the record or one of the user's fields changed.
class TgarDataFrameUserControl::TUserDataLink : public TDataLink {
public:
  TUserDataLink(TgarDataFrameUserControl* Owner, const TgarUserInfoFieldNames& Names) : FOwner(Owner), FNames(Names) {}

protected:
  void RecordChanged(TField* Field) override {
    // A null Field stands for the whole record and always refreshes the edit. Names compare
    // without regard to case, and an empty name or description field is left out of the
    // comparison.
    if (!Field || AnsiSameText(Field->FieldName(), FNames.GuidField) ||
        (!FNames.NameField.empty() && AnsiSameText(Field->FieldName(), FNames.NameField)) ||
        (!FNames.DescriptionField.empty() && AnsiSameText(Field->FieldName(), FNames.DescriptionField)))
      FOwner->EditChanged();
  }
  void ActiveChanged() override { FOwner->EditChanged(); }

private:
  TgarDataFrameUserControl* FOwner;
  TgarUserInfoFieldNames FNames;
};

TgarDataFrameUserControl::TgarDataFrameUserControl(TgarCustomEdit* Edit, TgarCustomClientDataFrame* DataFrame,
                                                   TDataSet* DataSet, const TgarUserColumnOptions& Options,
                                                   const TgarUserInfoFieldNames& FieldNames)
    : TgarCustomUserControl(Edit, Options), FDataFrame(DataFrame), FDataSet(DataSet), FFieldNames(FieldNames),
      FLink(std::make_unique<TUserDataLink>(this, FieldNames)) {
  // Attached in the constructor's body, when the control's fields are set, so a notice arriving
  // from here on finds them ready. With only a dataset there is no link, and the edit is refreshed
  // through SetUserAndNotify.
  if (FDataFrame)
    FLink->SetDataSource(FDataFrame->GetDataSource());
}

// Detached first, so that no data event calls EditChanged on a control that is going away.
TgarDataFrameUserControl::~TgarDataFrameUserControl() { FLink->SetDataSource(nullptr); }

void TgarDataFrameUserControl::CreateProvider(IgarUserInfoProviderPtr& Provider) {
  // The data frame wins when both are given; with neither, the control has no provider and shows
  // no user.
  if (FDataFrame)
    Provider = std::make_shared<TgarCustomDataFrameUserInfoProvider>(FDataFrame, FFieldNames.GuidField, FFieldNames.NameField,
                                                                     FFieldNames.DescriptionField);
  else if (FDataSet)
    Provider = std::make_shared<TgarCustomDataSetUserInfoProvider>(FDataSet, FFieldNames.GuidField, FFieldNames.NameField,
                                                                   FFieldNames.DescriptionField);
  else
    Provider.reset();
}

bool TgarDataFrameUserControl::SetUser(const TgarUserInfo& Info) {
  if (!TgarCustomUserControl::SetUser(Info)) return false;
  // Applies only after a successful write and only while the frame is editing. A control over a
  // bare dataset ignores AutoApply.
  if (Options().AutoApply && FDataFrame && DataFrameEditing(FDataFrame)) FDataFrame->Apply();
  return true;
}

// ---- the data-frame user column ------------------------------------------------------------------------------------

TgarDataFrameDCUserColumn::TgarDataFrameDCUserColumn(TgarGridDBDataController* Controller, TgarGridColumn* Column,
                                                     TgarCustomClientDataFrame* DataFrame,
                                                     const TgarUserColumnOptions& Options, const std::string& GuidField,
                                                     const std::string& NameField, const std::string& DescriptionField)
    : TgarDCUserColumn(Controller, Column, false, GuidField, NameField, DescriptionField), FDataFrame(DataFrame),
      FOptions(Options), FAlive(std::make_unique<QObject>()) {
  OnButtonClick = [this](TgarCustomCellData* D, QObject* Edit, int Index) { SelectUserFromColumn(D, Edit, Index); };
  // The destructor clears this hook under the same condition; change both together.
  if (FOptions.HookEditor)
    EditProperties()->OnGetDisplayText = [this](const Variant& Value, std::string& Text) { GetValueText(Value, Text); };
}

TgarDataFrameDCUserColumn::~TgarDataFrameDCUserColumn() {
  // The hook captures this column, so it must not stay on edit properties that may live longer.
  if (FOptions.HookEditor) EditProperties()->OnGetDisplayText = nullptr;
}

void TgarDataFrameDCUserColumn::InitSelectFrame(TgarCustomEditFrame* Frame) {
  // FHasUser comes from the last button click, so SelectUserFromColumn must set it before it opens
  // the frame.
  InitUserSelectFrame(Frame, FOptions, FHasUser);
}

void TgarDataFrameDCUserColumn::SelectUserFromColumn(TgarCustomCellData* CellData, QObject* Edit, int) {
  // A missing cell and an empty one both count as no user, which also switches ViewOnly off for
  // this choice.
  FHasUser = CellData && !CellData->IsEmpty();
  const bool ViewOnly = FHasUser && FOptions.ViewOnly;
  Variant Guid = Variant::Null();
  if (auto* U = dynamic_cast<TgarGuidUserData*>(CellData); U && FHasUser) Guid = U->UserInfo.UserGUID;
  // The in-place editor is writable for the time of the choice only.
  auto* E = qobject_cast<TgarCustomEdit*>(Edit);
  const bool WasReadOnly = E && E->Properties()->ReadOnly();
  if (E) E->Properties()->SetReadOnly(false);
  // Puts the read-only state back on any way out of the method, an exception included. QPointer
  // turns null if the editor is destroyed while the search frame is open, and then nothing is
  // restored.
  struct TRestore {
    QPointer<TgarCustomEdit> E;
    bool ReadOnly;
    ~TRestore() {
      if (E) E->Properties()->SetReadOnly(ReadOnly);
    }
  } Restore{E, WasReadOnly};
  const TgarEditFrameInit Init = [this](TgarCustomEditFrame* F) { InitSelectFrame(F); };
  // Bound to FAlive, which is destroyed with the column, so a late save does not reach a deleted
  // column.
  const auto Saved = TgarDocumentSavedEvent::Bind(
      FAlive.get(), this,
      [this](QObject* S, TgarApplicationDocument* D, const Variant& K, bool N) { UserChosenInColumn(S, D, K, N); });
  if (!FHasUser)
    CreateNewEditFrameInContext(UserSearchFrameClassName, true, Init, {}, Saved, {});
  else
    OpenEditFrameInContext(UserSearchFrameClassName, Guid, false, Init, Saved, {}, ViewOnly, false, true, {});
}

void TgarDataFrameDCUserColumn::UserChosenInColumn(QObject* Sender, TgarApplicationDocument*, const Variant&, bool) {
  auto* P = dynamic_cast<IgarUserInfoProvider*>(Sender);
  // Without a data frame there is nowhere to write, so the choice is dropped.
  if (!P || !FDataFrame) return;
  TgarUserInfo Info;
  P->GetUserInfo(Info);
  // Made anew for each choice from the fields the three columns are bound to; it writes to the
  // data frame's record, not to the cell data passed on the click.
  TgarCustomDataFrameUserInfoProvider Writer(FDataFrame, GuidColumn()->FieldName, NameColumn()->FieldName,
                                             DescriptionColumn()->FieldName);
  if (Writer.SetUserInfo(Info) && FOptions.AutoApply && DataFrameEditing(FDataFrame)) FDataFrame->Apply();
}

// ---- the box -----------------------------------------------------------------------------------------------------

TgarUserBox::TgarUserBox(QWidget* Owner) : TpulFrame(Owner) {
  setObjectName(QStringLiteral("TgarUserBox"));
  resize(115, 48);
  setVisible(false);
  // Both hooks capture the box, which is why the destructor runs the destruction step itself.
  OnCreate = [this](QObject* Sender) { pulFrameCreate(Sender); };
  OnDestroy = [this](QObject* Sender) { pulFrameDestroy(Sender); };
  // Made at once as well, so that a box created without its creation step works.
  FColumnsManager = std::make_unique<TgarColumnsManager>();
}

// The destruction step runs here, while the box is still whole: the frame's own destructor would
// run it only after this part of the object is gone.
TgarUserBox::~TgarUserBox() { BeforeDestruction(); }

void TgarUserBox::pulFrameCreate(QObject*) {
  // Keeps a manager that already exists: a new one would destroy the columns added so far.
  if (!FColumnsManager) FColumnsManager = std::make_unique<TgarColumnsManager>();
}

// Destroys the columns too, so pointers returned by the Add methods are invalid from here on.
void TgarUserBox::pulFrameDestroy(QObject*) { FColumnsManager.reset(); }

TgarDataFrameDCUserColumn* TgarUserBox::AddDataFrameUserColumn(TgarCustomClientDataFrame* DataFrame,
                                                              TgarGridDBDataController* Controller, TgarGridColumn* Column,
                                                              const TgarUserColumnOptions& Options,
                                                              const std::string& GuidField, const std::string& NameField,
                                                              const std::string& DescriptionField) {
  // Makes sure there is a manager to add to, even if the destruction step has already dropped it.
  pulFrameCreate(this);
  auto Cover = std::make_unique<TgarDataFrameDCUserColumn>(Controller, Column, DataFrame, Options, GuidField, NameField,
                                                           DescriptionField);
  Cover->Language = GetLanguage();
  // The manager takes ownership and the caller gets a plain pointer. The cast relies on AddCover
  // returning the very cover it was given.
  return static_cast<TgarDataFrameDCUserColumn*>(FColumnsManager->AddCover(std::move(Cover)));
}

TgarEditValueLookupGridColumn* TgarUserBox::AddEditValueLookupColumn(
    TgarGridDBDataController* Controller, TgarGridColumn* Column, TgarCellDataClass CellDataClass,
    std::function<void(const Variant& Value, TgarCustomCellData*& CellData)> Handler) {
  pulFrameCreate(this);
  return static_cast<TgarEditValueLookupGridColumn*>(FColumnsManager->AddCover(
      std::make_unique<TgarEditValueLookupGridColumn>(Controller, Column, std::move(CellDataClass), std::move(Handler))));
}

// The const_cast is there only because GetControlLanguage takes a non-const control.
uint32_t TgarUserBox::GetLanguage() const { return GetControlLanguage(const_cast<TgarUserBox*>(this)); }
