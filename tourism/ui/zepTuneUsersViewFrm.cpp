#include "tourism/ui/zepTuneUsersViewFrm.h"

#include <QApplication>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDBUtils.h"
#include "connection/rotInterchange.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/pulDialogs.h"
#include "controls/pulVclUtils.h"
#include "framework/desktop/bifDesktopTree.h"
#include "framework/desktop/garDBExctvFrame.h"
#include "framework/garDBClient.h"
#include "framework/garDataFrame.h"
#include "framework/garReferenceLookup.h"
#include "protocol/protZepReference.h"
#include "clientdata/pulFieldText.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/cards/vkcCardEditors.h"
#include "tourism/cards/vkcPartnerEditFrm.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/zepEnvironment.h"
#include "runtime/pulRestore.h"

namespace Z = protZepReference;
namespace ZF = protZepReference::Field;

namespace {

constexpr const char* UserContactId = "UserContactId";
constexpr const char* CheckPasswordText = "checkpasswordtext";
constexpr const char* NoticeReceiverId = "NoticeReceiverId";
// A password is never shown, whatever its length.
constexpr const char* PasswordMask = "●●●●●●";

void AddInternalCalcField(TDataSet& DataSet, const char* Name, TFieldType Type, int32_t Size) {
  std::unique_ptr<TField> Field = CreateFieldOfType(Type, Size);
  Field->SetFieldName(Name);
  Field->SetFieldKind(fkInternalCalc);
  DataSet.AddField(std::move(Field));
}

TgarChildClientDataFrame* AddChild(TgarClientDataFrame* Master, const char* Name, const char* Field) {
  auto Child = std::make_unique<TgarChildClientDataFrame>();
  Child->SetName(Name);
  Child->SetDataSetFieldName(Field);
  auto* Frame = static_cast<TgarChildClientDataFrame*>(Master->AddDetailFrame(std::move(Child)));
  TgarNestedFrameClientDataset* D = Frame->FrameDataSet();
  D->SetName(Field);
  D->SetDataSetDataSet(Master->FrameDataSet());
  D->SetDataSetFieldName(Field);
  Frame->SetAllowedActions(ActionBit(TpulDataFrameAction::daView) | ActionBit(TpulDataFrameAction::daEdit) |
                           ActionBit(TpulDataFrameAction::daNew) | ActionBit(TpulDataFrameAction::daDelete));
  return Frame;
}

// A row written into a child frame's dataset by the view itself, not by the user.
template <class F>
void WriteRow(TpulCustomDataFrame* Frame, F&& Write) {
  TDataSet* D = Frame ? Frame->GetDataSet() : nullptr;
  if (!D || !D->Active()) return;
  Frame->BeginInternalChange();
  try {
    Write(D);
    if (D->State() == dsEdit || D->State() == dsInsert) D->Post();
  } catch (...) {
    if (D->State() == dsEdit || D->State() == dsInsert) D->Cancel();
    Frame->EndInternalChange();
    throw;
  }
  Frame->EndInternalChange();
}

Variant FieldValue(TDataSet* D, const std::string& Name) {
  TField* F = D && D->Active() && !D->IsEmpty() ? D->FindField(Name) : nullptr;
  return F ? F->Value() : Variant::Null();
}

}  // namespace

