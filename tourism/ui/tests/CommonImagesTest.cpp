// The tourism pictures against the stand-in's demo icons: the users' icons follow the built-in
// folder and are named by their ids (GetIconImageIndex), their fuchsia is transparent, the icon
// combo offers them, the group trees and the geography tree show their nodes' pictures, a column
// of image numbers draws the common images, and the agency edition's names in place of codes.
#include <QApplication>
#include <QImage>
#include <QPixmap>

#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/grid/garLookupComboBox.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "controls/pulImageList.h"
#include "controls/select/garLookupCheckTree.h"
#include "runtime/pulClassRegistry.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulVariants.h"
#include "tourism/cards/vkcCommonImages.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/ui/vkcEditorOperations.h"
#include "tourism/ui/vkcGridStyles.h"
#include "tourism/ui/vkcLookupItems.h"
#include "tourism/ui/vkcReferenceViews.h"
#include "tourism/ui/tests/DropDownRender.h"
#include "tourism/ui/tests/ReferenceViewForm.h"
#include "tourism/ui/tests/RowsGrid.h"
#include "tourism/ui/tests/TourismUIFixture.h"

namespace {

// The picture a tree or grid model gives a record's first cell.
QImage Decoration(const QAbstractItemModel* Model, const QModelIndex& Index) {
  // A cell without a decoration yields an invalid QVariant, which can't become a pixmap, so the
  // result is a null QImage and the tests read isNull() as "no picture". QImage is returned
  // because its == compares the pixels, while QPixmap has no such comparison.
  const QVariant V = Model->data(Index, Qt::DecorationRole);
  return V.canConvert<QPixmap>() ? V.value<QPixmap>().toImage() : QImage();
}

}  // namespace

TEST_F(TTourismUI, TheUsersIconsFollowTheFolderAndAreFoundByTheirIds) {
  TvkcReferenceViewsModule Module;
  TvkcCommonImages& Images = VkcCommonImages();
  ASSERT_TRUE(Images.IconsLoaded());
  std::vector<std::string> Names;
  for (const TvkcIconItem& I : Images.IconItems()) Names.push_back(I.Description);
  EXPECT_EQ(Names, (std::vector<std::string>{"Папка", "Горы", "Море", "Флаг"}));
  // Null falls back to the folder at index 0, while an id that no icon has, such as 99, gives -1.
  // The 0 in the rows of the users' icons is a filler and isn't compared, since those rows are
  // checked by range.
  const struct {
    Variant IconId;
    bool User;  // a user's icon (beyond the built-in ones)
    int Image;  // -1: none; otherwise checked only for the folder
  } Cases[] = {{Variant::Null(), false, 0}, {Variant(2), true, 0}, {Variant(3), true, 0}, {Variant(99), false, -1}};
  for (const auto& C : Cases) {
    const int Index = GetIconImageIndex(C.IconId);
    if (C.User) {
      // A user's icon must lie from BuiltInIconCount() up to Count() - 1. An id that fell back to
      // the folder or to -1 would fail the lower bound.
      EXPECT_GE(Index, Images.BuiltInIconCount()) << VarToStr(C.IconId);
      EXPECT_LT(Index, Images.ilSmallIcons->Count());
    } else {
      EXPECT_EQ(Index, C.Image) << VarToStr(C.IconId);
    }
  }
  // The flag's fuchsia corner is transparent; its red body is not.
  const QImage Flag = Images.ilSmallIcons->GetPixmap(GetIconImageIndex(Variant(3))).toImage();
  // Reading pixels of a null image is invalid, so a missing flag must stop the test here.
  ASSERT_FALSE(Flag.isNull());
  EXPECT_EQ(qAlpha(Flag.pixel(0, 0)), 0);
  EXPECT_EQ(qRed(Flag.pixel(5, 5)), 200);
  // One image index can serve both lists only while they have equal counts.
  EXPECT_EQ(Images.ilLargeIcons->Count(), Images.ilSmallIcons->Count());
  // A second read of the icons does not repeat them.
  const size_t Count = Images.IconItems().size();
  // The lookup passed in holds icons that are already loaded, so the call has to recognise them.
  // If it appended them again, both counts below would grow and the indexes would no longer pair
  // with the items.
  Images.LoadIcons(*vkcCommonData()->FindLookup("cdsIconLookup"));
  EXPECT_EQ(Images.IconItems().size(), Count);
  EXPECT_EQ(Images.ilSmallIcons->Count(), int(Count));
  // The icon combo offers the same icons with the small pictures.
  auto* Icons = dynamic_cast<TgarImageComboBoxProperties*>(VkcRepository().Item("erIconComboBox")->Properties());
  ASSERT_NE(Icons, nullptr);
  EXPECT_EQ(Icons->Images(), Images.ilSmallIcons);
  ASSERT_EQ(Icons->Items().size(), Count);
  EXPECT_EQ(Icons->Items()[2].Description, "Море");
  // An icon's id isn't its position: the sea has id 1 but stands at position 2, after the folder
  // and the mountains. The combo item must therefore get its picture through GetIconImageIndex and
  // not by using the id as an index.
  EXPECT_EQ(Icons->Items()[2].ImageIndex, GetIconImageIndex(Variant(1)));
}

