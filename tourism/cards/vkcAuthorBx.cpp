/*
 * Works out who stands behind a record from up to seven field values and turns that into a display
 * text and a hint. The same cell data is filled on two paths: the author column reads the
 * companion columns of a grid row, and the data frame provider reads the current record. Both
 * reset the employee and contact parts before filling them, so nothing of an earlier row survives.
 * The author's kind is not stored but derived from the filled ids at each request. For an edit
 * field, the provider must be set before BindEdit, and its data link then reports changes through
 * the stored callback.
 */
#include "tourism/cards/vkcAuthorBx.h"

#include "clientdata/pulDataFrame.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "framework/garDataFrame.h"
#include "framework/garReferenceLookup.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcTextUtils.h"
#include "tourism/reference/vkcCommonHints.h"

namespace {


// A Language of 0 counts as not chosen and falls back to the program's current language, asked for
// anew at each call.
TpulLanguageId LanguageOf(uint32_t Language) { return Language ? TpulLanguageId(Language) : VkcCurrentLanguage(); }

// An invisible column of the view for a companion field; without a name it holds its own values.
TgarGridColumn* AddCompanionColumn(TgarGridDBDataController* Controller, const std::string& FieldName) {
  TgarGridColumn* C = Controller->AddColumn(FieldName);
  // Hidden from the user, yet still a column of the view, so GetCellData can read its value for
  // any row through the cell's locator.
  C->Visible = false;
  C->Moving = false;
  return C;
}

// Gives Null both for an unnamed field and for one the data set does not have, so a frame can
// leave out the author parts it lacks. The Null then counts as "not filled" in GetAuthorKind.
Variant FieldValue(TDataSet* D, const std::string& Name) {
  if (Name.empty()) return Variant::Null();
  TField* F = D->FindField(Name);
  return F ? F->Value() : Variant::Null();
}

}  // namespace

void SetPartnerContactInfo(const Variant& ContactId, const Variant& ContactName, const Variant& PositionId,
                           TvkcPartnerContactInfo& Info) {
  Info.ContactId = ContactId;
  Info.ContactName = ContactName;
  Info.PositionId = PositionId;
}

void SetPartnerContactInfoFieldNames(const std::string& ContactIdField, const std::string& ContactNameField,
                                     const std::string& PositionField, TvkcPartnerContactInfoFieldNames& Names) {
  Names.ContactIdField = ContactIdField;
  Names.ContactNameField = ContactNameField;
  Names.PositionField = PositionField;
}

// ---- the author's cell data --------------------------------------------------------------------------------------

int32_t TvkcAuthorData::GetAuthorKind() const {
  // The first filled id wins, so the order of these tests is the precedence. A record with
  // EmployeeId 7 and a user GUID is an employee; a contact name without a contact id does not make
  // a contact.
  if (!VarIsEmptyValue(EmployeeId)) return akEmployee;
  if (!VarIsEmptyValue(ContactInfo.ContactId)) return akPartnerContact;
  if (!VarIsEmptyValue(UserInfo.UserGUID)) return akUser;
  return akNone;
}

// Joins the contact's name and position without a space: "Anna" and "Manager" give
// "Anna(Manager)". With no name the result is "(Manager)", and with no position the name stands
// alone, without empty parentheses.
std::string TvkcAuthorData::ContactText() const {
  std::string Position;
  // The position lookup is opened only when there is a position to name.
  if (!VarIsEmptyValue(ContactInfo.PositionId))
    Position = GetReferenceRecordDisplayName(VkcOpenLookup("cdsPositionLookup"), ContactInfo.PositionId, LanguageOf(Language),
                                             true, "Name_MultiLanguage", "ShortName", "ExternalOwned");
  std::string Text =
      VarIsEmptyValue(ContactInfo.ContactName) ? std::string() : WideToUtf8(GetMLText(ContactInfo.ContactName, LanguageOf(Language)));
  if (!Position.empty()) {
    Text += "(";
    Text += Position;
    Text += ")";
  }
  return Text;
}

// Exactly one branch fills the text, chosen by GetAuthorKind. With no author the text stays empty,
// as cleared on entry, so a caller's old text never shows through.
void TvkcAuthorData::GetDisplayText(std::string& Text) {
  Text.clear();
  switch (GetAuthorKind()) {
    case akUser:
      TgarGuidUserData::GetDisplayText(Text);
      break;
    case akEmployee: {
      // The lookup hands the name back in UTF-16, while the cell text is UTF-8, hence the
      // conversion below.
      std::u16string Name;
      GetReferenceName(&VkcOpenLookup("cdsEmployeeLookup"), EmployeeId, LanguageOf(Language), false, "name_multilanguage",
                       "shortname", Name);
      Text = WideToUtf8(Name);
      break;
    }
    case akPartnerContact:
      Text = ContactText();
      break;
    default:
      break;
  }
}