TzepTuneUsersViewFrame::TzepTuneUsersViewFrame(QWidget* Owner) : TgarClientViewFrame(Owner) {
  setObjectName("zepTuneUsersViewFrame");
  resize(980, 420);
  adTuneUser.SetName("adTuneUser");
  adTuneUser.SetCaption("Пользователь");
  adTuneUser.SetDisplayMode(dmInplace);
  DataFrame->SetCaption("Настройка пользователей");
  DataFrame->SetApplicationDocument(&adTuneUser);
  DataFrame->SetAutoProcessing(dapDocumentList);
  TgarFrameClientDataset* D = DataSet();
  D->SetAutoAssignKeyValue(false);
  if (DesktopConnectionBrokerHook())
    if (TgarConnectionBroker* B = DesktopConnectionBrokerHook()()) D->SetConnectionBroker(B);
  SetupKind();
  AddInternalCalcField(*D, CheckPasswordText, ftString, 255);
  if (!FPersonalCard) {
    AddInternalCalcField(*D, UserContactId, ftInteger, 0);
    AddInternalCalcField(*D, ZF::CanTuneUser, ftBoolean, 0);
    AddInternalCalcField(*D, ZF::CanWalletPayment, ftBoolean, 0);
    dfAs_userrole = AddChild(DataFrame.get(), "dfAs_userrole", ZF::AS_UserRole);
    dfVko_user = AddChild(DataFrame.get(), "dfVko_user", ZF::vko_User);
    D->SetCalcFieldsByDetails(true);
    D->SetAutoInternalCalcByDetailFields(std::string(UserContactId) + ";" + ZF::CanTuneUser + ";" + ZF::CanWalletPayment);
  }
  D->OnCalcFields = [this](TDataSet* DataSet) { CalcFields(DataSet); };
  // A personal card's account is the card's own: it is seen and changed, never added or deleted.
  if (FPersonalCard) DataFrame->SetAllowedActions(ActionBit(TpulDataFrameAction::daView) | ActionBit(TpulDataFrameAction::daEdit));

  struct TCol {
    TgarGridColumn** Column;
    const char* Field;
    const char* Name;
    const char* Caption;
    int Width;
  };
  const TCol Columns[] = {{&gcName, ZF::name_multilanguage, "gcName", "Имя пользователя", 240},
                          {&gcAlias, ZF::alias, "gcAlias", "Логин", 120},
                          {&gcPassword, ZF::passwordtext, "gcPassword", "Пароль", 100},
                          {&gcCheckPassword, CheckPasswordText, "gcCheckPassword", "Подтвердите пароль", 140},
                          {&gcUserContactId, UserContactId, "gcUserContactId", "Контактная информация", 230},
                          {&gcDisabled, ZF::disabled, "gcDisabled", "Учетная запись закрыта", 170},
                          {&gcCanTuneUser, ZF::CanTuneUser, "gcCanTuneUser", "Настройки личного кабинета", 190},
                          {&gcCanWalletPayment, ZF::CanWalletPayment, "gcCanWalletPayment", "Разрешена работа с платежами ", 210}};
  for (const TCol& C : Columns) {
    const std::string Field = C.Field;
    // A personal card keeps name, login and passwords; a subagency does not pay from here.
    if (FPersonalCard && (Field == UserContactId || Field == ZF::disabled || Field == ZF::CanTuneUser || Field == ZF::CanWalletPayment))
      continue;
    if (FSubagency && Field == ZF::CanWalletPayment) continue;
    TgarGridColumn* Col = GridView->AddColumn(C.Field, C.Name);
    Col->Caption = C.Caption;
    Col->Width = C.Width;
    Col->Editing = true;
    *C.Column = Col;
  }
  for (TgarGridColumn* Col : {gcPassword, gcCheckPassword}) {
    auto* P = new TgarTextEditProperties(GridView);
    P->SetPassword(true);
    Col->Properties = P;
    Col->OnGetDisplayText = [Col](const TgarGridDBDataController* C, int R) {
      return VarIsEmptyValue(C->GetValue(R, Col)) ? std::string() : std::string(PasswordMask);
    };
  }
  for (TgarGridColumn* Col : {gcDisabled, gcCanTuneUser, gcCanWalletPayment})
    if (Col) Col->Properties = new TgarCheckBoxProperties(GridView);
  if (gcUserContactId) {
    auto* P = new TgarLookupComboBoxProperties(GridView);
    P->SetKeyFieldNames(ZF::Id);
    P->SetListFieldNames(ZF::shortname);
    TgarEditButton Card;
    Card.Kind = bkEllipsis;
    const int CardButton = P->AddButton(Card);
    P->OnButtonClick = [this, CardButton](QObject*, int Index) {
      if (Index == CardButton) EditUserContact();
    };
    gcUserContactId->Properties = P;
    gcUserContactId->OnGetDisplayText = [this](const TgarGridDBDataController* C, int R) {
      return ContactDisplayText(C->GetValue(R, gcUserContactId));
    };
  }
  GridView->SyncHeader();

  DataFrame->OnNew = [this](TpulCustomDataFrame*, TDataSet* DataSet) { NewUser(DataSet); };
  DataFrame->OnValidate = [this](TpulCustomDataFrame*, TDataSet* DataSet, bool&) { ValidateUser(DataSet); };
  DataFrame->OnOpenEditing = [this](TpulCustomDataFrame*, TpulDataFrameState, TDataSet*, bool& Allow) {
    // The accounts change while their contract or card is locked for this user.
    if (Allow && !FLockTable.empty() && !VarIsEmptyValue(FOwnerValue))
      Allow = DataFrame->RequestLockByKey(FormatNamedValueKey(FLockTable, FOwnerValue), true, "", "", false, nullptr);
  };
  DataFrame->OnDelete = [](TpulCustomDataFrame*, TDataSet* DataSet, bool& Allow) {
    if (!VarIsEmptyValue(FieldValue(DataSet, NoticeReceiverId))) {
      ShowWarning("Удаление пользователя запрещено. Есть получатели, у которых данный пользователь указан в создателе заявки.");
      Allow = false;
    }
  };
  D->AfterOpen = [this](TDataSet* Users) {
    for (const auto& [Field, Target] : {std::pair{UserContactId, FContactField}, std::pair{ZF::CanTuneUser, std::string(ZF::CanTuneUser)},
                                        std::pair{ZF::CanWalletPayment, std::string(ZF::CanWalletPayment)}})
      if (TField* F = Users->FindField(Field); F && !Target.empty())
        F->OnChange = [this, Target = Target](TField* Changed) { AgencyValueChanged(Changed, Target); };
  };
  D->OnUpdateError = [this](TgarCustomClientDataSet*, const std::string& ErrorId, std::string&, const Variant&, bool&) {
    if (AnsiSameText(ErrorId, "as_DuplicateUserAlias")) PostponeCall(this, [this] { FocusLogin(); });
  };
}