TEST_F(TTourismUI, TheGroupFilterTreeOfTheHotelListShowsEachGroupsIcon) {
  TOpenedView Screen("TvkcHotelViewFrame", 1240, 420, true);
  auto* View = Screen.View;
  ASSERT_NE(View, nullptr);
  auto* Groups = dynamic_cast<TgarCheckTreeLookupEdit*>(View->FilterEdit("GroupId"));
  ASSERT_NE(Groups, nullptr);
  Groups->DropDown();
  ASSERT_TRUE(Groups->DroppedDown());
  TgarTreeDBDataController* C = Groups->TreeList()->DataController();
  TpulImageList* Small = VkcCommonImages().ilSmallIcons;
  // Groups 1 and 2 share icon 1, so a picture can't be told from the group's own key. Group 4 has
  // no icon and must show the folder, the same fallback that GetIconImageIndex gives for Null.
  const struct {
    int Group;
    Variant IconId;  // Null: the folder
  } Cases[] = {{1, Variant(1)}, {2, Variant(1)}, {3, Variant(2)}, {4, Variant::Null()}};
  for (const auto& G : Cases) {
    // The path goes from the group's key to its record index and then to the model index, because
    // a tree node's place depends on its parent and can't be assumed from the key. The pictures
    // are then compared by their pixels.
    const QImage Shown = Decoration(C, C->IndexOfRecord(C->FindRecordIndexByKey(Variant(G.Group))));
    ASSERT_FALSE(Shown.isNull()) << G.Group;
    EXPECT_EQ(Shown, Small->GetPixmap(GetIconImageIndex(G.IconId)).toImage()) << G.Group;
  }
  // The picture is taken while the list is still dropped down, so CloseUp has to come after it.
  EXPECT_FALSE(RenderWithDropDownToPng(View, Groups, "TourismHotelGroupIcons").empty());
  Groups->CloseUp(false);
}

