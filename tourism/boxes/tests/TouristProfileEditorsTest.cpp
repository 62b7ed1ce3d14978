// The tourist profile editors driven through their real controls: the editor registry in its
// order, a first profile from an order tourist (Latin names transliterated, the passport number
// without blanks), a profile refused by the supplier's rules with the focus on the failing
// control, fixed and saved (unknown attributes kept), the value setting of the order book, and the
// rows a document type asks for.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <gtest/gtest.h>

#include "clientdata/DB.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garDropDownEdit.h"
#include "controls/grid/garLookupComboBox.h"
#include "clientdata/pulDBClient.h"
#include "controls/pulFormRender.h"
#include "runtime/pulFormat.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/boxes/vkcTouristProfileEditors.h"
#include "tourism/reference/vkoSupplierTouristProfiles.h"

namespace {

// Packs language code and text pairs into one multi-language value: each text is stored in the
// same Variant under the id of its code. {{"RUS", "Иванова Мария"}, {"EN", "Ivanova Mariia"}}
// gives a single value holding two texts.
Variant ML(std::initializer_list<std::pair<const char*, const char*>> Entries) {
  Variant V;
  for (const auto& [Lang, Text] : Entries) SetMLText(V, LanguageCodeToId(Lang), VarToWideStr(Variant(Text)));
  return V;
}

// Fixture that gives each test the country lookup, the data language and the registered editors.
// The lookup is registered by the address of Countries, so the dataset has to be a member that
// lives until TearDown has unregistered it.
struct TProfileEditors : testing::Test {
  // The countries the citizenship lists: those with an ISO code.
  TpulClientDataSet Countries;
  void SetUp() override {
    Countries.FieldDefs().Add("Id", ftInteger);
    Countries.FieldDefs().Add("ISOCode", ftString, 3);
    Countries.FieldDefs().Add("Name_multilanguage", ftBlob);
    Countries.CreateDataSet();
    // Abkhazia has a Null code on purpose: it is the row the citizenship list must leave out,
    // which a later test checks by counting 2 records out of these 3.
    const std::tuple<int, Variant, Variant> Rows[] = {{1, Variant("RU"), ML({{"RUS", "Россия"}})},
                                                      {2, Variant("TR"), ML({{"RUS", "Турция"}})},
                                                      {3, Variant::Null(), ML({{"RUS", "Абхазия"}})}};
    for (const auto& [Id, Code, Name] : Rows) {
      Countries.Append();
      Countries.FieldByName("Id")->SetAsInteger(Id);
      Countries.FieldByName("ISOCode")->SetValue(Code);
      Countries.FieldByName("Name_multilanguage")->SetValue(Name);
      Countries.Post();
    }
    RegisterVkcLookup("cdsCountryLookup", &Countries);
    // With the language fixed to Russian, the names the editors show can be compared with literal
    // texts.
    SetDataLanguageHook([] { return LanguageCodeToId("RUS"); });
    RegisterSupplierTouristProfiles();
    RegisterSupplierTouristProfileEditors();
  }
  // Undoes SetUp in exactly the reverse order, so the editors go before the profiles and the
  // lookup goes last. The next test's SetUp registers everything again.
  void TearDown() override {
    UnregisterSupplierTouristProfileEditors();
    UnregisterSupplierTouristProfiles();
    SetDataLanguageHook(nullptr);
    UnregisterVkcLookup("cdsCountryLookup");
  }
};

// One order tourist row.
struct TTourist {
  TpulClientDataSet D;
  // Leaves the dataset open on its single posted row, which is what FillFromTourist is given. The
  // birth date is the same for every tourist, so tests can expect 1980-05-01 whatever the name and
  // passport are.
  TTourist(const Variant& Name, const char* Passport) {
    D.FieldDefs().Add("FullName_multilanguage", ftBlob);
    D.FieldDefs().Add("BirthDate", ftDateTime);
    D.FieldDefs().Add("PassportData", ftString, 40);
    D.CreateDataSet();
    D.Append();
    D.FieldByName("FullName_multilanguage")->SetValue(Name);
    D.FieldByName("BirthDate")->SetAsDateTime(EncodeDate(1980, 5, 1));
    D.FieldByName("PassportData")->SetAsString(Passport);
    D.Post();
  }
};

// Searches the tree depth first with an explicit stack and answers from the first element met with
// that name. The two marker texts keep the failures apart: "(none)" means the element is there
// without the attribute, "(no element)" that no such element exists. Children are popped last
// first, so among several equal siblings the last one answers.
std::string Attribute(const std::string& Xml, const char* Element, const char* Name) {
  TpulXMLDocument Doc = LoadXMLDocumentFromText(Xml, false);
  std::vector<TpulXMLNode> Stack = {Doc.DocumentElement()};
  while (!Stack.empty()) {
    TpulXMLNode N = Stack.back();
    Stack.pop_back();
    if (N.NodeName() == Element) return N.HasAttribute(Name) ? N.GetAttribute(Name) : "(none)";
    for (const TpulXMLNode& C : N.ChildElements()) Stack.push_back(C);
  }
  return "(no element)";
}

// The refusal ShowFirstVerificationError ends in (the error box is not reached when a control is named).
std::string Refusal(TvkcTouristProfileEditFrame& F) {
  // Turns the exception into its message so that it can be compared. An empty result means the
  // call returned normally, that is, nothing was refused. The call also moves the focus, which the
  // tests check right afterwards.
  try {
    F.ShowFirstVerificationError();
  } catch (const std::exception& X) {
    return X.what();
  }
  return {};
}

}  // namespace