TzepTuneUsersViewFrame::~TzepTuneUsersViewFrame() {
  if (gcUserContactId)
    if (auto* P = dynamic_cast<TgarLookupComboBoxProperties*>(gcUserContactId->Properties)) P->SetListSource(nullptr);
}

void TzepTuneUsersViewFrame::SetupKind() {
  auto Agent = ZepEnvironment();
  if (!Agent || !Agent->IsLoaded()) return;
  TgarFrameClientDataset* D = DataSet();
  const TprotProvider* Provider = nullptr;
  if (Agent->IsTouragency()) {
    Provider = &Z::zep_TouragencyContractTuneUsers_View;
    FOwnerKeyField = ZF::TouragencyContractId;
    FOwnerValue = Agent->GetTouragencyContractId();
    FContactField = ZF::TouragencyContactId;
    FPartner = Agent->GetTouragencyId();
    FRoleGuid = Z::TouragencyUserRoleGuid;
    FLockTable = "vko_TouragencyContract";
  } else if (Agent->IsSubagency()) {
    FSubagency = true;
    Provider = &Z::zep_SubagencyCardTuneUsers_View;
    FOwnerKeyField = ZF::SubagencyCardId;
    FOwnerValue = Agent->GetSubagencyCardId();
    FContactField = ZF::SubagencyContactId;
    FPartner = Agent->GetSubagencyId();
    FRoleGuid = Z::SubagencyUserRoleGuid;
    FLockTable = "vko_SubagencyCard";
  } else if (Agent->IsPersonalCardCustomer()) {
    FPersonalCard = true;
    Provider = &Z::zep_PersonalCardTuneUsers_View;
    FOwnerKeyField = ZF::PersonalCardId;
    FOwnerValue = Agent->GetPersonalCardId();
    FLockTable = "vkc_PersonalCard";
  }
  if (!Provider) return;
  D->SetProviderName(Provider->Name);
  D->Params().CreateParam(ftInteger, FOwnerKeyField, ptInput).SetValue(FOwnerValue);
}

