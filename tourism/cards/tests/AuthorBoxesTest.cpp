// Authors of records: a user, an employee or a partner's contact person, shown by kind in a grid
// column (from companion columns of the row) and in the field "Создатель:" of an edit frame, which
// follows changes of the author fields only.
#include <QApplication>
#include <QLabel>
#include <QModelIndex>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "clientdata/pulDBClient.h"
#include "clientdata/pulDataFrame.h"
#include "controls/grid/garDBCtrls.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulFormRender.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulVariants.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/cards/vkcAuthorEditBx.h"

namespace {

// With its braces the text is 38 characters long, exactly the size of the two Guid fields. Creator
// and annuller share it, so both columns name the same user.
const char* const Guid = "{0B6F5C3A-1D2E-4F50-8A9B-C0D1E2F3A4B5}";

// Stores the text under Russian, the language the fixture's hook reports as the data language, so
// that the texts under test can find it.
Variant ML(const char* Text) {
  Variant V = Variant::Null();
  SetMLText(V, LanguageCodeToId("RUS"), Utf8ToWide(Text));
  return V;
}

// The employee, position and organisation lookups the texts read.
struct TAuthorLookups {
  // Owns the datasets, while the lookup registry is given plain pointers to them. The sets must
  // therefore stay here for as long as their names are registered.
  std::map<std::string, std::unique_ptr<TpulClientDataSet>> Sets;
  // Each lookup gets an integer key Id before the listed fields; strings are 40 long and other
  // types take size 0. Registering before the move into the map is fine, because moving a
  // unique_ptr leaves the dataset at the same address.
  TpulClientDataSet& Make(const std::string& Name, const std::vector<std::pair<const char*, TFieldType>>& Fields) {
    auto D = std::make_unique<TpulClientDataSet>();
    D->FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
    for (const auto& [F, T] : Fields) D->FieldDefs().Add(F, T, T == ftString ? 40 : 0);
    D->CreateDataSet();
    RegisterVkcLookup(Name, D.get());
    return *(Sets[Name] = std::move(D));
  }
  // The keys match the authors' rows: employee 2 is the one in row 2, and position 3 is the one of
  // contact 7. The organisation lookup is registered without rows.
  TAuthorLookups() {
    auto& Employees = Make("cdsEmployeeLookup", {{"ShortName", ftString}, {"Name_multilanguage", ftBlob},
                                                 {"LastName_multilanguage", ftBlob}, {"TitleName_multilanguage", ftBlob},
                                                 {"FirstName_multilanguage", ftBlob}, {"MiddleName_multilanguage", ftBlob},
                                                 {"SuffixName_multilanguage", ftBlob}, {"OrgId", ftInteger},
                                                 {"PositionName_multilanguage", ftBlob}});
    Employees.Append();
    Employees.FieldByName("Id")->SetAsInteger(2);
    Employees.FieldByName("ShortName")->SetAsString("Смирнова О.");
    Employees.FieldByName("Name_multilanguage")->SetValue(ML("Смирнова Ольга Викторовна"));
    Employees.FieldByName("PositionName_multilanguage")->SetValue(ML("Менеджер по туризму"));
    Employees.Post();
    auto& Positions = Make("cdsPositionLookup", {{"ShortName", ftString}, {"Name_MultiLanguage", ftBlob}, {"ExternalOwned", ftBoolean}});
    Positions.Append();
    Positions.FieldByName("Id")->SetAsInteger(3);
    Positions.FieldByName("ShortName")->SetAsString("Бухгалтер");
    Positions.FieldByName("Name_MultiLanguage")->SetValue(ML("Бухгалтер"));
    Positions.Post();
    Make("cdsOrgLookup", {{"ShortName", ftString}, {"Name_multilanguage", ftBlob}});
  }
  // The names are unregistered in the body because the map, and the datasets with it, is destroyed
  // right after it.
  ~TAuthorLookups() {
    for (auto& [Name, Set] : Sets) UnregisterVkcLookup(Name);
  }
};

// Rows: Id, the creator's user, employee and contact fields, and the annulling user and employee.
void DefineAuthors(TpulClientDataSet& D) {
  D.FieldDefs().Add("Id", ftInteger).SetProviderFlags(pfInKey | pfInUpdate | pfInWhere);
  D.FieldDefs().Add("Comment", ftString, 40);
  D.FieldDefs().Add("CreatorGuid", ftString, 38);
  D.AddMultiLanguageFieldDef("cgName", 40, false);
  D.AddMultiLanguageFieldDef("cgDescription", 40, false);
  D.FieldDefs().Add("CreatorEmployeeId", ftInteger);
  D.FieldDefs().Add("CreatorPartnerContactId", ftInteger);
  D.AddMultiLanguageFieldDef("cpcName", 40, false);
  D.FieldDefs().Add("cpcPositionId", ftInteger);
  D.FieldDefs().Add("AvoiderGuid", ftString, 38);
  D.AddMultiLanguageFieldDef("agName", 40, false);
  D.AddMultiLanguageFieldDef("agDescription", 40, false);
  D.FieldDefs().Add("AvoiderEmployeeId", ftInteger);
  D.CreateDataSet();
  // The rows cover the order of precedence. Row 2 has a user, an employee and a contact at once,
  // and row 3 a user and a contact, so a wrong order shows up as a wrong name.
  const struct {
    int Id;
    bool User;
    Variant Employee, Contact;
    const char* ContactName;
    Variant Position;
  } Rows[] = {
      {1, true, Variant::Null(), Variant::Null(), nullptr, Variant::Null()},  // a user
      {2, true, Variant(2), Variant(7), "Петров Иван", Variant(3)},           // an employee before a contact
      {3, true, Variant::Null(), Variant(7), "Петров Иван", Variant(3)},      // a contact with a position
      {4, false, Variant::Null(), Variant(8), "Сидорова Анна", Variant::Null()},  // without one
      {5, false, Variant::Null(), Variant::Null(), nullptr, Variant::Null()},      // nobody
  };
  for (const auto& R : Rows) {
    D.Append();
    D.FieldByName("Id")->SetAsInteger(R.Id);
    // Without a user the Guid and name fields are never assigned. Row 4 therefore has a contact as
    // its creator but nobody as its annuller.
    if (R.User) {
      for (const char* F : {"CreatorGuid", "AvoiderGuid"}) D.FieldByName(F)->SetAsString(Guid);
      for (const char* F : {"cgName", "agName"}) D.FieldByName(F)->SetValue(ML("Администратор"));
      D.FieldByName("cgDescription")->SetValue(ML("Главный офис"));
    }
    // Creator and annuller get the same employee, so row 2 shows the same person in both columns.
    D.FieldByName("CreatorEmployeeId")->SetValue(R.Employee);
    D.FieldByName("AvoiderEmployeeId")->SetValue(R.Employee);
    D.FieldByName("CreatorPartnerContactId")->SetValue(R.Contact);
    if (R.ContactName) D.FieldByName("cpcName")->SetValue(ML(R.ContactName));
    D.FieldByName("cpcPositionId")->SetValue(R.Position);
    D.Post();
  }
  // Folds the appends into the base data, so that the tests start from rows without pending
  // changes.
  D.MergeChangeLog();
}

// A frame over a dataset of its own (the authors' rows).
class TAuthorFrame : public TpulCustomDataFrame {
protected:
  // The frame gets its own copy of the rows, so edits made through it do not reach the fixture's
  // Data.
  std::unique_ptr<TDataSet> CreateDataSet() override {
    auto D = std::make_unique<TpulClientDataSet>();
    DefineAuthors(*D);
    return D;
  }
};

struct TAuthorBoxes : ::testing::Test {
  // Declared first and so destroyed last: the lookups stay registered until the data that refers
  // to them is gone.
  TAuthorLookups Lookups;
  TpulClientDataSet Data;
  TDataSource Source;
  void SetUp() override {
    SetDataLanguageHook([] { return LanguageCodeToId("RUS"); });
    DefineAuthors(Data);
    Source.SetDataSet(&Data);
  }
  void TearDown() override {
    // Detaches the source before the members are destroyed, and takes back the language hook,
    // which would otherwise outlast this test.
    Source.SetDataSet(nullptr);
    SetDataLanguageHook(nullptr);
  }
};

}  // namespace