void TvkcAuthorData::GetHint(std::string& Text) {
  Text.clear();
  switch (GetAuthorKind()) {
    case akUser:
      TgarGuidUserData::GetHint(Text);
      break;
    case akEmployee:
      // The person hint wants the language's code, not its id, so the resolved language is
      // converted first.
      GetPersonHint(EmployeeId, LanguageIdToCode(LanguageOf(Language)), Text);
      break;
    case akPartnerContact:
      // A contact has no longer description to offer, so its hint repeats the displayed text.
      Text = ContactText();
      break;
    default:
      break;
  }
}

// The constructor calls this too. The base clears the user's part, and the employee and contact
// set here must go with it, since a leftover EmployeeId would outrank a newly filled user.
void TvkcAuthorData::Clear() {
  TgarGuidUserData::Clear();
  EmployeeId = Variant::Null();
  ContactInfo = TvkcPartnerContactInfo{};
}

// ---- the author column -----------------------------------------------------------------------------------------

TvkcDCAuthorColumn::TvkcDCAuthorColumn(TgarGridDBDataController* Controller, TgarGridColumn* Column,
                                       const std::string& UserGuidField, const std::string& UserNameField,
                                       const std::string& UserDescriptionField, const std::string& EmployeeField,
                                       const std::string& ContactIdField, const std::string& ContactNameField,
                                       const std::string& PositionField)
    : TgarDCUserColumn(Controller, Column, false, UserGuidField, UserNameField, UserDescriptionField,
                       [] { return std::make_unique<TvkcAuthorData>(); }) {
  // Authors are shown, never chosen here.
  if (TgarButtonEditProperties* P = EditProperties()) {
    P->SetReadOnly(true);
    // This is a copy of the button list, so hiding the first button takes effect only when the
    // list is handed back by SetButtons. An editor without buttons is left as it is.
    std::vector<TgarEditButton> Buttons = P->Buttons();
    if (!Buttons.empty()) {
      Buttons[0].Visible = false;
      P->SetButtons(Buttons);
    }
  }
  // Each author column adds these four columns to the controller, whether or not their fields are
  // named. The pointers are kept so that GetCellData can ask for their values without searching by
  // name.
  FEmployee = AddCompanionColumn(Controller, EmployeeField);
  FContactId = AddCompanionColumn(Controller, ContactIdField);
  FContactName = AddCompanionColumn(Controller, ContactNameField);
  FPosition = AddCompanionColumn(Controller, PositionField);
}

// The base runs first and deals with the user's part and the locator. The cast succeeds for data
// made by the factory given to the base constructor; cell data of another class is left as the
// base returned it.
void TvkcDCAuthorColumn::GetCellData(TgarCustomCellData*& CellData) {
  TgarDCUserColumn::GetCellData(CellData);
  auto* A = dynamic_cast<TvkcAuthorData*>(CellData);
  if (!A) return;
  // Reset before the locator is tested: if the locator names no cell, the data must not keep the
  // employee or contact of the cell it served before.
  A->EmployeeId = Variant::Null();
  A->ContactInfo = TvkcPartnerContactInfo{};
  if (!A->Locator.NamesCell()) return;
  const TgarCellLocator& L = A->Locator;
  A->EmployeeId = GetCellValueOfColumn(L, FEmployee);
  SetPartnerContactInfo(GetCellValueOfColumn(L, FContactId), GetCellValueOfColumn(L, FContactName),
                        GetCellValueOfColumn(L, FPosition), A->ContactInfo);
}

// ---- the author box --------------------------------------------------------------------------------------------

TvkcAuthorBox::TvkcAuthorBox(QWidget* Owner) : TvkcUserBox(Owner) {}

TvkcAuthorBox::~TvkcAuthorBox() = default;

TvkcDCAuthorColumn* TvkcAuthorBox::AddAuthorColumn(TgarGridDBDataController* Controller, TgarGridColumn* Item,
                                                   const std::string& UserGuidField, const std::string& UserNameField,
                                                   const std::string& UserDescriptionField, const std::string& EmployeeField,
                                                   const std::string& ContactIdField, const std::string& ContactNameField,
                                                   const std::string& PositionField) {
  auto Column = std::make_unique<TvkcDCAuthorColumn>(Controller, Item, UserGuidField, UserNameField, UserDescriptionField,
                                                     EmployeeField, ContactIdField, ContactNameField, PositionField);
  // The column takes the box's language as it stands at this moment, before the manager receives
  // it.
  Column->Language = GetLanguage();
  // Ownership passes to the columns manager; the caller gets a plain pointer that must not be used
  // after ClearAuthorColumns. The cast back is sound because the cover is the one created above.
  return static_cast<TvkcDCAuthorColumn*>(ColumnsManager()->AddCover(std::move(Column)));
}

void TvkcAuthorBox::ClearAuthorColumns() { ColumnsManager()->ClearCovers(); }

