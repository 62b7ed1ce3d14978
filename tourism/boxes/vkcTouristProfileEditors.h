// Tourist profile editors: the frames that edit a tourist's air-ticket profile (Latin names, sex,
// birthday, one travel document, one contact) for the supplier of an air order, and the helpers
// that name each supplier's channel, build a first profile from an order tourist or a private
// person, and make the frame. Helpers register in one process-wide list in their order; the order
// book finds the editor for the CLSID stored with an order.
//
//   const TvkcTouristProfileEditHelper* H = FindTouristProfileEditorEntry(Clsid);
//   TvkcTouristProfileEditFrame* F = H->CreateEditFrame(Parent);
//   F->LoadProfile(Text);  ...  F->SaveProfile(Text);  F->ShowFirstVerificationError();
#pragma once

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "runtime/Variant.h"
#include "tourism/boxes/vkcTouristProfileEditStartup.h"
#include "tourism/reference/vkcTouristProfile.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class TDataSet;
class TDataSource;
class TgarCustomEdit;
class TgarDateEdit;
class TgarLookupComboBox;
class TgarTextEdit;
class TpulClientDataSet;
class TvkcTouristProfileEditFrame;

class TvkcTouristProfileEditHelper {
public:
  virtual ~TvkcTouristProfileEditHelper() = default;
  virtual std::string ClassName() const = 0;
  virtual TGUID GetProfileClsid() const = 0;
  // The channel's short caption and the editor's title.
  virtual std::string GetCaption() const = 0;
  virtual std::string GetTitle() const = 0;
  // A first profile from an order tourist row (FullName_multilanguage, BirthDate, PassportData).
  virtual void FillFromTourist(TDataSet& Tourist, std::string& ProfileText) const = 0;
  // ... or from a private person record (PassportNumber, PassportDate, nested vkc_Contact).
  virtual void FillFromPerson(TDataSet& Person, std::string& ProfileText) const = 0;
  virtual TvkcTouristProfileEditFrame* CreateEditFrame(QWidget* Parent) const = 0;
};

// The air-ticket editor's filling from a tourist or a person.
class TvkcAviaTouristProfileEditHelper : public TvkcTouristProfileEditHelper {
public:
  void FillFromTourist(TDataSet& Tourist, std::string& ProfileText) const override;
  void FillFromPerson(TDataSet& Person, std::string& ProfileText) const override;

protected:
  // The own air service writes no document for a number of no known kind.
  virtual bool KeepsUnknownNumber() const { return true; }
};

struct TTouristProfileClassData {
  TGUID Clsid;
  std::string Caption;
};
using TTouristProfileClassDataArray = std::vector<TTouristProfileClassData>;

// A second registration raises "Клиентский класс профиля туриста '%s' уже зарегистрирован".
void RegisterTouristProfileEditor(const TvkcTouristProfileEditHelper* Helper);
void UnregisterTouristProfileEditor(const TvkcTouristProfileEditHelper* Helper);
const TvkcTouristProfileEditHelper* FindTouristProfileEditorEntry(const TGUID& Clsid);
// One entry per helper in registration order; List is left as it is when none ever registered.
void GetTouristProfileEditorList(TTouristProfileClassDataArray& List);
void VerifyTouristProfileByEditor(const TvkcTouristProfileEditHelper& Helper, const std::string& ProfileText,
                                  TvkcTouristProfileVerificationArray& Results);
const TvkcTouristProfileEditHelper& VIPServiceTouristProfileEditHelper();
const TvkcTouristProfileEditHelper& AviaCenterTouristProfileEditHelper();
const TvkcTouristProfileEditHelper& BerinAviaTouristProfileEditHelper();

// Splits a full name: three words last, first, middle; two last and first; one the last name;
// any other count none.
void SplitFullName(const std::string& FullName, std::string& LastName, std::string& FirstName, std::string& MiddleName);
// The document type a number stands for ("PASSPORT", "BIRTH_CERTIFICATE", "FOREIGN_PASSPORT",
// else "NATIONAL_PASSPORT").
std::string DocumentTypeOfNumber(const std::string& Number);

class TvkcTouristProfileEditFrame : public QWidget {
  Q_OBJECT
public:
  explicit TvkcTouristProfileEditFrame(QWidget* Parent = nullptr);
  ~TvkcTouristProfileEditFrame() override;

  // Puts the focus on the first value the supplier's rules refuse and raises; shows the code in an
  // error box when the path names no control.
  virtual void ShowFirstVerificationError();
  virtual void LoadProfile(const std::string& ProfileText) = 0;
  virtual void SaveProfile(std::string& ProfileText) = 0;
  virtual TGUID GetProfileClsid() const = 0;
  // Focuses the control of an attribute path and raises "Неверный формат данных" (a value) or
  // "Поле не может быть пустым" (none); nothing for a path of no control.
  virtual void FocusProfileValue(const std::string& Path) = 0;
  virtual bool IsModified() const = 0;
  virtual void SetProfileValue(const std::string& Name, const Variant& Value) = 0;