TEST_F(TTourismUI, TheGroupListsShowEachGroupsIconInTheirIconColumn) {
  // The module is declared outside the loop, so it outlives both frames, which are destroyed at
  // the end of their own pass.
  TvkcReferenceViewsModule Module;
  for (const char* Frame : {"TvkcGroupHotelViewFrame", "TvkcGroupPartnerViewFrame"}) {
    SCOPED_TRACE(Frame);
    // The frame is created by its registered class name and without a parent, which leaves the
    // unique_ptr as its owner. A name that isn't registered as a reference view is caught by the
    // cast and the ASSERT below.
    std::unique_ptr<QWidget> W(CreateRegisteredClass<QWidget, QWidget>(Frame, nullptr));
    auto* View = dynamic_cast<TvkcReferenceViewFrame*>(W.get());
    ASSERT_NE(View, nullptr);
    View->resize(900, 300);
    View->DoCreate();
    View->DoOpen();
    View->show();
    QApplication::processEvents();
    TgarGridDBDataController* C = View->Grid->Levels()[0]->View()->DataController();
    TgarGridColumn* Icon = C->ColumnByFieldName("IconId");
    ASSERT_NE(Icon, nullptr);
    int Column = -1;
    // The model's columns are numbered as the controller's are, so the position found here serves
    // as the column of the model index.
    for (int I = 0; I < C->ColumnCount(); ++I)
      if (C->Column(I) == Icon) Column = I;
    const int Record = C->FindRecordIndexByKey(Variant(1));
    int Row = -1;
    // A record index isn't a row number, since the view may sort its rows, so each row is asked
    // which record it shows. The search ends at the first match, and Row stays -1 when the group
    // isn't shown.
    for (int R = 0; R < C->rowCount() && Row < 0; ++R)
      if (C->RecordIndexOf(C->index(R, 0)) == Record) Row = R;
    ASSERT_GE(Row, 0);
    // Group 1 is under the sea icon in both lists.
    EXPECT_EQ(Decoration(C, C->index(Row, Column)), VkcCommonImages().ilSmallIcons->GetPixmap(GetIconImageIndex(Variant(1))).toImage());
    EXPECT_EQ(C->data(C->index(Row, Column), Qt::DisplayRole).toString().toStdString(), "") << "the picture alone";
    if (std::string(Frame) == "TvkcGroupHotelViewFrame") {
      EXPECT_FALSE(RenderWidgetToPng(View, "TourismHotelGroupsWithIcons").empty());
    }
  }
}

TEST_F(TTourismUI, TheGeographyTreeShowsEachLevelsPicture) {
  TvkcReferenceViewsModule Module;
  TpulForm Form;
  auto* E = dynamic_cast<TgarCustomTreeLookupEdit*>(VkcRepository().Item("erTownTreeLookup")->Properties()->CreateEditor(&Form));
  ASSERT_NE(E, nullptr);
  E->SetRepositoryItem(VkcRepository().Item("erTownTreeLookup"));
  E->setGeometry(8, 8, 300, 24);
  Form.show();
  E->DropDown();
  TgarTreeDBDataController* C = E->TreeList()->DataController();
  TDataSet* Geography = vkcCommonData()->FindLookup("cdsGeographyLookup");
  TpulImageList* Common = VkcCommonImages().ilImages16x16;
  // Counts the levels that were really compared. Without it the test would pass with nothing
  // checked if the tree held none of the records.
  int Checked = 0;
  // For each level from 1 to 4 the first record that the tree also holds is compared, and the
  // break then moves on to the next level. A level that isn't a number reads as 0 and so matches
  // none of them.
  for (int Level = 1; Level <= 4; ++Level)
    for (Geography->First(); !Geography->Eof(); Geography->Next())
      if (VarToIntDef(Geography->FieldByName("level")->Value(), 0) == Level) {
        // The tree is keyed by calcid. A record of the lookup that the tree doesn't hold gives a
        // negative index and is skipped, so the next one of the same level is tried.
        const int R = C->FindRecordIndexByKey(Geography->FieldByName("calcid")->Value());
        if (R < 0) continue;
        // Levels count from 1 and images from 0, so level 1 shows image 0 and level 4 shows image
        // 3.
        EXPECT_EQ(Decoration(C, C->IndexOfRecord(R)), Common->GetPixmap(Level - 1).toImage()) << Level;
        ++Checked;
        break;
      }
  // At most four can be counted, one per level; three are enough, so the data may lack one level.
  EXPECT_GE(Checked, 3);
  E->CloseUp(false);
}

