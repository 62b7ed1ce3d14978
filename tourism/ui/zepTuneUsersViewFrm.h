// "Настройка пользователей": an agency user manages the accounts of his own organisation (a
// touragency those of its contract, a subagency those of its card, a private person those of his
// personal card): login, password, the contact person the account stands for, and whether it may
// tune the agency's settings and work with payments. The contact person opens in the partner's
// card (a new one is added there and taken into the cell).
#pragma once

#include <memory>
#include <string>

#include "framework/garAppFramework.h"
#include "framework/views/garClientVwFrame.h"
#include "runtime/Variant.h"

class TgarChildClientDataFrame;
class TgarClientDataSource;
class TgarGridColumn;

class TzepTuneUsersViewFrame : public TgarClientViewFrame {
  Q_OBJECT
public:
  explicit TzepTuneUsersViewFrame(QWidget* Owner = nullptr);
  ~TzepTuneUsersViewFrame() override;

  // The roles and the agency's own values of the focused account (none for a personal card).
  TgarChildClientDataFrame *dfAs_userrole = nullptr, *dfVko_user = nullptr;
  // The contact persons of the agency's partner.
  std::unique_ptr<TgarClientDataSource> cdsPartnerContactLoad;
  TgarApplicationDocument adTuneUser;
  TgarGridColumn *gcName = nullptr, *gcAlias = nullptr, *gcPassword = nullptr, *gcCheckPassword = nullptr,
                 *gcUserContactId = nullptr, *gcDisabled = nullptr, *gcCanTuneUser = nullptr, *gcCanWalletPayment = nullptr;

  std::string GetCaption() override { return "Настройка пользователей"; }
  // The document buttons, cut, copy and paste, new, save and cancel, open, edit, delete, actions, refresh.
  uint16_t GetToolbarFlags() override { return 213; }
  TpulActionList* GetToolActions() override { return alView; }
  bool OpenData() override;

  // The contact person's text of a cell: his name, and his position in brackets when known.
  std::string ContactDisplayText(const Variant& ContactId);
  // The contact column's button: the focused account's contact person in the partner's card (a new
  // one when the cell is empty, whose key the cell then takes). True when saved.
  bool EditUserContact();
  const std::string& OwnerKeyField() const { return FOwnerKeyField; }
  const std::string& ContactField() const { return FContactField; }
  const Variant& OwnerValue() const { return FOwnerValue; }
  bool IsPersonalCard() const { return FPersonalCard; }

private:
  void SetupKind();
  void CalcFields(TDataSet* DataSet);
  void NewUser(TDataSet* DataSet);
  void ValidateUser(TDataSet* DataSet);
  // The focused account's agency values take a value of the grid (UserContactId, CanTuneUser, CanWalletPayment).
  void AgencyValueChanged(TField* Field, const std::string& Target);
  void FocusLogin();
  std::string FOwnerKeyField, FContactField, FRoleGuid, FLockTable;
  Variant FOwnerValue, FPartner;
  bool FPersonalCard = false, FSubagency = false, FWriting = false;
};

void RegisterTuneUsersView();
void UnregisterTuneUsersView();