  std::function<void(QObject* Sender, bool& CanEdit)> OnProfileEditing;
  std::function<void(const std::u16string& Name, const Variant& Value)> OnProfileValueChanged;

  TpulClientDataSet& DocumentTypes() { return *FDocumentTypes; }
  TpulClientDataSet& ContactTypes() { return *FContactTypes; }

protected:
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate() { --FUpdateCount; }
  bool Updating() const { return FUpdateCount > 0; }
  void DoProfileEditing(QObject* Sender);
  virtual void SetModified(bool Value) = 0;
  std::string FLastProfileText;  // what ShowFirstVerificationError verifies
  TpulClientDataSet *FDocumentTypes, *FContactTypes;
  TDataSource *FDocumentTypeSource, *FContactTypeSource;

private:
  int FUpdateCount = 0;
};

class TvkcAviaTouristProfileEditFrame : public TvkcTouristProfileEditFrame {
  Q_OBJECT
public:
  explicit TvkcAviaTouristProfileEditFrame(QWidget* Parent = nullptr);
  ~TvkcAviaTouristProfileEditFrame() override;

  TgarTextEdit *eLastNameLat, *eFirstNameLat, *eMiddleNameLat, *eLastName, *eFirstName, *eMiddleName;
  TgarDateEdit *eBirthDay, *eIssued, *eExpired;
  QGroupBox* gbGender;
  QCheckBox *eMale, *eFemale;
  QGroupBox *eDocumentGroup, *eContactInfoGroup;
  TgarLookupComboBox *eDocumentType, *eContactType, *eCitizenship;
  TgarTextEdit *eDocumentNumber, *eContact, *eDocumentName;
  QLabel *lLastNameLat, *lFirstNameLat, *lMiddleNameLat, *lBirthDay, *lDocumentType, *lDocumentNumber, *lIssued,
      *lExpired, *lCitizenship, *lContactType, *lContact, *lDocumentName, *lNecessaryFields;

  void LoadProfile(const std::string& ProfileText) override;
  void SaveProfile(std::string& ProfileText) override;
  void FocusProfileValue(const std::string& Path) override;
  bool IsModified() const override { return FModified; }
  void SetProfileValue(const std::string& Name, const Variant& Value) override;
  const std::string& ProfileText() const { return FProfileText; }

  // Hints of the current document type and contact type.
  virtual std::string DocumentNumberHint() const;
  virtual std::string ContactHint() const;
  virtual std::string CitizenshipHint() const;
  // Shows the rows the document type asks for and clears both dates.
  virtual void DocumentTypeChosen();

protected:
  void SetModified(bool Value) override { FModified = Value; }
  std::string DocumentTypeValue() const;
  std::string ContactTypeValue() const;
  void SetDocumentType(const std::string& Type);
  void UpdateHints();
  void Arrange();
  void resizeEvent(QResizeEvent* Event) override;
  // The own air service's form: the document name row, its own hidden type and no "*" on the
  // middle name and the contact.
  bool FWithDocumentName = false;
  std::string FHiddenDocumentType = "OTHER_DOCUMENT";

private:
  void GenderClicked(QCheckBox* Box);
  std::string FProfileText;
  bool FModified = false;
  TpulClientDataSet* FCountries;
  TDataSource* FCountrySource;
};

class TvkoVIPServiceTouristProfileEditFrame : public TvkcAviaTouristProfileEditFrame {
  Q_OBJECT
public:
  using TvkcAviaTouristProfileEditFrame::TvkcAviaTouristProfileEditFrame;
  TGUID GetProfileClsid() const override;
};

class TvkoAviaCenterTouristProfileEditFrame : public TvkcAviaTouristProfileEditFrame {
  Q_OBJECT
public:
  using TvkcAviaTouristProfileEditFrame::TvkcAviaTouristProfileEditFrame;
  TGUID GetProfileClsid() const override;
  std::string ContactHint() const override;
};

class TvkoBerinAviaTouristProfileEditFrame : public TvkcAviaTouristProfileEditFrame {
  Q_OBJECT
public:
  explicit TvkoBerinAviaTouristProfileEditFrame(QWidget* Parent = nullptr);
  TGUID GetProfileClsid() const override;
  void SetProfileValue(const std::string& Name, const Variant& Value) override;
  std::string DocumentNumberHint() const override;
  std::string CitizenshipHint() const override { return {}; }
  void DocumentTypeChosen() override;
};

// Inserts "*" before the caption's last character when none stands there; removes it again.
std::string MarkRequired(const std::string& Caption);
std::string UnmarkRequired(const std::string& Caption);