TEST_F(TTourismUI, AnImageColumnAndTheImageCombosDrawTheCommonImages) {
  // The field itself holds the image number: 21 draws image 21 of the common list, and Null draws
  // nothing.
  TRowsGrid G({{"Name", ftString, 20}, {"RowStatus", ftInteger}},
              {{"Новая", 21}, {"Записана", 22}, {"Без статуса", Variant::Null()}});
  G.AddColumn("Name", "Строка", 140);
  TgarGridColumn* Status = G.AddColumn("RowStatus", "Состояние", 90);
  DrawImageCell(Status);
  G.Show(260, 120);
  TgarGridDBDataController* C = G.Controller();
  TpulImageList* Common = VkcCommonImages().ilImages16x16;
  const int Column = G.ModelColumn(Status);
  ASSERT_GE(Column, 0);
  const struct {
    int Record;
    int Image;
  } Cases[] = {{0, 21}, {1, 22}, {2, -1}};
  for (const auto& K : Cases) {
    // The record numbers serve as row numbers here, because the rows are shown in the order in
    // which they were given.
    const QModelIndex Cell = C->index(K.Record, Column);
    EXPECT_EQ(C->data(Cell, Qt::DisplayRole).toString().toStdString(), "") << K.Record;
    if (K.Image < 0) {
      EXPECT_TRUE(Decoration(C, Cell).isNull());
    } else {
      EXPECT_EQ(Decoration(C, Cell), Common->GetPixmap(K.Image).toImage()) << K.Record;
    }
  }
  EXPECT_FALSE(RenderWidgetToPng(&G.Form, "TourismImageCells").empty());
  // A flag's column draws the check image where it is set, nothing elsewhere, and no text.
  {
    TRowsGrid F({{"Name", ftString, 20}, {"OnArrivalPayment", ftBoolean}},
                {{"На месте", true}, {"Заранее", false}, {"Не известно", Variant::Null()}});
    F.AddColumn("Name", "Заказ", 140);
    TgarGridColumn* Flag = F.AddColumn("OnArrivalPayment", " ", 28);
    DrawBooleanImageCell(Flag);
    // DrawBooleanImageCell also turns editing off for the column, so the picture is for display
    // and a click can't change the flag.
    EXPECT_FALSE(Flag->Editing);
    F.Show(200, 120);
    TgarGridDBDataController* FC = F.Controller();
    const int FlagColumn = F.ModelColumn(Flag);
    ASSERT_GE(FlagColumn, 0);
    for (int Record : {0, 1, 2}) {
      const QModelIndex Cell = FC->index(Record, FlagColumn);
      EXPECT_EQ(FC->data(Cell, Qt::DisplayRole).toString().toStdString(), "") << Record;
      // The check state must be absent even for a set flag, or the view would draw a check box
      // next to the picture.
      EXPECT_FALSE(FC->data(Cell, Qt::CheckStateRole).isValid()) << Record;
      if (Record == 0) {
        EXPECT_FALSE(Decoration(FC, Cell).isNull());
        // Image 73 stands for true alone: false and Null both leave the cell empty, so the column
        // doesn't tell them apart.
        EXPECT_EQ(Decoration(FC, Cell), Common->GetPixmap(73).toImage());
      } else {
        EXPECT_TRUE(Decoration(FC, Cell).isNull()) << Record;
      }
    }
  }
  // The image combos whose items have pictures take them from the same images.
  const struct {
    const char* Item;
    Variant Value;
    int Picture;
  } Combos[] = {{"erBaseDocumentStatusImageComboBox", Variant(2), 24}, {"erBaseDocumentStatusImageComboBox", Variant(1), -1},
                {"erFirstLastDayService", Variant(3), 51},             {"erWithBaggage", Variant(true), 70},
                {"erRefundable", Variant(true), 71}};
  TvkcReferenceViewsModule Module;
  for (const auto& K : Combos) {
    auto* P = dynamic_cast<TgarImageComboBoxProperties*>(VkcRepository().Item(K.Item)->Properties());
    ASSERT_NE(P, nullptr) << K.Item;
    EXPECT_EQ(P->Images(), Common) << K.Item;
    const int Index = P->IndexOf(K.Value);
    // IndexOf gives a negative number for an unknown value, which the cast to size_t below would
    // turn into a huge index, so the test must stop here.
    ASSERT_GE(Index, 0) << K.Item;
    EXPECT_EQ(P->Items()[size_t(Index)].ImageIndex, K.Picture) << K.Item;
  }
}

