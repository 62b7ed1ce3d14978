/*
 * Fills, edits and checks the XML text of a tourist profile for the air ticket suppliers. Helpers,
 * one static object per supplier, stand in a registry keyed by profile class id; they seed a
 * profile from a tourist or person record and create the matching edit frame. A frame takes the
 * text in LoadProfile, shows its attributes in editors and writes them back over the loaded text
 * in SaveProfile, so content it has no editor for survives. Verification runs on the text last
 * loaded or saved, hence edits have to be saved before ShowFirstVerificationError. While a frame
 * is Updating, its change handlers stay quiet, which separates values set by code from those typed
 * by the user.
 */
#include "tourism/boxes/vkcTouristProfileEditors.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "clientdata/DB.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garDropDownEdit.h"
#include "controls/grid/garLookupComboBox.h"
#include "runtime/pulCodePage.h"
#include "clientdata/pulDBClient.h"
#include "controls/pulDialogs.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulFormat.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "controls/pulVclUtils.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/reference/vkcTransliteration.h"
#include "tourism/reference/vkoAviaCenterTouristProfile.h"
#include "tourism/reference/vkoBerinAviaTouristProfile.h"
#include "tourism/reference/vkoVIPServiceTouristProfile.h"
#include "tourism/boxes/vkcBoxParts_p.h"

namespace {

// ---- registry ---------------------------------------------------------------------------------------

std::unique_ptr<std::vector<const TvkcTouristProfileEditHelper*>>& Editors() {
  // Holds null until the first registration and again after the last removal, so callers test the
  // pointer before they walk the list.
  static std::unique_ptr<std::vector<const TvkcTouristProfileEditHelper*>> List;
  return List;
}

// ---- texts and dates --------------------------------------------------------------------------------

std::string Trim(const std::string& S) {
  // A text of blanks alone has no first non-blank character and gives an empty string; without
  // that exit substr would be called with npos and throw.
  const auto B = S.find_first_not_of(" \t\r\n");
  if (B == std::string::npos) return {};
  return S.substr(B, S.find_last_not_of(" \t\r\n") - B + 1);
}

// Takes out inner blanks too, so a number written in groups can be recognised: "45 10 123456"
// becomes "4510123456".
std::string WithoutBlanks(std::string S) {
  S.erase(std::remove_if(S.begin(), S.end(), [](char C) { return C == ' ' || C == '\t'; }), S.end());
  return S;
}

// The profile's date form, year-month-day with leading zeros: 5 March 1990 becomes "1990-03-05".
// An empty value, 0 and -700000 count as no date and give an empty text, which makes SetOrRemove
// drop the attribute.
std::string DateText(const Variant& V) {
  if (VarIsEmptyValue(V)) return {};
  const double D = V.AsDouble();
  if (D == -700000 || D == 0) return {};
  int Y = 0, M = 0, Dd = 0;
  DecodeDate(TDateTime(D), Y, M, Dd);
  char B[16];
  std::snprintf(B, sizeof B, "%04d-%02d-%02d", Y, M, Dd);
  return B;
}

// The way back from DateText. All three numbers must be read and form a date TryEncodeDate
// accepts, otherwise the result is null and the editor stays empty. Text after the day is ignored,
// because sscanf stops once it has its third number.
Variant DateValue(const std::string& Text) {
  int Y = 0, M = 0, D = 0;
  TDateTime R{};
  if (std::sscanf(Text.c_str(), "%d-%d-%d", &Y, &M, &D) == 3 && TryEncodeDate(Y, M, D, R)) return Variant(double(R));
  return Variant::Null();
}

// Tests for empty first, so a null field or editor value reads as an empty text and the callers
// need no null check of their own.
std::string VarText(const Variant& V) { return VarIsEmptyValue(V) ? std::string() : VarToStr(V); }

// An attribute from a text; an empty text removes it.
void SetOrRemove(TpulXMLNode& E, const char* Name, const std::string& Value) {
  // Removing instead of storing "" keeps one form for a missing value: LoadProfile reads an absent
  // attribute as null.
  if (Value.empty()) E.RemoveAttribute(Name);
  else E.SetAttribute(Name, Value);
}

// Finds the first direct child of that name. With Create false a missing child gives an empty
// node, which tests false in a condition; with Create true it is appended, so the result can be
// written to at once.
TpulXMLNode Child(const TpulXMLNode& Parent, const char* Name, bool Create) {
  for (const TpulXMLNode& C : Parent.ChildElements())
    if (C.NodeName() == Name) return C;
  if (!Create) return {};
  // AppendChild is called on a copy because Parent is const; the code relies on node copies
  // referring to the same element of the document.
  TpulXMLNode Owner = Parent;
  return Owner.AppendChild(Parent.OwnerDocument().CreateElement(Name));
}

// A blank profile starts as a new document with the root TouristProfile; other text is parsed, so
// that the fill and save methods change an existing profile instead of replacing it.
TpulXMLDocument ProfileDocument(const std::string& Text) {
  if (Trim(Text).empty()) return CreateXMLDocument("TouristProfile", "");
  return LoadXMLDocumentFromText(Text, false);
}

// The hook, when one is installed, decides in which language the names are read; without it the
// default language is used.
TpulLanguageId DataLanguage() { return DataLanguageHook() ? DataLanguageHook()() : DefaultLanguageId(); }

// One language's part of a multi-language value as trimmed UTF-8; null gives an empty text.
std::string MLText(const Variant& V, TpulLanguageId Lang) {
  if (VarIsEmptyValue(V)) return {};
  return Trim(WideToUtf8(GetMLText(V, Lang, true)));
}

// Names and Latin names of a multi-language full name (or of separate name values).
struct TNames {
  // The three plain parts are in the data language; the Lat parts are English names or a
  // transliteration of the plain ones.
  std::string Last, First, Middle, LastLat, FirstLat, MiddleLat;
};

// Chooses for the name as a whole: with an English name its parts are taken as they are, even
// empty ones, so an English name of two words leaves MiddleNameLat empty although Middle is
// filled. FillFromPerson chooses part by part instead.
void LatinFrom(TNames& N, const std::string& EnLast, const std::string& EnFirst, const std::string& EnMiddle,
               bool HasEnglish) {
  if (HasEnglish) {
    N.LastLat = EnLast;
    N.FirstLat = EnFirst;
    N.MiddleLat = EnMiddle;
  } else {
    N.LastLat = TransliterateToLatin(N.Last);
    N.FirstLat = TransliterateToLatin(N.First);
    N.MiddleLat = TransliterateToLatin(N.Middle);
  }
}

// Overwrites the seven attributes named here, and an empty part removes its attribute. Others on
// the Person element, such as Gender, are left as they were, since the source records supply none.
void WritePerson(TpulXMLNode& Root, const TNames& N, const Variant& Birthday) {
  TpulXMLNode P = Child(Root, "Person", true);
  SetOrRemove(P, "FirstName", N.First);
  SetOrRemove(P, "MiddleName", N.Middle);
  SetOrRemove(P, "LastName", N.Last);
  SetOrRemove(P, "FirstNameLat", N.FirstLat);
  SetOrRemove(P, "MiddleNameLat", N.MiddleLat);
  SetOrRemove(P, "LastNameLat", N.LastLat);
  SetOrRemove(P, "Birthday", DateText(Birthday));
}

// Both create what is missing, so calling them for a look is already a change to the document.
// LoadProfile therefore goes through Child with Create false.
TpulXMLNode FirstDocument(TpulXMLNode& Root) { return Child(Child(Root, "DocumentList", true), "Document", true); }
TpulXMLNode FirstContact(TpulXMLNode& Root) { return Child(Child(Root, "ContactList", true), "Contact", true); }

// ---- the suppliers' helpers -------------------------------------------------------------------------

class TVIPServiceHelper : public TvkcAviaTouristProfileEditHelper {
public:
  // The class id comes from the profile class itself, here and in the helpers below, so that the
  // editor and the verification of a supplier meet under the same id.
  std::string ClassName() const override { return "TvkoVIPServiceTouristProfileEditHelper"; }
  TGUID GetProfileClsid() const override { return TvkoVIPServiceTouristProfile().GetProfileClsid(); }
  std::string GetCaption() const override { return "Авиа \"ВИП Сервис\""; }
  std::string GetTitle() const override { return "Данные туриста для поставщика услуг \"ВИП Сервис\""; }
  TvkcTouristProfileEditFrame* CreateEditFrame(QWidget* Parent) const override {
    return new TvkoVIPServiceTouristProfileEditFrame(Parent);
  }
};

class TAviaCenterHelper : public TvkcAviaTouristProfileEditHelper {
public:
  std::string ClassName() const override { return "TvkoAviaCenterTouristProfileEditHelper"; }
  TGUID GetProfileClsid() const override { return TvkoAviaCenterTouristProfile().GetProfileClsid(); }
  std::string GetCaption() const override { return "Авиа \"Авиа Центр\""; }
  std::string GetTitle() const override { return "Данные туриста для поставщика услуг \"Авиа Центр\""; }
  TvkcTouristProfileEditFrame* CreateEditFrame(QWidget* Parent) const override {
    return new TvkoAviaCenterTouristProfileEditFrame(Parent);
  }
};

class TBerinAviaHelper : public TvkcAviaTouristProfileEditHelper {
public:
  std::string ClassName() const override { return "TvkoBerinAviaTouristProfileEditHelper"; }
  TGUID GetProfileClsid() const override { return TvkoBerinAviaTouristProfile().GetProfileClsid(); }
  std::string GetCaption() const override { return "Авиа БЕРИН"; }
  std::string GetTitle() const override { return "Данные туриста для поставщика услуг \"Авиа БЕРИН\""; }
  TvkcTouristProfileEditFrame* CreateEditFrame(QWidget* Parent) const override {
    return new TvkoBerinAviaTouristProfileEditFrame(Parent);
  }

protected:
  // Makes the fill methods skip a number that DocumentTypeOfNumber does not recognise. This
  // supplier's frame hides the NATIONAL_PASSPORT type such a number would get.
  bool KeepsUnknownNumber() const override { return false; }
};

// The first column is the code stored in the profile's Type attribute, the second the text shown.
// The codes are compared literally in DocumentTypeOfNumber, the frames and the hints, so a change
// here has to be made there too.
const char* const DocumentTypeRows[][2] = {{"PASSPORT", "Паспорт РФ"},
                                           {"FOREIGN_PASSPORT", "Загранпаспорт РФ"},
                                           {"BIRTH_CERTIFICATE", "Свидетельство о рождении"},
                                           {"OTHER_DOCUMENT", "Иной"},
                                           {"NATIONAL_PASSPORT", "Национальный паспорт"}};
const char* const ContactTypeRows[][2] = {{"PHONE", "Телефон"}, {"EMAIL", "E-mail"}};

// Can be called again on the same data set: it closes it and defines the fields anew, and the
// constructors use this to rebuild the list once the hidden type is known. An empty Hidden matches
// no code and keeps all rows; "NATIONAL_PASSPORT" leaves four of the five document types.
void MakeCodeList(TpulClientDataSet& D, TDataSource& S, const char* const (*Rows)[2], size_t Count,
                  const std::string& Hidden = {}) {
  D.Close();
  D.FieldDefs().Clear();
  D.FieldDefs().Add("Code", ftString, 50);
  D.FieldDefs().Add("Name", ftString, 255);
  D.CreateDataSet();
  for (size_t I = 0; I < Count; ++I) {
    if (Hidden == Rows[I][0]) continue;
    D.Append();
    D.FieldByName("Code")->SetAsString(Rows[I][0]);
    D.FieldByName("Name")->SetAsString(Rows[I][1]);
    D.Post();
  }
  S.SetDataSet(&D);
}

// Edits a code while showing its name: the edit value is the Code field, which goes into the
// profile unchanged.
TgarLookupComboBox* CodeLookup(QWidget* Parent, const char* Name, TDataSource* Source) {
  auto* E = new TgarLookupComboBox(Parent);
  E->setObjectName(Name);
  E->GetProperties()->SetListSource(Source);
  E->GetProperties()->SetKeyFieldNames("Code");
  E->GetProperties()->SetListFieldNames("Name");
  return E;
}

// The parent widget owns the editor, as usual in Qt, so the frame's destructor does not delete it.
template <class E>
E* Editor(QWidget* Parent, const char* Name) {
  auto* Ed = new E(Parent);
  Ed->setObjectName(Name);
  return Ed;
}

using vkc_box_parts::Label;
// What the user sees as blank counts as empty: an editor holding spaces gives "" and its attribute
// is removed on saving.
std::string Str(const TgarCustomEdit* E) { return Trim(VarText(E->EditValue())); }

}  // namespace