TEST_F(TAuthorBoxes, TheColumnShowsEachKindOfAuthorWithItsHint) {
  TgarGridDBTableView View;
  TgarGridDBDataController* Grid = View.DataController();
  Grid->SetDataSource(&Source);
  TgarGridColumn* Id = Grid->AddColumn("Id");
  Id->Caption = "№";
  Id->Width = 40;
  TgarGridColumn* Creator = Grid->AddColumn("CreatorGuid");
  Creator->Caption = "Создатель";
  Creator->Width = 260;
  TgarGridColumn* Avoider = Grid->AddColumn("AvoiderGuid");
  Avoider->Caption = "Аннулировал";
  Avoider->Width = 220;
  TvkcAuthorBox Box;
  TvkcDCAuthorColumn* Cover = Box.AddAuthorColumn(Grid, Creator, "CreatorGuid", "cgName", "cgDescription", "CreatorEmployeeId",
                                                  "CreatorPartnerContactId", "cpcName", "cpcPositionId");
  // Annulment columns name no contact fields: users and employees still show.
  Box.AddAuthorColumn(Grid, Avoider, "AvoiderGuid", "agName", "agDescription", "AvoiderEmployeeId", "", "", "");
  EXPECT_EQ(Box.ColumnsManager()->CoverCount(), 2);
  // The employee field is read through a companion column that the user does not see.
  EXPECT_FALSE(Cover->EmployeeColumn()->Visible);
  EXPECT_TRUE(Cover->EditProperties()->ReadOnly());
  // Record counts from 0, so record 2 is the row with Id 3. Its creator is the contact although a
  // user is set too, with the name of position 3 in brackets; its annuller is the user, as that
  // column was given no contact fields. Contact 8 has no position and so gets no brackets. The
  // hint adds a second line for a user's description or an employee's position.
  const struct {
    int Record;
    int32_t Kind;
    const char *Text, *Hint, *Avoider;
  } Cases[] = {
      {0, akUser, "Администратор", "Администратор\r\nГлавный офис", "Администратор"},
      {1, akEmployee, "Смирнова Ольга Викторовна", "Смирнова Ольга Викторовна\r\nДолжность: Менеджер по туризму",
       "Смирнова Ольга Викторовна"},
      {2, akPartnerContact, "Петров Иван(Бухгалтер)", "Петров Иван(Бухгалтер)", "Администратор"},
      {3, akPartnerContact, "Сидорова Анна", "Сидорова Анна", ""},
      {4, akNone, "", "", ""},
  };
  const int CreatorIndex = Grid->IndexOfColumn(Creator);
  for (const auto& C : Cases) {
    // The cast checks that the cell yields author data and not some other kind; a null stops the
    // test before the kind is read from it.
    auto* A = dynamic_cast<TvkcAuthorData*>(Cover->CellDataOfLocator(MakeCellLocator(Grid, C.Record, CreatorIndex)));
    ASSERT_NE(A, nullptr) << C.Record;
    EXPECT_EQ(A->GetAuthorKind(), C.Kind) << C.Record;
    EXPECT_EQ(Grid->GetDisplayText(C.Record, Creator), C.Text) << C.Record;
    EXPECT_EQ(Grid->IndexOfRecord(C.Record, CreatorIndex).data(Qt::ToolTipRole).toString().toStdString(), C.Hint) << C.Record;
    EXPECT_EQ(Grid->GetDisplayText(C.Record, Avoider), C.Avoider) << C.Record;
  }
  View.SyncHeader();
  View.resize(560, 200);
  View.show();
  EXPECT_FALSE(RenderWidgetToPng(&View, "TourismAuthorColumns").empty());
  // Cleared while the grid still exists, so that the count shows the covers are really dropped.
  Box.ClearAuthorColumns();
  EXPECT_EQ(Box.ColumnsManager()->CoverCount(), 0);
}