TEST_F(TTourismUI, NamesInPlaceOfCodesShowTheNameColumnAndKeepTheSort) {
  TvkcReferenceViewsModule Module;
  TvkcCommonRepository& R = VkcRepository();
  auto* Currency = R.LookupProperties("erCurrencyLookup");
  auto* LegalForm = R.LookupProperties("erLegalFormLookup");
  auto* Transport = dynamic_cast<TgarExtLookupComboBoxProperties*>(R.Item("erTransferExtLookup")->Properties());
  auto* Employee = R.LookupProperties("erEmployeeLookup");
  ASSERT_TRUE(Currency && LegalForm && Transport && Employee);
  TgarGridDBDataController* Transfers = Transport->View()->DataController();
  // The sort has to start on the code column, or the later check that it moved to the name column
  // would prove nothing.
  ASSERT_EQ(Transfers->ColumnByFieldName("ShortName")->SortOrder, soAscending);
  int Changes = 0;
  // Connected before the switch to names, so that the signals sent during the call are counted.
  QObject::connect(Currency, &TgarEditProperties::PropertiesChanged, [&] { ++Changes; });
  ShowNamesInLookupRepository(&R, true);
  EXPECT_EQ(Currency->ListFieldNames(), "Name_multilanguage");
  EXPECT_EQ(Currency->ListFieldName(), "Name_multilanguage");
  EXPECT_GT(Changes, 0) << "the editors are told";
  // A list without a name column keeps its code.
  EXPECT_EQ(LegalForm->ListFieldNames(), "ShortName;Abbreviation_multilanguage");
  EXPECT_EQ(Employee->ListFieldNames(), "Name_multilanguage;OrgId");
  TgarGridColumn* Code = Transfers->ColumnByFieldName("ShortName");
  TgarGridColumn* Name = Transfers->ColumnByFieldName("Name_multilanguage");
  EXPECT_FALSE(Code->Visible);
  // The sort moves together with the visibility: leaving it on the hidden code would order the
  // names by a column the user can't see. ListFieldItem has to move as well, since it still points
  // to a column object after that column is hidden.
  EXPECT_EQ(Code->SortOrder, soNone);
  EXPECT_EQ(Name->SortOrder, soAscending);
  EXPECT_EQ(Transport->ListFieldItem(), Name);
  // The texts are the names.
  EXPECT_EQ(Currency->GetDisplayText(Variant(1)).empty(), false);
}

TEST_F(TTourismUI, TheAgencyEditionsRepositoryNamesRecordsFromTheStart) {
  // The switch must be set before the module is created, because the repository is expected to
  // have the names in place without a call to ShowNamesInLookupRepository.
  VkcSwitches().ShowFullNames = true;
  {
    // The inner scope destroys this module before the next one is built, so the second repository
    // is made afresh under the other setting.
    TvkcReferenceViewsModule Module;
    EXPECT_EQ(VkcRepository().LookupProperties("erHotelCategoryLookup")->ListFieldNames(), "Name_multilanguage");
  }
  // The switch is shared state that outlives the test, so it is put back here. The check above is
  // an EXPECT, which lets the test go on to this line even when it fails.
  VkcSwitches().ShowFullNames = false;
  TvkcReferenceViewsModule Module;
  // ListFieldName isn't simply the first of ListFieldNames: with the switch off the list is
  // "ShortName;Name_multilanguage", yet the single field is already the name.
  EXPECT_EQ(VkcRepository().LookupProperties("erHotelCategoryLookup")->ListFieldName(), "Name_multilanguage");
  EXPECT_EQ(VkcRepository().LookupProperties("erHotelCategoryLookup")->ListFieldNames(), "ShortName;Name_multilanguage");
}