TEST_F(TProfileEditors, TheRegistryListsTheSuppliersInOrder) {
  TTouristProfileClassDataArray List;
  GetTouristProfileEditorList(List);
  // An ASSERT, because the lines below index three entries and would read past a shorter list.
  ASSERT_EQ(List.size(), 3u);
  EXPECT_EQ(List[0].Caption, "Авиа \"ВИП Сервис\"");
  EXPECT_EQ(List[1].Caption, "Авиа \"Авиа Центр\"");
  EXPECT_EQ(List[2].Caption, "Авиа БЕРИН");
  // Compares addresses: the class id must lead back to the very helper object that was registered,
  // and an all-zero id must find nothing.
  EXPECT_EQ(FindTouristProfileEditorEntry(List[1].Clsid), &AviaCenterTouristProfileEditHelper());
  EXPECT_EQ(FindTouristProfileEditorEntry(TGUID{}), nullptr);
  try {
    // SetUp has already registered this helper, so a second registration must throw. ADD_FAILURE
    // only records the failure when it does not.
    RegisterTouristProfileEditor(&VIPServiceTouristProfileEditHelper());
    ADD_FAILURE() << "registered twice";
  } catch (const std::exception& X) {
    EXPECT_STREQ(X.what(), "Клиентский класс профиля туриста 'TvkoVIPServiceTouristProfileEditHelper' уже зарегистрирован");
  }
}

TEST_F(TProfileEditors, AFirstProfileComesFromTheTourist) {
  // Without a Latin text the name is transliterated in capitals: Щ gives SHCH and ъя gives IEIA,
  // so Подъячевич becomes PODIEIACHEVICH. With an EN text that text is split as it stands, keeping
  // its case. Blanks leave the number before its kind is chosen: "4510 123456" becomes ten digits,
  // a PASSPORT; "71 1234567" becomes nine, a FOREIGN_PASSPORT; "AB12345" has letters and becomes a
  // NATIONAL_PASSPORT. An empty number yields no Document element at all.
  struct Case {
    Variant Name;
    const char* Passport;
    const char *LastLat, *FirstLat, *MiddleLat, *Type, *Number;
  } Cases[] = {
      {ML({{"RUS", "Щукин Юрий Подъячевич"}}), "4510 123456", "SHCHUKIN", "IURII", "PODIEIACHEVICH", "PASSPORT", "4510123456"},
      {ML({{"RUS", "Иванова Мария"}, {"EN", "Ivanova Mariia"}}), "71 1234567", "Ivanova", "Mariia", "(none)", "FOREIGN_PASSPORT",
       "711234567"},
      {ML({{"RUS", "Иванов"}}), "AB12345", "IVANOV", "(none)", "(none)", "NATIONAL_PASSPORT", "AB12345"},
      // Four words: no names at all.
      {ML({{"RUS", "Анна Мария Луиза Вебер"}}), "", "(none)", "(none)", "(none)", "(no element)", "(no element)"},
  };
  for (const Case& C : Cases) {
    TTourist T(C.Name, C.Passport);
    std::string Text;
    VIPServiceTouristProfileEditHelper().FillFromTourist(T.D, Text);
    // Adds the generated XML to the report of a failed expectation in this round.
    SCOPED_TRACE(Text);
    EXPECT_EQ(Attribute(Text, "Person", "LastNameLat"), C.LastLat);
    EXPECT_EQ(Attribute(Text, "Person", "FirstNameLat"), C.FirstLat);
    EXPECT_EQ(Attribute(Text, "Person", "MiddleNameLat"), C.MiddleLat);
    // Expected in all four cases, so the birth date is written even when the name cannot be split.
    EXPECT_EQ(Attribute(Text, "Person", "Birthday"), "1980-05-01");
    EXPECT_EQ(Attribute(Text, "Document", "Type"), C.Type);
    EXPECT_EQ(Attribute(Text, "Document", "Number"), C.Number);
  }
  // The own air service writes no document for a number of no known kind.
  TTourist T(ML({{"RUS", "Иванов"}}), "AB12345");
  std::string Text;
  BerinAviaTouristProfileEditHelper().FillFromTourist(T.D, Text);
  EXPECT_EQ(Attribute(Text, "Document", "Number"), "(no element)");
}