// ---- registry ------------------------------------------------------------------------------------------

void RegisterTouristProfileEditor(const TvkcTouristProfileEditHelper* Helper) {
  // The list keeps the bare pointer, so a helper must outlive its registration; the supplier
  // helpers are function statics for that reason. The same object twice is an error and raises,
  // while a different helper is added at the end, which fixes the order of
  // GetTouristProfileEditorList.
  auto& L = Editors();
  if (!L) L = std::make_unique<std::vector<const TvkcTouristProfileEditHelper*>>();
  if (std::find(L->begin(), L->end(), Helper) != L->end())
    throw Exception("Клиентский класс профиля туриста '" + Helper->ClassName() + "' уже зарегистрирован");
  L->push_back(Helper);
}

// Removing a helper that was not registered does nothing. Dropping the emptied list brings the
// registry back to its state before the first registration.
void UnregisterTouristProfileEditor(const TvkcTouristProfileEditHelper* Helper) {
  auto& L = Editors();
  if (!L) return;
  L->erase(std::remove(L->begin(), L->end(), Helper), L->end());
  if (L->empty()) L.reset();
}

// Gives the helper registered first for the class id, or nullptr when there is none; the caller
// has to test for that.
const TvkcTouristProfileEditHelper* FindTouristProfileEditorEntry(const TGUID& Clsid) {
  auto& L = Editors();
  if (!L) return nullptr;
  for (const TvkcTouristProfileEditHelper* H : *L)
    if (H->GetProfileClsid() == Clsid) return H;
  return nullptr;
}