bool TzepTuneUsersViewFrame::OpenData() {
  if (!FPersonalCard && !VarIsEmptyValue(FPartner)) {
    if (!cdsPartnerContactLoad) {
      cdsPartnerContactLoad = std::make_unique<TgarClientDataSource>();
      cdsPartnerContactLoad->SetName("cdsPartnerContactLoad");
      cdsPartnerContactLoad->SetProviderName(Z::zep_PartnerContact_Load.Name);
      cdsPartnerContactLoad->SetAutoRefreshTag("vkc_Contact");
      cdsPartnerContactLoad->SetConnectionBroker(DataSet()->ConnectionBroker());
      cdsPartnerContactLoad->Params().CreateParam(ftInteger, ZF::PartnerId, ptInput);
    }
    cdsPartnerContactLoad->Params().ParamByName(ZF::PartnerId).SetValue(FPartner);
    if (!cdsPartnerContactLoad->Active()) cdsPartnerContactLoad->Open();
    else cdsPartnerContactLoad->Refresh();
    if (gcUserContactId)
      if (auto* P = dynamic_cast<TgarLookupComboBoxProperties*>(gcUserContactId->Properties)) {
        P->SetListSource(cdsPartnerContactLoad->DataSource());
        P->SetListAutoRefresh(false);
      }
  }
  return TgarClientViewFrame::OpenData();
}

void TzepTuneUsersViewFrame::CalcFields(TDataSet* DataSet) {
  if (DataSet->State() != dsInternalCalc) return;
  DataSet->FieldByName(CheckPasswordText)->SetValue(DataSet->FieldByName(ZF::passwordtext)->Value());
  if (FPersonalCard) return;
  auto* Users = static_cast<TpulCustomClientDataSet*>(DataSet);
  if (!Users->CalculatingByDetails()) return;
  TDataSet* Values = nullptr;
  for (TDataSet* N : Users->NestedDataSets())
    if (N->Active() && AnsiSameText(N->Name(), ZF::vko_User)) Values = N;
  const bool Has = Values && !Values->IsEmpty();
  DataSet->FieldByName(UserContactId)->SetValue(Has ? FieldValue(Values, FContactField) : Variant::Null());
  for (const char* Flag : {ZF::CanTuneUser, ZF::CanWalletPayment}) {
    const Variant V = Has ? FieldValue(Values, Flag) : Variant::Null();
    DataSet->FieldByName(Flag)->SetValue(Variant(VarIsEmptyValue(V) || VarToBoolOrFalse(V)));
  }
}

void TzepTuneUsersViewFrame::AgencyValueChanged(TField* Field, const std::string& Target) {
  // Only the user's changes go to the account's values, not those of a calculation.
  const TDataSetState State = Field->DataSet()->State();
  if (FWriting || !dfVko_user || State == dsInternalCalc || State == dsCalcFields) return;
  const TpulRestoreValue Writing(FWriting, true);
  WriteRow(dfVko_user, [&](TDataSet* Values) {
    if (Values->IsEmpty()) {
      Values->Append();
      Values->FieldByName(ZF::UserGuid)->SetValue(Field->DataSet()->FieldByName(ZF::guid)->Value());
      Values->FieldByName(FOwnerKeyField)->SetValue(FOwnerValue);
    } else {
      Values->Edit();
    }
    Values->FieldByName(Target)->SetValue(Field->Value());
  });
}

void TzepTuneUsersViewFrame::NewUser(TDataSet* Users) {
  Users->FieldByName(ZF::guid)->SetAsString(GUIDToBracedString(CreateGUIDValue()));
  Users->FieldByName(ZF::disabled)->SetValue(Variant(false));
  Users->FieldByName(ZF::internetaccess)->SetValue(Variant(true));
  if (FPersonalCard) return;
  const Variant Guid = Users->FieldByName(ZF::guid)->Value();
  const TpulRestoreValue Writing(FWriting, true);
  WriteRow(dfAs_userrole, [&](TDataSet* Roles) {
    Roles->Append();
    Roles->FieldByName(ZF::userguid)->SetValue(Guid);
    Roles->FieldByName(ZF::roleguid)->SetAsString(FRoleGuid);
  });
  WriteRow(dfVko_user, [&](TDataSet* Values) {
    Values->Append();
    Values->FieldByName(ZF::UserGuid)->SetValue(Guid);
    Values->FieldByName(FOwnerKeyField)->SetValue(FOwnerValue);
    Values->FieldByName(ZF::CanTuneUser)->SetValue(Variant(true));
    if (!FSubagency) Values->FieldByName(ZF::CanWalletPayment)->SetValue(Variant(true));
  });
  // The grid shows them at once.
  Users->FieldByName(ZF::CanTuneUser)->SetValue(Variant(true));
  Users->FieldByName(ZF::CanWalletPayment)->SetValue(Variant(!FSubagency));
}