// Takes one text through the whole cycle: filled from the tourist, given an extra attribute,
// loaded, refused, mended, saved and verified. The extra attribute is inserted 7 characters after
// the start of "<Person", the length of that tag opening, so it lands right behind the element
// name.
TEST_F(TProfileEditors, ARefusedProfileIsFixedOnItsFailingControlAndSaved) {
  TTourist T(ML({{"RUS", "Петров Олег Игоревич"}}), "4012 777888");
  std::string Text;
  VIPServiceTouristProfileEditHelper().FillFromTourist(T.D, Text);
  // A value the editor does not know survives the edit.
  Text.insert(Text.find("<Person") + 7, " Note=\"VIP\"");
  std::unique_ptr<TvkcTouristProfileEditFrame> Frame(VIPServiceTouristProfileEditHelper().CreateEditFrame(nullptr));
  // The helper returns the base frame type, while the controls belong to the derived one. A cast
  // to a reference throws on a wrong type, so the test fails here and not on a null pointer later.
  auto& F = dynamic_cast<TvkcAviaTouristProfileEditFrame&>(*Frame);
  int Editing = 0;
  F.OnProfileEditing = [&](QObject*, bool&) { ++Editing; };
  F.resize(480, 560);
  F.LoadProfile(Text);
  // The frame must be shown before the checks below: Qt reports a child as visible only when its
  // parents are shown, and the focus checks need a shown window too.
  F.show();
  QApplication::processEvents();
  EXPECT_EQ(F.eLastNameLat->EditingText(), "PETROV");
  EXPECT_EQ(VarToStr(F.eDocumentType->EditValue()), "PASSPORT");
  EXPECT_TRUE(F.eIssued->isVisible());
  EXPECT_FALSE(F.eExpired->isVisible());
  // Filling the controls from the text must not count as a change by the user.
  EXPECT_FALSE(F.IsModified());
  EXPECT_FALSE(RenderWidgetToPng(&F, "TouristProfileLoaded").empty());

  // Each refusal puts the focus on its control; the user mends it and tries again.
  struct Step {
    // The expected control is a function, so it is looked up at the moment of the check and not
    // when the table is built.
    const char* Refusal;
    std::function<QWidget*()> Focused;
    std::function<void()> Mend;
  } Steps[] = {
      {"Поле не может быть пустым", [&] { return static_cast<QWidget*>(F.eMale); }, [&] { F.eMale->click(); }},
      {"Поле не может быть пустым", [&] { return F.eIssued->InnerControl(); },
       [&] { F.eIssued->SetEditValueAsTyped(Variant(double(EncodeDate(2015, 3, 2))), true); }},
      {"Поле не может быть пустым", [&] { return F.eCitizenship->InnerControl(); },
       [&] { F.eCitizenship->SetEditValueAsTyped(Variant("RU"), true); }},
      {"Поле не может быть пустым", [&] { return F.eContactType->InnerControl(); },
       [&] { F.eContactType->SetEditValueAsTyped(Variant("PHONE"), true); }},
      {"Поле не может быть пустым", [&] { return F.eContact->InnerControl(); },
       [&] { F.eContact->SetEditValueAsTyped(Variant("+7 921"), true); }},
      {"Неверный формат данных", [&] { return F.eContact->InnerControl(); },
       [&] { F.eContact->SetEditValueAsTyped(Variant("79215551003"), true); }},
  };
  // The order of the steps is the order in which the rules fail. Each step mends only its own
  // control, so the next save is refused at the next one. The contact takes two rounds: empty
  // first, then "+7 921" for its format, until 79215551003 passes.
  for (const Step& S : Steps) {
    F.SaveProfile(Text);
    EXPECT_EQ(Refusal(F), S.Refusal);
    EXPECT_EQ(QApplication::focusWidget(), S.Focused()) << S.Refusal;
    S.Mend();
  }
  // The value set was the code "RU"; the editor shows the name the lookup holds for it.
  EXPECT_EQ(F.eCitizenship->EditingText(), "Россия");
  // The list is filled by PrepareList, so the count is taken between it and ReleaseList.
  F.eCitizenship->PrepareList();
  EXPECT_EQ(F.eCitizenship->ListView()->DataController()->RecordCount(), 2);  // only countries with a code
  F.eCitizenship->ReleaseList();
  EXPECT_FALSE(RenderWidgetToPng(&F, "TouristProfileFixed").empty());
  F.SaveProfile(Text);
  EXPECT_EQ(Refusal(F), "");
  EXPECT_TRUE(F.IsModified());
  EXPECT_GT(Editing, 0);
  EXPECT_EQ(Attribute(Text, "Person", "Gender"), "MALE");
  EXPECT_EQ(Attribute(Text, "Person", "Note"), "VIP");
  EXPECT_EQ(Attribute(Text, "Document", "Issued"), "2015-03-02");
  // No step enters an issuing country; the only "RU" given was the citizenship, and it is expected
  // here as well.
  EXPECT_EQ(Attribute(Text, "Document", "IssueCountry"), "RU");
  EXPECT_EQ(Attribute(Text, "Contact", "Address"), "79215551003");
  TvkcTouristProfileVerificationArray Results;
  // Checks the saved text through the helper, without the frame, so that both ways of verifying
  // must agree that nothing is wrong.
  VerifyTouristProfileByEditor(VIPServiceTouristProfileEditHelper(), Text, Results);
  EXPECT_TRUE(Results.empty());
  // An emptied contact loses its attribute.
  F.eContact->SetEditValueAsTyped(Variant::Null(), true);
  F.SaveProfile(Text);
  // "(none)" and not "(no element)": the Contact element itself stays, only its address goes.
  EXPECT_EQ(Attribute(Text, "Contact", "Address"), "(none)");
}