// Replaces the contents of List with the id and caption of the registered helpers, in order of
// registration. With no registry the method returns before clearing, and List keeps what the
// caller passed in.
void GetTouristProfileEditorList(TTouristProfileClassDataArray& List) {
  auto& L = Editors();
  if (!L) return;
  List.clear();
  for (const TvkcTouristProfileEditHelper* H : *L) List.push_back({H->GetProfileClsid(), H->GetCaption()});
}

// The rules live in the profile class, found by the helper's class id; no frame is needed, so a
// profile can be checked without being shown.
void VerifyTouristProfileByEditor(const TvkcTouristProfileEditHelper& Helper, const std::string& ProfileText,
                                  TvkcTouristProfileVerificationArray& Results) {
  GetTouristProfileClass(Helper.GetProfileClsid()).Verify(ProfileText, Results);
}

// Created at the first call and the same object from then on. The registry compares addresses, so
// registering and unregistering must both go through this function.
const TvkcTouristProfileEditHelper& VIPServiceTouristProfileEditHelper() {
  static const TVIPServiceHelper H;
  return H;
}
const TvkcTouristProfileEditHelper& AviaCenterTouristProfileEditHelper() {
  static const TAviaCenterHelper H;
  return H;
}
const TvkcTouristProfileEditHelper& BerinAviaTouristProfileEditHelper() {
  static const TBerinAviaHelper H;
  return H;
}

// The order here is the order in which the editors are listed. A second call without an
// unregistration between raises at the first helper.
void RegisterSupplierTouristProfileEditors() {
  RegisterTouristProfileEditor(&VIPServiceTouristProfileEditHelper());
  RegisterTouristProfileEditor(&AviaCenterTouristProfileEditHelper());
  RegisterTouristProfileEditor(&BerinAviaTouristProfileEditHelper());
}

// Takes the helpers out in reverse order; the last removal frees the list if no other helper is
// registered.
void UnregisterSupplierTouristProfileEditors() {
  UnregisterTouristProfileEditor(&BerinAviaTouristProfileEditHelper());
  UnregisterTouristProfileEditor(&AviaCenterTouristProfileEditHelper());
  UnregisterTouristProfileEditor(&VIPServiceTouristProfileEditHelper());
}

// ---- filling -------------------------------------------------------------------------------------------

void SplitFullName(const std::string& FullName, std::string& LastName, std::string& FirstName, std::string& MiddleName) {
  // The results are cleared before FullName is read, so FullName must not be one of the three
  // result strings.
  LastName.clear();
  FirstName.clear();
  MiddleName.clear();
  std::vector<std::string> Words;
  std::string W;
  // The added space ends the last word, which would otherwise still be in W when the loop stops.
  // Runs of spaces make no empty words, because an empty W is not stored.
  for (char C : Trim(FullName) + " ") {
    if (C == ' ') {
      if (!W.empty()) Words.push_back(W);
      W.clear();
    } else {
      W += C;
    }
  }
  // One to three words are taken in the order last, first, middle: two words fill the last and
  // first name and leave the middle one empty. With four or more words the split is ambiguous and
  // all three results stay empty.
  if (Words.size() >= 1 && Words.size() <= 3) LastName = Words[0];
  if (Words.size() >= 2 && Words.size() <= 3) FirstName = Words[1];
  if (Words.size() == 3) MiddleName = Words[2];
}

// The first test that accepts the number decides, so the order matters where a number could
// satisfy two of them. NATIONAL_PASSPORT is the answer for a number none of them knows, and the
// fill methods treat it as "unknown".
std::string DocumentTypeOfNumber(const std::string& Number) {
  const Variant N(Number);
  if (IsPassportNumber(N)) return "PASSPORT";
  if (IsBirthCertificateNumber(N)) return "BIRTH_CERTIFICATE";
  if (IsForeignPassportNumber(N)) return "FOREIGN_PASSPORT";
  return "NATIONAL_PASSPORT";
}

void TvkcAviaTouristProfileEditHelper::FillFromTourist(TDataSet& Tourist, std::string& ProfileText) const {
  // Works on a parsed copy; ProfileText is assigned in the last step, so an exception on the way
  // leaves the caller's text unchanged.
  TpulXMLDocument Doc = ProfileDocument(ProfileText);
  TpulXMLNode Root = Doc.DocumentElement();
  const Variant Full = Tourist.FieldByName("FullName_multilanguage")->Value();
  const std::string National = MLText(Full, DataLanguage()), English = MLText(Full, LanguageCodeToId("EN"));
  TNames N;
  SplitFullName(National, N.Last, N.First, N.Middle);
  std::string EL, EF, EM;
  SplitFullName(English, EL, EF, EM);
  // When both names are empty the flag is true as well: there is nothing to transliterate, and the
  // empty English parts clear the Latin attributes.
  LatinFrom(N, EL, EF, EM, !English.empty() || National.empty());
  WritePerson(Root, N, Tourist.FieldByName("BirthDate")->Value());
  const std::string Number = WithoutBlanks(VarText(Tourist.FieldByName("PassportData")->Value()));
  // Without a number the stored document stays as it is, and no empty Document element is created.
  if (!Number.empty()) {
    const std::string Type = DocumentTypeOfNumber(Number);
    // The type is checked before FirstDocument is called, because that call would add the element
    // even for a number that is then not kept.
    if (KeepsUnknownNumber() || Type != "NATIONAL_PASSPORT") {
      TpulXMLNode D = FirstDocument(Root);
      D.SetAttribute("Type", Type);
      D.SetAttribute("Number", Number);
    }
  }
  ProfileText = Doc.XML();
}