void TzepTuneUsersViewFrame::ValidateUser(TDataSet* Users) {
  // The account's name stands for it in the log-in records.
  TField* NameId = Users->FieldByName(ZF::nameid);
  if (NameId->IsNull()) {
    const std::string Name = GetFieldTextIn(Users->FieldByName(ZF::name_multilanguage), VkcCurrentLanguage());
    if (!Name.empty()) NameId->SetAsString(Name);
  }
  for (const char* Field : {ZF::nameid, ZF::alias, ZF::passwordtext}) CheckFieldNotEmpty(Users->FieldByName(Field));
  if (Users->FieldByName(ZF::passwordtext)->AsString() != Users->FieldByName(CheckPasswordText)->AsString())
    throw Exception("Неверное подтверждение пароля");
}

std::string TzepTuneUsersViewFrame::ContactDisplayText(const Variant& ContactId) {
  if (VarIsEmptyValue(ContactId) || !cdsPartnerContactLoad || !cdsPartnerContactLoad->Active() || cdsPartnerContactLoad->IsEmpty())
    return {};
  std::u16string Name;
  GetReferenceName(cdsPartnerContactLoad.get(), ContactId, VkcCurrentLanguage(), true, ZF::name_multilanguage, ZF::shortname, Name);
  std::string Text = WideToUtf8(Name);
  Variant Position;
  LookupReferenceValues(cdsPartnerContactLoad.get(), ContactId, ZF::PositionId, Position);
  if (!VarIsEmptyValue(Position))
    if (TgarClientDataSource* Positions = OpenVkcLookup("cdsPositionLookup")) {
      Variant PositionName;
      LookupReferenceValues(Positions, Position, "ShortName", PositionName);
      if (!VarIsEmptyValue(PositionName)) Text += " (" + VarToStr(PositionName) + ")";
    }
  return Text;
}

bool TzepTuneUsersViewFrame::EditUserContact() {
  TgarFrameClientDataset* Users = DataSet();
  if (FPersonalCard || VarIsEmptyValue(FPartner) || !Users->Active() || Users->IsEmpty()) return false;
  Variant Contact = Users->FieldByName(UserContactId)->Value();
  const bool Empty = VarIsEmptyValue(Contact);
  if (!EditPartnerContact(Contact, FPartner, false)) return false;
  if (cdsPartnerContactLoad && cdsPartnerContactLoad->Active()) cdsPartnerContactLoad->Refresh();
  if (Empty && !VarIsEmptyValue(Contact)) {
    if (Users->State() == dsBrowse) Users->Edit();
    Users->FieldByName(UserContactId)->SetValue(Contact);
  }
  GridView->viewport()->update();
  return true;
}

void TzepTuneUsersViewFrame::FocusLogin() {
  if (gcAlias) GridView->SetFocusedColumn(gcAlias);
}

void RegisterTuneUsersView() {
  RegisterExecutiveFrameClass<TzepTuneUsersViewFrame>("TzepTuneUsersViewFrame");
  // Agency users who may tune users, and a private person with his card.
  SetDesktopViewHiddenRule("aeTuneUser", [] {
    auto Agent = ZepEnvironment();
    if (!Agent || !Agent->IsLoaded()) return true;
    if (Agent->IsPersonalCardCustomer()) return false;
    return !((Agent->IsTouragency() || Agent->IsSubagency()) && VarToBoolOrFalse(Agent->GetCanTuneUser()));
  });
}

void UnregisterTuneUsersView() {
  UnregisterClassFactory("TzepTuneUsersViewFrame");
  SetDesktopViewHiddenRule("aeTuneUser", nullptr);
}