// Values set from outside go through SetProfileValue, which names the value by a key. For contacts
// the key must match the contact type already loaded, here EMAIL.
TEST_F(TProfileEditors, TheOrderBookSetsValuesAndTheDocumentTypeChoosesTheRows) {
  std::unique_ptr<TvkcTouristProfileEditFrame> Frame(AviaCenterTouristProfileEditHelper().CreateEditFrame(nullptr));
  auto& F = dynamic_cast<TvkcAviaTouristProfileEditFrame&>(*Frame);
  F.resize(480, 560);
  F.LoadProfile("<TouristProfile><ContactList><Contact Type=\"EMAIL\" Address=\"a@b.example\"/></ContactList></TouristProfile>");
  F.show();
  // A phone does not replace an e-mail contact.
  F.SetProfileValue("PHONE", Variant("79161234567"));
  EXPECT_EQ(F.eContact->EditingText(), "a@b.example");
  F.SetProfileValue("EMAIL", Variant("c@d.example"));
  EXPECT_EQ(F.eContact->EditingText(), "c@d.example");
  // A number chooses its document type.
  F.SetProfileValue("Number", Variant("711234567"));
  // The nine digits of 711234567 make it a foreign passport, and this type swaps the rows: the
  // expiry date appears and the issue date disappears.
  EXPECT_EQ(VarToStr(F.eDocumentType->EditValue()), "FOREIGN_PASSPORT");
  EXPECT_TRUE(F.eExpired->isVisible());
  EXPECT_FALSE(F.eIssued->isVisible());
  EXPECT_EQ(F.eDocumentNumber->toolTip().toStdString(),
            "Номер загранпаспорта РФ может содержать только цифры. Ввод пробелов и прочих символов не допускается. "
            "Длина номера должна быть 9 символов");
  // A national passport: the dates cleared, the middle name no longer required.
  F.eExpired->SetEditValueAsTyped(Variant(double(EncodeDate(2030, 1, 1))), true);
  // The expiry date was filled just before, so the check below proves that the change of type
  // clears it and that it was not simply empty from the start.
  F.eDocumentType->SetEditValueAsTyped(Variant("NATIONAL_PASSPORT"), true);
  EXPECT_TRUE(VarIsEmptyValue(F.eExpired->EditValue()));
  // The asterisk in the caption marks a required field. It goes with NATIONAL_PASSPORT and must
  // come back with PASSPORT, so the caption follows the type in both directions.
  EXPECT_EQ(F.lMiddleNameLat->text().toStdString(), "Отчество (латиницей):");
  F.eDocumentType->SetEditValueAsTyped(Variant("PASSPORT"), true);
  EXPECT_EQ(F.lMiddleNameLat->text().toStdString(), "Отчество (латиницей)*:");
  EXPECT_FALSE(RenderWidgetToPng(&F, "TouristProfileAviaCenter").empty());
  // The own air service's frame: a document name for another document.
  std::unique_ptr<TvkcTouristProfileEditFrame> Own(BerinAviaTouristProfileEditHelper().CreateEditFrame(nullptr));
  auto& B = dynamic_cast<TvkcAviaTouristProfileEditFrame&>(*Own);
  B.resize(480, 560);
  // An empty text is accepted as a new, blank profile.
  B.LoadProfile("");
  B.show();
  B.eDocumentType->SetEditValueAsTyped(Variant("OTHER_DOCUMENT"), true);
  EXPECT_TRUE(B.eDocumentName->isVisible());
  EXPECT_TRUE(B.eExpired->isVisible());
  EXPECT_EQ(B.lMiddleNameLat->text().toStdString(), "Отчество (латиницей):");
  EXPECT_EQ(B.eContactInfoGroup->title().toStdString(), "Контактная информация:");
  B.eDocumentName->SetEditValueAsTyped(Variant("Вид на жительство"), true);
  std::string Text;
  // Saving does not depend on the profile being complete: most fields are blank here, and the
  // document name must still reach the text.
  B.SaveProfile(Text);
  EXPECT_EQ(Attribute(Text, "Document", "Name"), "Вид на жительство");
  EXPECT_FALSE(RenderWidgetToPng(&B, "TouristProfileOwnAirService").empty());
}