void TvkcAviaTouristProfileEditHelper::FillFromPerson(TDataSet& Person, std::string& ProfileText) const {
  TpulXMLDocument Doc = ProfileDocument(ProfileText);
  TpulXMLNode Root = Doc.DocumentElement();
  TNames N;
  Variant Birthday = Variant::Null();
  std::string Phone, EMail;
  // The names come from the nested contact records, not from the person's own fields. A missing
  // field, one that is not a nested data set, or a closed or empty one gives no contact;
  // WritePerson then removes the name and birthday attributes.
  TField* Contacts = Person.FindField("vkc_Contact");
  TDataSet* C = Contacts ? dynamic_cast<TDataSetField*>(Contacts) ? dynamic_cast<TDataSetField*>(Contacts)->NestedDataSet()
                                                                   : nullptr
                         : nullptr;
  if (C && C->Active() && !C->IsEmpty()) {
    const TpulLanguageId Lang = DataLanguage(), En = LanguageCodeToId("EN");
    // Decides about Latin for each name part separately: an English first name is kept while a
    // last name without English is transliterated from the data language.
    auto Name = [&](const char* Field, std::string& National, std::string& Latin) {
      const Variant V = C->FieldByName(Field)->Value();
      National = MLText(V, Lang);
      const std::string English = MLText(V, En);
      Latin = !English.empty() ? English : TransliterateToLatin(National);
    };
    Name("FirstName_multilanguage", N.First, N.FirstLat);
    Name("MiddleName_multilanguage", N.Middle, N.MiddleLat);
    Name("LastName_multilanguage", N.Last, N.LastLat);
    // Birthday, Phone and EMail are optional in the contact data set, hence FindField before
    // FieldByName; the three name fields above are read without such a test.
    if (C->FindField("Birthday")) Birthday = C->FieldByName("Birthday")->Value();
    if (C->FindField("Phone")) Phone = Trim(VarText(C->FieldByName("Phone")->Value()));
    if (C->FindField("EMail")) EMail = Trim(VarText(C->FieldByName("EMail")->Value()));
  }
  WritePerson(Root, N, Birthday);
  const std::string Number = WithoutBlanks(VarText(Person.FieldByName("PassportNumber")->Value()));
  if (!Number.empty()) {
    const std::string Type = DocumentTypeOfNumber(Number);
    if (KeepsUnknownNumber() || Type != "NATIONAL_PASSPORT") {
      TpulXMLNode D = FirstDocument(Root);
      D.SetAttribute("Type", Type);
      D.SetAttribute("Number", Number);
      // Issued belongs to the PASSPORT type here. For it, an empty PassportDate removes the
      // attribute; for other types the attribute is not touched.
      if (Type == "PASSPORT" && Person.FindField("PassportDate"))
        SetOrRemove(D, "Issued", DateText(Person.FieldByName("PassportDate")->Value()));
    }
  }
  // One contact is written and the phone wins: with both a phone and an e-mail, Type becomes PHONE
  // and the e-mail is not stored. With neither, the existing contact is kept.
  if (!Phone.empty() || !EMail.empty()) {
    TpulXMLNode K = FirstContact(Root);
    K.SetAttribute("Type", Phone.empty() ? "EMAIL" : "PHONE");
    K.SetAttribute("Address", Phone.empty() ? EMail : Phone);
  }
  ProfileText = Doc.XML();
}

// ---- frames --------------------------------------------------------------------------------------------

std::string MarkRequired(const std::string& Caption) {
  // The star goes before the last character, which is the colon of the captions: "Тип:" becomes
  // "Тип*:". A caption already marked comes back unchanged, so the call can be repeated. The work
  // is on bytes, so the last character must be a single byte in UTF-8, as the colon is.
  if (Caption.empty()) return Caption;
  const size_t Last = Caption.size() - 1;
  if (Last > 0 && Caption[Last - 1] == '*') return Caption;
  return Caption.substr(0, Last) + "*" + Caption.substr(Last);
}

std::string UnmarkRequired(const std::string& Caption) {
  // Undoes MarkRequired by looking at the last character but one: "Тип*:" becomes "Тип:". A star
  // elsewhere in the caption is not removed.
  if (Caption.size() < 2 || Caption[Caption.size() - 2] != '*') return Caption;
  return Caption.substr(0, Caption.size() - 2) + Caption.substr(Caption.size() - 1);
}

TvkcTouristProfileEditFrame::TvkcTouristProfileEditFrame(QWidget* Parent)
    : QWidget(Parent), FDocumentTypes(new TpulClientDataSet), FContactTypes(new TpulClientDataSet),
      FDocumentTypeSource(new TDataSource), FContactTypeSource(new TDataSource) {
  // Both lists must exist before the derived frame's constructor creates the lookups that show
  // them.
  MakeCodeList(*FDocumentTypes, *FDocumentTypeSource, DocumentTypeRows, std::size(DocumentTypeRows));
  MakeCodeList(*FContactTypes, *FContactTypeSource, ContactTypeRows, std::size(ContactTypeRows));
}

TvkcTouristProfileEditFrame::~TvkcTouristProfileEditFrame() {
  // The sources go before the data sets they point to. The lookups still exist at this point, as
  // QWidget deletes its children later, so the derived destructor must already have detached them.
  delete FDocumentTypeSource;
  delete FContactTypeSource;
  delete FDocumentTypes;
  delete FContactTypes;
}

void TvkcTouristProfileEditFrame::DoProfileEditing(QObject* Sender) {
  bool CanEdit = true;
  if (OnProfileEditing) OnProfileEditing(Sender, CanEdit);
  SetModified(true);
}

void TvkcTouristProfileEditFrame::ShowFirstVerificationError() {
  // A class id without a registered profile class ends the method without a check.
  const TvkcTouristProfile* Class = FindTouristProfileClass(GetProfileClsid());
  if (!Class) return;
  TvkcTouristProfileVerificationArray Results;
  // Checks the text kept by the last LoadProfile or SaveProfile, not the editors' present
  // contents.
  Class->Verify(FLastProfileText, Results);
  if (Results.empty()) return;
  // For a path that belongs to an editor FocusProfileValue raises its own message, and the two
  // lines below are not reached. They serve the errors for which no editor was found.
  FocusProfileValue(Results[0].Path);
  ShowError(Results[0].Code);
  Abort();
}