TEST_F(TAuthorBoxes, TheCreatorFieldFollowsTheRecordAndItsAuthorFieldsOnly) {
  QWidget Form;
  auto* L = new QVBoxLayout(&Form);
  auto* Box = new TvkcAuthorEditBox(&Form);
  L->addWidget(Box);
  TAuthorFrame Frame;
  Frame.Open();
  TDataSet& D = *Frame.GetDataSet();
  // Binding happens on row 1, whose creator is a plain user, so the first texts checked are the
  // administrator's.
  D.First();
  Box->BindDataFrame(&Frame, "CreatorGuid", "cgName", "cgDescription", "CreatorEmployeeId", "CreatorPartnerContactId", "cpcName",
                     "cpcPositionId");
  EXPECT_TRUE(Box->DataBound());
  // isVisibleTo asks whether the editor would show if the box did, which works before the form is
  // on screen; isVisible is checked only after the form is shown.
  EXPECT_TRUE(Box->eAuthorDB->isVisibleTo(Box));
  EXPECT_FALSE(Box->eAuthorNotDB->isVisibleTo(Box));
  EXPECT_TRUE(Box->eAuthorDB->Properties()->ReadOnly());
  EXPECT_EQ(Box->lAuthor->text().toStdString(), "Создатель:");
  EXPECT_EQ(Box->DisplayText(), "Администратор");
  EXPECT_EQ(Box->eAuthorDB->toolTip().toStdString(), "Администратор\r\nГлавный офис");
  // Only the dataset moves here. The box is not bound again, so the new text proves that it
  // follows the current record.
  D.Next();
  EXPECT_EQ(Box->DisplayText(), "Смирнова Ольга Викторовна");
  EXPECT_EQ(Box->eAuthorDB->toolTip().toStdString(), "Смирнова Ольга Викторовна\r\nДолжность: Менеджер по туризму");
  Form.resize(380, 44);
  Form.show();
  Box->show();
  QApplication::processEvents();
  EXPECT_TRUE(Box->eAuthorDB->isVisible());
  EXPECT_FALSE(RenderWidgetToPng(&Form, "TourismAuthorEditBox").empty());

  // The provider tells of changes of the seven author fields and of whole records only.
  auto Provider = std::dynamic_pointer_cast<TvkcDataFrameAuthorProvider>(Box->AuthorControl()->Provider());
  // The cast picks out the provider that reads from a data frame; without it the rest of the test
  // has nothing to observe.
  ASSERT_NE(Provider, nullptr);
  int Changes = 0;
  Provider->BindEdit(nullptr, [&] { ++Changes; });
  D.Edit();
  // Counted only after Edit, so that a notification caused by entering the edit state is not
  // mistaken for one from the Comment field.
  const int Before = Changes;
  D.FieldByName("Comment")->SetAsString("без автора");
  EXPECT_EQ(Changes, Before);
  // The row already holds position 3: assigning an author field counts as a change even when the
  // value stays the same.
  D.FieldByName("cpcPositionId")->SetAsInteger(3);
  EXPECT_GT(Changes, Before);
  // With the employee gone the row falls back to contact 7. The contact still comes before the
  // user, whose Guid is set as well, and position 3 supplies the text in brackets.
  D.FieldByName("CreatorEmployeeId")->Clear();
  D.Post();
  EXPECT_EQ(Box->DisplayText(), "Петров Иван(Бухгалтер)");
  EXPECT_FALSE(Provider->IsAuthorField("creatorguid"));  // names compare exactly
  EXPECT_TRUE(Provider->IsAuthorField("CreatorGuid"));
}