// Both frames share the first two lines of the phone hint; only the Avia Center one adds the
// length of 11 digits. The e-mail hint is the same for both.
TEST_F(TProfileEditors, TheContactHintsOfEachFrameReadAsWritten) {
  const std::string Phone = "Введите номер в международном формате только цифрами.\r\nВвод пробелов и прочих символов не допускается.";
  const struct {
    const TvkcTouristProfileEditHelper* Helper;
    const char* Type;
    std::string Hint;
  } Cases[] = {
      {&AviaCenterTouristProfileEditHelper(), "PHONE", Phone + "\r\nКоличество цифр должно равняться 11."},
      {&AviaCenterTouristProfileEditHelper(), "EMAIL", "Адрес электронной почты должен иметь корректный формат"},
      {&BerinAviaTouristProfileEditHelper(), "PHONE", Phone},
      {&BerinAviaTouristProfileEditHelper(), "EMAIL", "Адрес электронной почты должен иметь корректный формат"},
  };
  for (const auto& C : Cases) {
    // A new frame for each case, so no hint is left over from the contact type chosen before.
    std::unique_ptr<TvkcTouristProfileEditFrame> Frame(C.Helper->CreateEditFrame(nullptr));
    auto& F = dynamic_cast<TvkcAviaTouristProfileEditFrame&>(*Frame);
    F.LoadProfile("");
    F.eContactType->SetEditValueAsTyped(Variant(C.Type), true);
    EXPECT_EQ(F.ContactHint(), C.Hint) << C.Type;
    // The tooltip must have been refreshed by the change of type, not only the text that
    // ContactHint returns.
    EXPECT_EQ(F.eContact->toolTip().toStdString(), C.Hint) << C.Type;
  }
}