TvkcAviaTouristProfileEditFrame::TvkcAviaTouristProfileEditFrame(QWidget* Parent)
    : TvkcTouristProfileEditFrame(Parent), FCountries(new TpulClientDataSet), FCountrySource(new TDataSource) {
  setObjectName("vkcAviaTouristProfileEditFrame");
  eLastNameLat = Editor<TgarTextEdit>(this, "eLastNameLat");
  eFirstNameLat = Editor<TgarTextEdit>(this, "eFirstNameLat");
  eMiddleNameLat = Editor<TgarTextEdit>(this, "eMiddleNameLat");
  lLastNameLat = Label(this, "lLastNameLat", "Фамилия (латиницей)*:", eLastNameLat);
  lFirstNameLat = Label(this, "lFirstNameLat", "Имя (латиницей)*:", eFirstNameLat);
  lMiddleNameLat = Label(this, "lMiddleNameLat", "Отчество (латиницей)*:", eMiddleNameLat);
  eLastName = Editor<TgarTextEdit>(this, "eLastName");
  eFirstName = Editor<TgarTextEdit>(this, "eFirstName");
  eMiddleName = Editor<TgarTextEdit>(this, "eMiddleName");
  // The names in the data language have no row on the form, but their editors still carry them
  // from LoadProfile to SaveProfile and can receive the focus for an error.
  for (QWidget* W : std::initializer_list<QWidget*>{eLastName, eFirstName, eMiddleName}) W->hide();
  eBirthDay = Editor<TgarDateEdit>(this, "eBirthDay");
  lBirthDay = Label(this, "lBirthDay", "Дата рождения*:", eBirthDay);
  gbGender = new QGroupBox("Пол*:", this);
  gbGender->setObjectName("gbGender");
  eMale = new QCheckBox("Мужской", gbGender);
  eMale->setObjectName("eMale");
  eFemale = new QCheckBox("Женский", gbGender);
  eFemale->setObjectName("eFemale");
  eDocumentGroup = new QGroupBox("Проездной документ*:", this);
  eDocumentGroup->setObjectName("eDocumentGroup");
  eDocumentType = CodeLookup(eDocumentGroup, "eDocumentType", FDocumentTypeSource);
  lDocumentType = Label(eDocumentGroup, "lDocumentType", "Тип:", eDocumentType);
  eDocumentName = Editor<TgarTextEdit>(eDocumentGroup, "eDocumentName");
  lDocumentName = Label(eDocumentGroup, "lDocumentName", "Название документа*:", eDocumentName);
  eDocumentNumber = Editor<TgarTextEdit>(eDocumentGroup, "eDocumentNumber");
  lDocumentNumber = Label(eDocumentGroup, "lDocumentNumber", "Номер*:", eDocumentNumber);
  eIssued = Editor<TgarDateEdit>(eDocumentGroup, "eIssued");
  lIssued = Label(eDocumentGroup, "lIssued", "Дата выдачи*:", eIssued);
  eExpired = Editor<TgarDateEdit>(eDocumentGroup, "eExpired");
  lExpired = Label(eDocumentGroup, "lExpired", "Срок действия*:", eExpired);
  // Countries with an ISO code; the stored value is the code.
  FCountries->FieldDefs().Add("Code", ftString, 10);
  FCountries->FieldDefs().Add("Name", ftString, 255);
  FCountries->CreateDataSet();
  // Without an open country lookup the list stays empty but valid, and the frame can still be
  // created.
  if (TpulCustomClientDataSet* Countries = FindVkcLookup("cdsCountryLookup"); Countries && Countries->Active()) {
    const TpulLanguageId Lang = DataLanguage();
    TpulClientDataSet* Target = FCountries;
    TDataSet* Source = Countries;
    // The lookup is shared with others, so its current record is remembered before the walk and
    // restored after it.
    TBookmark Mark = Source->GetBookmark();
    for (Source->First(); !Source->Eof(); Source->Next()) {
      const std::string Code = Trim(VarText(Source->FieldByName("ISOCode")->Value()));
      // The code is what the profile stores, so a country without one could not be saved and is
      // left out.
      if (Code.empty()) continue;
      std::string Name = MLText(Source->FieldByName("Name_multilanguage")->Value(), Lang);
      if (Name.empty() && Source->FindField("ShortName")) Name = VarText(Source->FieldByName("ShortName")->Value());
      Target->Append();
      Target->FieldByName("Code")->SetAsString(Code);
      Target->FieldByName("Name")->SetAsString(Name);
      Target->Post();
    }
    Source->GotoBookmark(Mark);
  }
  FCountrySource->SetDataSet(FCountries);
  eCitizenship = CodeLookup(eDocumentGroup, "eCitizenship", FCountrySource);
  lCitizenship = Label(eDocumentGroup, "lCitizenship", "Гражданство*:", eCitizenship);
  eContactInfoGroup = new QGroupBox("Контактная информация*:", this);
  eContactInfoGroup->setObjectName("eContactInfoGroup");
  eContactType = CodeLookup(eContactInfoGroup, "eContactType", FContactTypeSource);
  lContactType = Label(eContactInfoGroup, "lContactType", "Тип:", eContactType);
  eContact = Editor<TgarTextEdit>(eContactInfoGroup, "eContact");
  lContact = Label(eContactInfoGroup, "lContact", "Значение:", eContact);
  lNecessaryFields = new QLabel("* Обязательно для заполнения", this);
  lNecessaryFields->setObjectName("lNecessaryFields");
  // The document type list hides one kind.
  MakeCodeList(*FDocumentTypes, *FDocumentTypeSource, DocumentTypeRows, std::size(DocumentTypeRows), FHiddenDocumentType);

  // Changes made between BeginUpdate and EndUpdate do not count as edits; without this test
  // loading a profile would mark it modified.
  for (TgarCustomEdit* E : std::initializer_list<TgarCustomEdit*>{eLastNameLat, eFirstNameLat, eMiddleNameLat, eLastName,
                                                                   eFirstName, eMiddleName, eBirthDay, eDocumentType,
                                                                   eDocumentName, eDocumentNumber, eIssued, eExpired,
                                                                   eCitizenship, eContactType, eContact})
    E->OnChange = [this](TgarCustomEdit* Sender) {
      if (!Updating()) DoProfileEditing(Sender);
    };
  // Passes a birthday entered by the user to the owner of the frame. The Updating test also keeps
  // a birthday that arrived through SetProfileValue from being sent back.
  eBirthDay->OnEditValueChanged = [this](TgarCustomEdit*) {
    if (!Updating() && OnProfileValueChanged) OnProfileValueChanged(u"Birthday", eBirthDay->EditValue());
  };
  // When code changes the type under Updating nothing happens here, which is why LoadProfile and
  // SetDocumentType call DocumentTypeChosen themselves.
  eDocumentType->OnEditValueChanged = [this](TgarCustomEdit*) {
    if (!Updating()) {
      DoProfileEditing(eDocumentType);
      DocumentTypeChosen();
    }
  };
  eContactType->OnEditValueChanged = [this](TgarCustomEdit*) { UpdateHints(); };
  // Qt emits clicked for the user's action and not for setChecked, so filling the boxes from a
  // profile does not come through here.
  connect(eMale, &QCheckBox::clicked, this, [this] { GenderClicked(eMale); });
  connect(eFemale, &QCheckBox::clicked, this, [this] { GenderClicked(eFemale); });
  // With no type chosen these rows have no meaning; hiding them before Arrange keeps them from
  // taking space.
  for (QWidget* W : std::initializer_list<QWidget*>{eIssued, lIssued, eExpired, lExpired, eDocumentName, lDocumentName})
    W->hide();
  resize(460, 520);
  Arrange();
}

TvkcAviaTouristProfileEditFrame::~TvkcAviaTouristProfileEditFrame() {
  // The sources are deleted here and in the base destructor, whereas the lookups are child widgets
  // deleted after both. Detaching them first keeps them from using a deleted source.
  for (TgarLookupComboBox* E : {eDocumentType, eContactType, eCitizenship}) E->GetProperties()->SetListSource(nullptr);
  delete FCountrySource;
  delete FCountries;
}

void TvkcAviaTouristProfileEditFrame::GenderClicked(QCheckBox* Box) {
  // The two boxes are one choice.
  QSignalBlocker A(eMale), B(eFemale);
  // The clicked box ends up checked and the other unchecked, even if the click had just cleared
  // it, so a gender once chosen can be changed but not clicked away. The blockers keep these two
  // calls from sending signals.
  eMale->setChecked(Box == eMale);
  eFemale->setChecked(Box == eFemale);
  if (!Updating()) DoProfileEditing(Box);
}

std::string TvkcAviaTouristProfileEditFrame::DocumentTypeValue() const { return Str(eDocumentType); }
std::string TvkcAviaTouristProfileEditFrame::ContactTypeValue() const { return Str(eContactType); }

