// Who created (annulled, read) a record: a user of the system, an employee of the operator or a
// partner's contact person. The cell data of such an author gives the right name and hint for each
// kind; an author column fills it from companion columns of its row; an author control gives the
// author of a data frame's current record to an edit field.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/select/garUserGridClmn.h"
#include "tourism/cards/vkcUserBx.h"

class TDataSource;
class TpulCustomDataFrame;
class TgarDBEditDataBinding;

struct TvkcPartnerContactInfo {
  Variant ContactId = Variant::Null();
  Variant ContactName = Variant::Null();  // multi-language
  Variant PositionId = Variant::Null();
};

struct TvkcPartnerContactInfoFieldNames {
  std::string ContactIdField, ContactNameField, PositionField;
};

void SetPartnerContactInfo(const Variant& ContactId, const Variant& ContactName, const Variant& PositionId,
                           TvkcPartnerContactInfo& Info);
void SetPartnerContactInfoFieldNames(const std::string& ContactIdField, const std::string& ContactNameField,
                                     const std::string& PositionField, TvkcPartnerContactInfoFieldNames& Names);

// Author kinds, by precedence: an employee before a contact before a user.
enum : int32_t { akNone = 0, akUser = 1, akEmployee = 2, akPartnerContact = 3 };

class TvkcAuthorData : public TgarGuidUserData {
public:
  TvkcAuthorData() { Clear(); }
  Variant EmployeeId = Variant::Null();
  TvkcPartnerContactInfo ContactInfo;
  int32_t GetAuthorKind() const;
  // User: the name (else the description); employee: the name in the employee lookup; contact:
  // the contact's name followed by its position in parentheses.
  void GetDisplayText(std::string& Text) override;
  // User: name and description; employee: the person hint; contact: as displayed.
  void GetHint(std::string& Text) override;
  void GetEditText(std::string& Text) override { GetDisplayText(Text); }
  void Clear() override;
  bool IsEmpty() override { return GetAuthorKind() == akNone; }

private:
  std::string ContactText() const;
};

// A grid column of author GUIDs: read-only, its button hidden; the employee, contact and position
// of the row come from four invisible companion columns (unbound when no field is named).
class TvkcDCAuthorColumn : public TgarDCUserColumn {
public:
  TvkcDCAuthorColumn(TgarGridDBDataController* Controller, TgarGridColumn* Column, const std::string& UserGuidField,
                     const std::string& UserNameField, const std::string& UserDescriptionField,
                     const std::string& EmployeeField, const std::string& ContactIdField,
                     const std::string& ContactNameField, const std::string& PositionField);
  void GetCellData(TgarCustomCellData*& CellData) override;
  TgarGridColumn* EmployeeColumn() const { return FEmployee; }

private:
  TgarGridColumn *FEmployee, *FContactId, *FContactName, *FPosition;
};

class TvkcAuthorBox : public TvkcUserBox {
  Q_OBJECT
public:
  explicit TvkcAuthorBox(QWidget* Owner = nullptr);
  ~TvkcAuthorBox() override;
  // Item holds the user GUID; an empty contact field name leaves that companion unbound.
  TvkcDCAuthorColumn* AddAuthorColumn(TgarGridDBDataController* Controller, TgarGridColumn* Item,
                                      const std::string& UserGuidField, const std::string& UserNameField,
                                      const std::string& UserDescriptionField, const std::string& EmployeeField,
                                      const std::string& ContactIdField, const std::string& ContactNameField,
                                      const std::string& PositionField);
  void ClearAuthorColumns();
};

class IvkcAuthorDataProvider {
public:
  virtual ~IvkcAuthorDataProvider() = default;
  virtual void FillAuthorData(TvkcAuthorData& Data) = 0;
};

class IvkcAuthorEditBinding {
public:
  virtual ~IvkcAuthorEditBinding() = default;
  // Binds the edit to the author's record; OnChange runs when an author field or the record changes.
  virtual void BindEdit(TgarDBEditDataBinding* DataBinding, std::function<void()> OnChange) = 0;
};

// The author of a data frame's current record, read from its named fields.
class TvkcDataFrameAuthorProvider : public IvkcAuthorDataProvider, public IvkcAuthorEditBinding {
public:
  TvkcDataFrameAuthorProvider(TpulCustomDataFrame* DataFrame, const TgarUserInfoFieldNames& UserInfoFieldNames,
                              const std::string& EmployeeFieldName, const TvkcPartnerContactInfoFieldNames& ContactFieldNames);
  ~TvkcDataFrameAuthorProvider() override;
  void FillAuthorData(TvkcAuthorData& Data) override;
  void BindEdit(TgarDBEditDataBinding* DataBinding, std::function<void()> OnChange) override;
  // Whether a change of that field concerns the author (exact names; none: the whole record).
  bool IsAuthorField(const std::string& FieldName) const;

private:
  class TLink;
  TpulCustomDataFrame* FDataFrame;
  TgarUserInfoFieldNames FUserInfoFieldNames;
  std::string FEmployeeFieldName;
  TvkcPartnerContactInfoFieldNames FContactFieldNames;
  std::function<void()> FOnChange;
  std::unique_ptr<TLink> FLink;
};

class TvkcAuthorControl {
public:
  TvkcAuthorControl() = default;
  // The provider's author when there is one, else what Data holds.
  TvkcAuthorData& GetData();
  void BindEdit(TgarDBEditDataBinding* DataBinding, std::function<void()> OnChange);
  const std::shared_ptr<IvkcAuthorDataProvider>& Provider() const { return FProvider; }
  void SetProvider(std::shared_ptr<IvkcAuthorDataProvider> Provider) { FProvider = std::move(Provider); }

private:
  TvkcAuthorData FData;
  std::shared_ptr<IvkcAuthorDataProvider> FProvider;
};