TEST_F(TTourismUI, ALookupIsReadAgainForItsEditorsWhoRedrawOnceAfterwardsEvenWhenTheReadFails) {
  TvkcReferenceViewsModule Module;
  auto* P = VkcRepository().LookupProperties("erCurrencyLookup");
  TDataSet* Currencies = P->ListDataSet();
  // The list must be open, as a closed dataset has nothing to refresh and BeforeRefresh might not
  // run.
  if (!Currencies->Active()) Currencies->Open();
  bool ToldDuringRead = false;
  bool Reading = false;
  // Once set, the flag stays set over both passes, so a single signal during either read fails the
  // check at the end.
  QObject::connect(P, &TgarEditProperties::PropertiesChanged, [&] { ToldDuringRead = ToldDuringRead || Reading; });
  for (const bool Fails : {false, true}) {
    SCOPED_TRACE(Fails ? "failing read" : "read");
    bool Read = false;
    // The hook runs inside the read and stands for a list that reports a change halfway.
    // RefreshLookupEdit has to hold that signal back until the read is over.
    Currencies->BeforeRefresh = [&](TDataSet*) {
      Reading = true;
      P->Changed();  // what a list read tells the editors
      Reading = false;
      Read = true;
      // Thrown after both flags are updated, so the failing pass still shows that the hook ran and
      // leaves Reading false.
      if (Fails) throw EpulError("no server");
    };
    if (Fails) {
      EXPECT_THROW(RefreshLookupEdit(static_cast<TgarEditProperties*>(P), Currencies), EpulError);
    } else {
      RefreshLookupEdit(static_cast<TgarEditProperties*>(P), Currencies);
    }
    // Without this check a refresh that didn't reach the hook would pass, since nothing would have
    // been signalled during a read.
    EXPECT_TRUE(Read);
    // The bracket is closed: a change now reaches the editors at once.
    bool Told = false;
    // If the exception had left the notifications held back, this change would not arrive and Told
    // would stay false. The link is cut in the same pass because Told is a local of the loop body.
    auto Link = QObject::connect(P, &TgarEditProperties::PropertiesChanged, [&] { Told = true; });
    P->Changed();
    QObject::disconnect(Link);
    EXPECT_TRUE(Told);
  }
  // The hook refers to locals of the loop that are gone by now, so a later refresh of this dataset
  // must not find it.
  Currencies->BeforeRefresh = nullptr;
  EXPECT_FALSE(ToldDuringRead);
}

// An order's confirmation mark that does not apply to a record (Null) shows no box and takes no
// click; a set or cleared one stays a check box.
TEST_F(TTourismUI, AnEmptyConfirmationDrawsNothingAndTakesNoClick) {
  // The last argument names the key field, which lets the cells below be found by Id.
  TRowsGrid G({{"Id", ftInteger}, {"IsConfirmed", ftBoolean}}, {{1, true}, {2, false}, {3, Variant::Null()}}, "Id");
  TgarGridColumn* Mark = G.AddColumn("IsConfirmed", "Подтверждено");
  Mark->EditKind = ekCheck;
  UseInvisiblePropertiesForEmptyValue(Mark);
  G.Show(260, 110);
  TgarGridDBDataController* C = G.Controller();
  const int Column = G.ModelColumn(Mark);
  ASSERT_GE(Column, 0);
  const struct {
    int Id;
    int State;  // -1: no box
  } Cases[] = {{1, int(Qt::Checked)}, {2, int(Qt::Unchecked)}, {3, -1}};
  for (const auto& K : Cases) {
    const QModelIndex Cell = C->IndexOfRecord(C->FindRecordIndexByKey(Variant(K.Id)), Column);
    const QVariant State = C->data(Cell, Qt::CheckStateRole);
    // An invalid state is mapped to -1 to keep it apart from Unchecked, which is 0: a cleared mark
    // still has a box, an empty one has none.
    EXPECT_EQ(State.isValid() ? State.toInt() : -1, K.State) << K.Id;
    // The flag must agree with the drawing, or a click on the blank cell could still set a value.
    // For Id 3 the state is -1, so the cell must not be checkable.
    EXPECT_EQ(bool(C->flags(Cell) & Qt::ItemIsUserCheckable), K.State >= 0) << K.Id;
  }
  EXPECT_FALSE(RenderWidgetToPng(&G.Form, "TourismEmptyConfirmation").empty());
}