void TvkcAviaTouristProfileEditFrame::SetDocumentType(const std::string& Type) {
  // An empty type is stored as null, the same value LoadProfile gives for a missing attribute. The
  // explicit call below is needed because the editor's handler skips it while Updating.
  eDocumentType->SetEditValue(Type.empty() ? Variant::Null() : Variant(Type));
  DocumentTypeChosen();
}

void TvkcAviaTouristProfileEditFrame::DocumentTypeChosen() {
  const std::string T = DocumentTypeValue();
  // The type decides which date applies: PASSPORT has a date of issue, FOREIGN_PASSPORT and
  // NATIONAL_PASSPORT a date of expiry, the remaining types neither.
  const bool Issued = T == "PASSPORT", Expired = T == "FOREIGN_PASSPORT" || T == "NATIONAL_PASSPORT";
  eIssued->setVisible(Issued);
  lIssued->setVisible(Issued);
  eExpired->setVisible(Expired);
  lExpired->setVisible(Expired);
  // When the user picks another type, the dates of the former document no longer apply and are
  // emptied. While Updating they are left alone, so values set by code are not wiped.
  if (!Updating()) {
    eIssued->SetEditValue(Variant::Null());
    eExpired->SetEditValue(Variant::Null());
  }
  const std::string Caption = lMiddleNameLat->text().toStdString();
  // A middle name is optional for a national passport and required for the other types, including
  // no type at all. The caption alone changes here.
  lMiddleNameLat->setText(QString::fromStdString(T == "NATIONAL_PASSPORT" ? UnmarkRequired(Caption) : MarkRequired(Caption)));
  UpdateHints();
  Arrange();
}

// Explains the expected form for the chosen type; the frame itself does not test the number
// against it, and SaveProfile writes it as entered. A type without a text gives an empty tool tip,
// which Qt does not show.
std::string TvkcAviaTouristProfileEditFrame::DocumentNumberHint() const {
  const std::string T = DocumentTypeValue();
  if (T == "PASSPORT")
    return "Номер паспорта РФ может содержать только цифры. Ввод пробелов и прочих символов не допускается. Длина "
           "номера должна быть 10 символов";
  if (T == "FOREIGN_PASSPORT")
    return "Номер загранпаспорта РФ может содержать только цифры. Ввод пробелов и прочих символов не допускается. "
           "Длина номера должна быть 9 символов";
  if (T == "BIRTH_CERTIFICATE")
    return "Номер свидетельства о рождении должен состоять из римской цифры, двух русских букв и шести цифр. Пример: "
           "IVЯЮ123456";
  if (T == "NATIONAL_PASSPORT")
    return "Номер национального паспорта не может быть менее 3 и более 15 знаков. Ввод пробелов не допускается";
  return {};
}

std::string TvkcAviaTouristProfileEditFrame::ContactHint() const {
  const std::string T = ContactTypeValue();
  if (T == "PHONE") return "Введите номер в международном формате только цифрами.\r\nВвод пробелов и прочих символов не допускается.";
  if (T == "EMAIL") return "Адрес электронной почты должен иметь корректный формат";
  return {};
}

std::string TvkcAviaTouristProfileEditFrame::CitizenshipHint() const {
  const std::string T = DocumentTypeValue();
  if (T == "PASSPORT") return "С типом документа \"Паспорт РФ\" совместимо только гражданство РФ";
  if (T == "FOREIGN_PASSPORT") return "С типом документа \"Загранпаспорт РФ\" совместимо только гражданство РФ";
  if (T == "NATIONAL_PASSPORT")
    return "С типом документа \"Национальный паспорт\" совместимы все гражданства за исключением гражданства РФ";
  return {};
}

// Has to follow a change of the document or contact type, since the three texts are made from the
// current types.
void TvkcAviaTouristProfileEditFrame::UpdateHints() {
  eDocumentNumber->setToolTip(QString::fromStdString(DocumentNumberHint()));
  eContact->setToolTip(QString::fromStdString(ContactHint()));
  eCitizenship->setToolTip(QString::fromStdString(CitizenshipHint()));
}

void TvkcAviaTouristProfileEditFrame::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  Arrange();
}

void TvkcAviaTouristProfileEditFrame::Arrange() {
  // A frame narrower than 360 is laid out as if it were 360 wide, so the editors keep a usable
  // width beside the 180 wide labels.
  const int W = std::max(width(), 360), H = std::max(22, eLastNameLat->sizeHint().height()), Gap = 6;
  const int LabelW = 180, EditX = LabelW + 12;
  int Y = 8;
  // Places one label and editor and moves Top on by H + Gap. With H = 22 the rows of the frame
  // start at 8, 36, 64 and 92, and at a width of 460 an editor runs from 192 for 260. The
  // positions are relative to the widgets' own parent.
  auto Row = [&](QWidget* Parent, QLabel* L, QWidget* E, int& Top, int Width) {
    (void)Parent;
    L->setGeometry(8, Top + 3, LabelW, H - 4);
    E->setGeometry(EditX, Top, Width - EditX - 8, H);
    Top += H + Gap;
  };
  Row(this, lLastNameLat, eLastNameLat, Y, W);
  Row(this, lFirstNameLat, eFirstNameLat, Y, W);
  Row(this, lMiddleNameLat, eMiddleNameLat, Y, W);
  Row(this, lBirthDay, eBirthDay, Y, W);
  gbGender->setGeometry(8, Y, W - 16, H + 26);
  eMale->setGeometry(12, 20, 140, H);
  eFemale->setGeometry(160, 20, 140, H);
  Y += H + 26 + Gap;
  // G is the running top inside a group box, as Y is in the frame; it starts at 22 to leave room
  // for the title.
  int G = 22;
  auto GroupRow = [&](QLabel* L, QWidget* E) {
    // A hidden editor takes no row, so the group shrinks and grows with the document type.
    // isVisibleTo answers for the state the widget would have with the frame shown; isVisible
    // would be false for all of them before the first show.
    if (!E->isVisibleTo(this)) return;
    Row(eDocumentGroup, L, E, G, W - 16);
  };
  GroupRow(lDocumentType, eDocumentType);
  GroupRow(lDocumentName, eDocumentName);
  GroupRow(lDocumentNumber, eDocumentNumber);
  GroupRow(lIssued, eIssued);
  GroupRow(lExpired, eExpired);
  GroupRow(lCitizenship, eCitizenship);
  // The height follows from the rows placed. With H = 22 and the type, number and citizenship rows
  // G is 22 + 3 * 28 = 106 and the group 110 high; a date row adds 28.
  eDocumentGroup->setGeometry(8, Y, W - 16, G + 4);
  Y += G + 4 + Gap;
  G = 22;
  Row(eContactInfoGroup, lContactType, eContactType, G, W - 16);
  Row(eContactInfoGroup, lContact, eContact, G, W - 16);
  eContactInfoGroup->setGeometry(8, Y, W - 16, G + 4);
  Y += G + 4 + Gap;
  lNecessaryFields->setGeometry(8, Y, W - 16, H);
  // Keeps the frame from being made lower than its contents, which depend on the rows shown.
  setMinimumHeight(Y + H + 8);
}