// ---- the data frame's author -------------------------------------------------------------------------------------

class TvkcDataFrameAuthorProvider::TLink : public TDataLink {
public:
  explicit TLink(TvkcDataFrameAuthorProvider* Owner) : FOwner(Owner) {}

protected:
  void RecordChanged(TField* Field) override {
    // A null Field means that the record as a whole changed, which concerns the author in any
    // case. A named field is reported only when it is one of the author's, so editing other fields
    // causes no refresh.
    if ((!Field || FOwner->IsAuthorField(Field->FieldName())) && FOwner->FOnChange) FOwner->FOnChange();
  }
  void ActiveChanged() override {
    // Opening or closing the data set changes the author without any field change, so it is
    // reported unconditionally.
    if (FOwner->FOnChange) FOwner->FOnChange();
  }

private:
  // Not owned. The provider owns this link and so outlives it.
  TvkcDataFrameAuthorProvider* FOwner;
};

// The field names are copied, but the data frame is only pointed to and must outlive its use here.
// The link listens to nothing until BindEdit gives it a data source.
TvkcDataFrameAuthorProvider::TvkcDataFrameAuthorProvider(TpulCustomDataFrame* DataFrame,
                                                         const TgarUserInfoFieldNames& UserInfoFieldNames,
                                                         const std::string& EmployeeFieldName,
                                                         const TvkcPartnerContactInfoFieldNames& ContactFieldNames)
    : FDataFrame(DataFrame),
      FUserInfoFieldNames(UserInfoFieldNames),
      FEmployeeFieldName(EmployeeFieldName),
      FContactFieldNames(ContactFieldNames),
      FLink(std::make_unique<TLink>(this)) {}

// Detaches the link while the field names and the callback it uses still exist.
TvkcDataFrameAuthorProvider::~TvkcDataFrameAuthorProvider() { FLink->SetDataSource(nullptr); }

// Unnamed parts are skipped, so an empty FieldName matches nothing even when several names are
// empty.
bool TvkcDataFrameAuthorProvider::IsAuthorField(const std::string& FieldName) const {
  for (const std::string* Name :
       {&FUserInfoFieldNames.GuidField, &FUserInfoFieldNames.NameField, &FUserInfoFieldNames.DescriptionField,
        &FEmployeeFieldName, &FContactFieldNames.ContactIdField, &FContactFieldNames.ContactNameField,
        &FContactFieldNames.PositionField})
    if (!Name->empty() && *Name == FieldName) return true;
  return false;
}

// Clearing comes first, so a missing frame or a closed data set yields an author of kind akNone
// and not the one read before.
void TvkcDataFrameAuthorProvider::FillAuthorData(TvkcAuthorData& Data) {
  Data.Clear();
  TDataSet* D = FDataFrame ? FDataFrame->GetDataSet() : nullptr;
  if (!D || !D->Active()) return;
  SetUserInfoValues(FieldValue(D, FUserInfoFieldNames.GuidField), FieldValue(D, FUserInfoFieldNames.NameField),
                    FieldValue(D, FUserInfoFieldNames.DescriptionField), Data.UserInfo);
  Data.EmployeeId = FieldValue(D, FEmployeeFieldName);
  SetPartnerContactInfo(FieldValue(D, FContactFieldNames.ContactIdField), FieldValue(D, FContactFieldNames.ContactNameField),
                        FieldValue(D, FContactFieldNames.PositionField), Data.ContactInfo);
}

void TvkcDataFrameAuthorProvider::BindEdit(TgarDBEditDataBinding* DataBinding, std::function<void()> OnChange) {
  TDataSource* Source = FDataFrame ? FDataFrame->GetDataSource() : nullptr;
  if (DataBinding) {
    DataBinding->SetDataSource(Source);
    // The edit is bound to the GUID field alone, although its text may come from the employee or
    // contact fields. Changes of those reach it through the link and OnChange.
    DataBinding->SetDataField(FUserInfoFieldNames.GuidField);
  }
  // Stored before the link is attached, so whatever the link reports while attaching already goes
  // to the new callback. A null Source detaches the edit and the link.
  FOnChange = std::move(OnChange);
  FLink->SetDataSource(Source);
}

// With a provider the record is read again at each call, so changes made to the returned data last
// only until the next call. The reference is to one shared object, not to a snapshot.
TvkcAuthorData& TvkcAuthorControl::GetData() {
  if (FProvider) FProvider->FillAuthorData(FData);
  return FData;
}

void TvkcAuthorControl::BindEdit(TgarDBEditDataBinding* DataBinding, std::function<void()> OnChange) {
  // Binding is optional for a provider. Without a provider, or with one that does not implement
  // the binding interface, nothing happens and OnChange is dropped.
  if (auto* Binding = dynamic_cast<IvkcAuthorEditBinding*>(FProvider.get())) Binding->BindEdit(DataBinding, std::move(OnChange));
}