void TvkcAviaTouristProfileEditFrame::LoadProfile(const std::string& ProfileText) {
  // FProfileText is the base SaveProfile writes into, FLastProfileText the text that gets
  // verified; both start as the loaded text.
  FProfileText = ProfileText;
  FLastProfileText = ProfileText;
  FModified = false;
  BeginUpdate();
  try {
    // For a blank text the three nodes stay empty, and the lines below then clear the editors
    // instead of leaving the previous tourist's values. The nodes are used after Doc is gone, so
    // they must keep their document alive.
    TpulXMLNode Person, Contact, Document;
    if (!Trim(ProfileText).empty()) {
      TpulXMLDocument Doc = LoadXMLDocumentFromText(ProfileText, false);
      TpulXMLNode Root = Doc.DocumentElement();
      Person = Child(Root, "Person", false);
      if (TpulXMLNode L = Child(Root, "ContactList", false)) Contact = Child(L, "Contact", false);
      if (TpulXMLNode L = Child(Root, "DocumentList", false)) Document = Child(L, "Document", false);
    }
    // A missing element and a missing attribute both give null, so the editor is emptied.
    auto Attr = [](const TpulXMLNode& E, const char* Name) {
      return E && E.HasAttribute(Name) ? Variant(E.GetAttribute(Name)) : Variant::Null();
    };
    const std::pair<TgarCustomEdit*, const char*> Names[] = {
        {eFirstNameLat, "FirstNameLat"}, {eMiddleNameLat, "MiddleNameLat"}, {eLastNameLat, "LastNameLat"},
        {eFirstName, "FirstName"},       {eMiddleName, "MiddleName"},       {eLastName, "LastName"}};
    for (auto [E, A] : Names) E->SetEditValue(Attr(Person, A));
    eBirthDay->SetEditValue(Person && Person.HasAttribute("Birthday") ? DateValue(Person.GetAttribute("Birthday"))
                                                                        : Variant::Null());
    const std::string Gender = Person ? Person.GetAttribute("Gender") : std::string();
    // A value other than MALE or FEMALE leaves both boxes unchecked.
    eMale->setChecked(Gender == "MALE");
    eFemale->setChecked(Gender == "FEMALE");
    eContactType->SetEditValue(Attr(Contact, "Type"));
    eContact->SetEditValue(Attr(Contact, "Address"));
    eDocumentType->SetEditValue(Attr(Document, "Type"));
    // Called by hand because the type editor's handler is quiet during the update. It shows the
    // rows that belong to the loaded type.
    DocumentTypeChosen();
    eDocumentNumber->SetEditValue(Attr(Document, "Number"));
    eIssued->SetEditValue(Document && Document.HasAttribute("Issued") ? DateValue(Document.GetAttribute("Issued"))
                                                                        : Variant::Null());
    eExpired->SetEditValue(Document && Document.HasAttribute("Expired") ? DateValue(Document.GetAttribute("Expired"))
                                                                          : Variant::Null());
    eCitizenship->SetEditValue(Attr(Document, "IssueCountry"));
    eDocumentName->SetEditValue(FWithDocumentName ? Attr(Document, "Name") : Variant::Null());
  } catch (...) {
    // The update has to be ended on failure too, otherwise Updating would stay true and later
    // edits would go unnoticed.
    EndUpdate();
    throw;
  }
  EndUpdate();
  UpdateHints();
}

void TvkcAviaTouristProfileEditFrame::SaveProfile(std::string& ProfileText) {
  // Text still being typed is not yet in EditValue; ValidateEdit puts it there. Without this step
  // the field that has the focus could be saved with its old value.
  for (TgarCustomEdit* E : findChildren<TgarCustomEdit*>())
    if (E->EditModified()) E->ValidateEdit(true);
  // Starts from the text loaded or saved last, so attributes and elements the frame does not know
  // are kept.
  TpulXMLDocument Doc = ProfileDocument(FProfileText);
  TpulXMLNode Root = Doc.DocumentElement();
  TpulXMLNode P = Child(Root, "Person", true);
  const std::pair<TgarCustomEdit*, const char*> Names[] = {
      {eFirstNameLat, "FirstNameLat"}, {eMiddleNameLat, "MiddleNameLat"}, {eLastNameLat, "LastNameLat"},
      {eFirstName, "FirstName"},       {eMiddleName, "MiddleName"},       {eLastName, "LastName"}};
  for (auto [E, A] : Names) SetOrRemove(P, A, Str(E));
  // With neither box checked the empty text removes the attribute.
  SetOrRemove(P, "Gender", eMale->isChecked() ? "MALE" : eFemale->isChecked() ? "FEMALE" : "");
  SetOrRemove(P, "Birthday", DateText(eBirthDay->EditValue()));
  // The contact and document elements are created even when their editors are empty; they are then
  // written without those attributes.
  TpulXMLNode K = FirstContact(Root);
  SetOrRemove(K, "Type", Str(eContactType));
  SetOrRemove(K, "Address", Str(eContact));
  TpulXMLNode D = FirstDocument(Root);
  SetOrRemove(D, "Type", Str(eDocumentType));
  SetOrRemove(D, "Number", Str(eDocumentNumber));
  SetOrRemove(D, "Issued", DateText(eIssued->EditValue()));
  SetOrRemove(D, "Expired", DateText(eExpired->EditValue()));
  SetOrRemove(D, "IssueCountry", Str(eCitizenship));
  // A frame without the name editor in use leaves a stored Name attribute as it is, rather than
  // removing what the user could not see.
  if (FWithDocumentName) SetOrRemove(D, "Name", Str(eDocumentName));
  // The new text becomes the base for the next save and the text ShowFirstVerificationError
  // checks.
  FProfileText = Doc.XML();
  FLastProfileText = FProfileText;
  ProfileText = FProfileText;
}

void TvkcAviaTouristProfileEditFrame::FocusProfileValue(const std::string& Path) {
  if (Path.empty()) return;
  // The path is searched for parts of names, so longer names must be tested before the names they
  // contain: "FirstNameLat" also contains "FirstName" and would otherwise lead to the hidden
  // editor.
  auto Has = [&](const char* S) { return Path.find(S) != std::string::npos; };
  TgarCustomEdit* Target = nullptr;
  bool Gender = false;
  if (Has("Person")) {
    if (Has("FirstNameLat")) Target = eFirstNameLat;
    else if (Has("MiddleNameLat")) Target = eMiddleNameLat;
    else if (Has("LastNameLat")) Target = eLastNameLat;
    else if (Has("FirstName")) Target = eFirstName;
    else if (Has("MiddleName")) Target = eMiddleName;
    else if (Has("LastName")) Target = eLastName;
    else if (Has("Birthday")) Target = eBirthDay;
    else if (Has("Gender")) Gender = true;
  }
  // Reached when the Person branch found nothing. "Document" also matches the enclosing
  // DocumentList, and "Contact" below matches ContactList.
  if (!Target && !Gender && Has("Document")) {
    if (Has("Type")) Target = eDocumentType;
    else if (Has("Number")) Target = eDocumentNumber;
    else if (Has("Issued")) Target = eIssued;
    else if (Has("Expired")) Target = eExpired;
    else if (Has("IssueCountry")) Target = eCitizenship;
    else if (FWithDocumentName && Has("Name")) Target = eDocumentName;
  }
  if (!Target && !Gender && Has("Contact")) {
    if (Has("Type")) Target = eContactType;
    else if (Has("Address")) Target = eContact;
  }
  if (Gender) {
    // Gender has two boxes and no edit value, so it is handled apart: a checked box means the
    // stored value was refused, no checked box means it is missing.
    QCheckBox* Checked = eMale->isChecked() ? eMale : eFemale->isChecked() ? eFemale : nullptr;
    if (Checked) {
      ShowAndFocusControl(Checked);
      DatabaseError("Неверный формат данных");
    }
    eMale->setChecked(false);
    eFemale->setChecked(false);
    ShowAndFocusControl(eMale);
    DatabaseError("Поле не может быть пустым");
  }
  // No editor belongs to the path; returning normally lets the caller show the message of the
  // verification itself.
  if (!Target) return;
  // A filled editor gets the message about a wrong format, an empty or blank one the message that
  // a value is required. DatabaseError raises, so the lines after this block are for the empty
  // case.
  if (!VarIsEmptyValue(Target->EditValue()) && !Str(Target).empty()) {
    ShowAndFocusControl(Target->InnerControl());
    DatabaseError("Неверный формат данных");
  }
  ShowAndFocusControl(Target->InnerControl());
  DatabaseError("Поле не может быть пустым");
}

void TvkcAviaTouristProfileEditFrame::SetProfileValue(const std::string& Name, const Variant& Value) {
  // A value from outside is put in under Updating: it neither marks the profile as modified nor
  // calls OnProfileValueChanged. Names other than the four handled here are ignored.
  BeginUpdate();
  try {
    if (Name == "Birthday") {
      eBirthDay->SetEditValue(Value);
    } else if (Name == "Number") {
      // The type is derived from the number and set first, so the rows and hints fit when the
      // number appears. A number no test recognises selects NATIONAL_PASSPORT.
      SetDocumentType(DocumentTypeOfNumber(VarText(Value)));
      eDocumentNumber->SetEditValue(Value);
    } else if (Name == "PHONE" || Name == "EMAIL") {
      // The profile has one contact. An empty type takes the kind offered and the same type takes
      // the new value; with EMAIL chosen, an offered PHONE is dropped so that the user's choice
      // stays.
      const std::string Type = ContactTypeValue();
      if (Type.empty()) {
        eContactType->SetEditValue(Variant(Name));
        eContact->SetEditValue(Value);
      } else if (Type == Name) {
        eContact->SetEditValue(Value);
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  UpdateHints();
}

TGUID TvkoVIPServiceTouristProfileEditFrame::GetProfileClsid() const { return TvkoVIPServiceTouristProfile().GetProfileClsid(); }

TGUID TvkoAviaCenterTouristProfileEditFrame::GetProfileClsid() const {
  return TvkoAviaCenterTouristProfile().GetProfileClsid();
}

// This supplier has a stricter phone text, 11 digits; the other contact types use the general one.
std::string TvkoAviaCenterTouristProfileEditFrame::ContactHint() const {
  if (ContactTypeValue() == "PHONE")
    return "Введите номер в международном формате только цифрами.\r\nВвод пробелов и прочих символов не допускается."
           "\r\nКоличество цифр должно равняться 11.";
  return TvkcAviaTouristProfileEditFrame::ContactHint();
}

// ---- the own air service -------------------------------------------------------------------------------

TvkoBerinAviaTouristProfileEditFrame::TvkoBerinAviaTouristProfileEditFrame(QWidget* Parent)
    : TvkcAviaTouristProfileEditFrame(Parent) {
  setObjectName("vkoBerinAviaTouristProfileEditFrame");
  // Turns on loading, saving and focusing of the document name. The base constructor has already
  // run with its own settings, which is fine because it does not use this one.
  FWithDocumentName = true;
  FHiddenDocumentType = "NATIONAL_PASSPORT";
  lMiddleNameLat->setText("Отчество (латиницей):");
  eContactInfoGroup->setTitle("Контактная информация:");
  // The base constructor built the list before FHiddenDocumentType was set, so it is built again,
  // now without that type.
  MakeCodeList(*FDocumentTypes, *FDocumentTypeSource, DocumentTypeRows, std::size(DocumentTypeRows), FHiddenDocumentType);
  Arrange();
}

TGUID TvkoBerinAviaTouristProfileEditFrame::GetProfileClsid() const { return TvkoBerinAviaTouristProfile().GetProfileClsid(); }

std::string TvkoBerinAviaTouristProfileEditFrame::DocumentNumberHint() const {
  // The type is not offered in this frame's list, yet a loaded profile may still carry it; it then
  // gets no hint.
  return DocumentTypeValue() == "NATIONAL_PASSPORT" ? std::string() : TvkcAviaTouristProfileEditFrame::DocumentNumberHint();
}

// Replaces the base rules instead of adding to them: OTHER_DOCUMENT has a name and a date of
// expiry here, and NATIONAL_PASSPORT shows no date.
void TvkoBerinAviaTouristProfileEditFrame::DocumentTypeChosen() {
  const std::string T = DocumentTypeValue();
  const bool Issued = T == "PASSPORT", Expired = T == "FOREIGN_PASSPORT" || T == "OTHER_DOCUMENT",
             Name = T == "OTHER_DOCUMENT";
  eIssued->setVisible(Issued);
  lIssued->setVisible(Issued);
  eExpired->setVisible(Expired);
  lExpired->setVisible(Expired);
  eDocumentName->setVisible(Name);
  lDocumentName->setVisible(Name);
  // As in the base frame, a type picked by the user empties the dates and one set by code keeps
  // them.
  if (!Updating()) {
    eIssued->SetEditValue(Variant::Null());
    eExpired->SetEditValue(Variant::Null());
  }
  std::string Caption = lMiddleNameLat->text().toStdString();
  // The middle name is optional with OTHER_DOCUMENT and required otherwise. A star is added when
  // the caption has none, so repeated calls do not pile them up.
  if (Name) {
    Caption.erase(std::remove(Caption.begin(), Caption.end(), '*'), Caption.end());
  } else if (Caption.find('*') == std::string::npos) {
    Caption += "*";
  }
  lMiddleNameLat->setText(QString::fromStdString(Caption));
  UpdateHints();
  Arrange();
}

// Lets through a birthday and a number of a recognised kind. An unrecognised number would select
// the hidden NATIONAL_PASSPORT type, so it is dropped before the base method changes an editor;
// phone and e-mail are not taken over either.
void TvkoBerinAviaTouristProfileEditFrame::SetProfileValue(const std::string& Name, const Variant& Value) {
  if (Name == "Number") {
    const std::string Type = DocumentTypeOfNumber(VarText(Value));
    if (Type == "NATIONAL_PASSPORT") return;
  } else if (Name != "Birthday") {
    return;
  }
  TvkcAviaTouristProfileEditFrame::SetProfileValue(Name, Value);
}
