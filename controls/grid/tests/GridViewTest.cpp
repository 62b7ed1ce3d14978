// What a person sees and does in a grid view: keys that open documents, sorting, grouping,
// column filters, footers, fixed columns, layouts in the profile and exports; with a render.
#include "testkit/VoyaTestPaths.h"
#include <QComboBox>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <zlib.h>

#include <cstdio>
#include <fstream>

#include "controls/grid/tests/GridFixture.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garDropDownEdit.h"
#include "controls/grid/garGridColumnCaption.h"
#include "controls/grid/garGridExport.h"
#include "controls/grid/garGridLayout.h"
#include "controls/pulControls.h"
#include "controls/pulFormRender.h"
#include "runtime/pulXlsxWorkbook.h"
#include "runtime/pulXmlUtils.h"
#include "controls/grid/garEditProperties.h"

namespace {

// A frame that keeps its profile section in memory, as the profile manager would.
class TProfileHost : public QWidget, public IgarProfileParent {
public:
  // The profile lives only in this document, so a test can look at what was saved straight through
  // Section. Section stays an empty node until someone asks for it with Create.
  TpulXMLDocument Doc = CreateXMLDocument("Profile", "UTF-8");
  TpulXMLNode Section;
  bool UsesProfile() override { return true; }
  TpulXMLNode GetProfileNode(bool Create) override {
    // The section is made once, under the document's root, and every later call returns that same
    // node. A call without Create before that gets the empty node back, so merely reading a
    // profile adds nothing to it.
    if (!Section && Create) Section = Doc.DocumentElement().AppendChild(Doc.CreateElement("TOrderView"));
    return Section;
  }
  // Nothing is carried out of memory here: what a layout save leaves behind is exactly the
  // children of Section.
  void SaveProfile(bool) override {}
  void LoadProfile() override {}
};

// Reads one field's texts in the order the grid shows its rows, which makes a sort visible as a
// plain list. It walks top-level rows only, so once the grid is grouped it would meet the group
// rows instead of the records.
std::vector<std::string> ColumnTexts(TgarGridDBTableView* V, const std::string& Field) {
  std::vector<std::string> L;
  TgarGridDBDataController* C = V->DataController();
  for (int R = 0; R < C->rowCount(); ++R) {
    const QModelIndex I = C->index(R, C->IndexOfColumn(C->ColumnByFieldName(Field)));
    L.push_back(I.data().toString().toStdString());
  }
  return L;
}

}  // namespace

// The two keys differ only in the Direct flag the opener receives: Alt+Enter passes true for
// editing, plain Enter passes false for viewing. Both must carry the key of the focused record, so
// the current index is set on record 4 before the keys are sent.
TEST_F(TGridFixture, EnterViewsAndAltEnterEditsADocumentShownInAWindow) {
  Doc.SetDisplayMode(dmShowModal);
  TgarDataGridLevel* L = OpenGrid();
  std::vector<std::pair<std::string, bool>> Opened;
  // The opener is a hook shared by the whole process, and this one captures the local Opened by
  // reference. It returns true to report the document as opened, so no real window is needed.
  DataControlDocumentOpener().Open = [&](TgarApplicationDocument* D, IgarDataFrameParentContext* Context, bool Direct) {
    Variant Key;
    EXPECT_TRUE(Context->GetParentObject(Key));
    Opened.emplace_back(D->Name() + ":" + VarToStr(Key), Direct);
    return true;
  };
  View()->setFocus();
  View()->setCurrentIndex(Ctl()->IndexOfRecord(RecordOf(4), 1));
  EXPECT_EQ(L->GetCurrentActionMode(TpulDataFrameAction::daEdit), amShowModal);
  // No message is expected here. Should one come up, its text is reported as a failure and OK is
  // pressed, because a modal form left unanswered would keep the key click from returning.
  TModalAnswer A([&](TpulForm& F) {
    ADD_FAILURE() << F.findChild<QLabel*>("Message")->text().toStdString();
    F.findChild<TpulButton*>("OK")->click();
  });
  QTest::keyClick(View(), Qt::Key_Return, Qt::AltModifier);
  QTest::keyClick(View(), Qt::Key_Return);
  // The hook is taken off before Opened goes out of scope; a later test pressing Enter would
  // otherwise call a function holding a dangling reference.
  DataControlDocumentOpener().Open = nullptr;
  ASSERT_EQ(Opened.size(), 2u);
  EXPECT_EQ(Opened[0], std::make_pair(std::string("docOrder:4"), true));
  EXPECT_EQ(Opened[1], std::make_pair(std::string("docOrder:4"), false));
  // A document edited in place has no viewer: Enter opens nothing there.
  Doc.SetDisplayMode(dmInplace);
  // The same level answers differently once the display mode changes: viewing has no mode at all
  // for an in-place document, while editing still has one.
  EXPECT_EQ(L->GetCurrentActionMode(TpulDataFrameAction::daView), amNone);
  EXPECT_EQ(L->GetCurrentActionMode(TpulDataFrameAction::daEdit), amInplace);
}

TEST_F(TGridFixture, ActionsFollowTheDocumentKindAndRefusalsAreTold) {
  TgarDataGridLevel* L = OpenGrid();
  TgarActionState S;
  // The return value and S.Enabled say different things: the first tells whether the action
  // belongs to this level's kind of document, the second whether it can be used now. That is why
  // the sub-document's edit is checked by the return value alone.
  EXPECT_TRUE(UpdateDataControlAction(L, 1003, S, false));  // edit of a document
  EXPECT_TRUE(S.Enabled);
  EXPECT_FALSE(UpdateDataControlAction(L, 1009, S, false));  // a sub-document's edit: not this kind
  EXPECT_TRUE(UpdateDataControlAction(L, evDelete, S, false));
  Doc.SetAllowedActions(ActionBit(TpulDataFrameAction::daView));
  // The document is taken off the frame and set again after its allowed actions are narrowed to
  // viewing, so the refusal below is checked on a frame that received the document with the new
  // actions.
  Root->SetApplicationDocument(nullptr);
  Root->SetApplicationDocument(&Doc);
  std::string Told;
  // The answer has to be in place before OpenCurrentDocument, which shows the refusal in a modal
  // form. The message is copied before OK is clicked, as the form may not outlast the click.
  TModalAnswer A([&](TpulForm& F) {
    Told = F.findChild<QLabel*>("Message")->text().toStdString();
    F.findChild<TpulButton*>("OK")->click();
  });
  View()->setCurrentIndex(Ctl()->IndexOfRecord(0, 1));
  EXPECT_FALSE(L->OpenCurrentDocument(true));
  EXPECT_EQ(Told, "Изменение документа 'Заказы' запрещено.");
  // A refused edit must stop before the frame changes state, so it is still browsing afterwards.
  EXPECT_EQ(Root->State(), TpulDataFrameState::dsBrowse);
}

// The steps build on each other: the amount sort stays in force when the rows are grouped, and the
// filter and footers are then applied to the grouped grid. A step inserted in the middle changes
// what the later expectations see.
TEST_F(TGridFixture, SortingGroupingFiltersAndFooter) {
  OpenGrid();
  TgarGridDBTableView* V = View();
  TgarGridDBDataController* C = Ctl();
  C->SortBy(C->ColumnByFieldName("Client"), soAscending);
  EXPECT_EQ(ColumnTexts(V, "Client"),
            (std::vector<std::string>{"Алексеева", "Борисов", "Иванов", "Петрова", "Сидоров"}));
  // Amounts fall as 2100, 1500.5, 780, 320 and 99.5, which gives the clients in the order expected
  // below.
  C->SortBy(C->ColumnByFieldName("Amount"), soDescending);
  EXPECT_EQ(ColumnTexts(V, "Client"),
            (std::vector<std::string>{"Борисов", "Иванов", "Сидоров", "Петрова", "Алексеева"}));
  // The dataset's order is untouched: the grid sorts its rows, not the records.
  EXPECT_EQ(C->GetDisplayText(0, C->ColumnByFieldName("Client")), "Иванов");
  // Selecting a row moves the dataset's cursor to the same record. Rows are sorted and records are
  // not, so the index must come from IndexOfRecord and never from the record's number used as a
  // row.
  V->setCurrentIndex(C->IndexOfRecord(RecordOf(3), 1));
  EXPECT_EQ(Orders()->FieldByName("Id")->AsInteger(), 3);

  C->GroupBy(C->ColumnByFieldName("Country"), 0);
  // With grouping on, rowCount() without a parent counts the groups: five records fall into three
  // countries. The records themselves become children of those rows.
  ASSERT_EQ(C->rowCount(), 3);
  EXPECT_EQ(C->index(0, 0).data().toString().toStdString(), "Country: Греция (1)");
  EXPECT_EQ(C->index(1, 0).data().toString().toStdString(), "Country: Египет (2)");
  EXPECT_EQ(C->index(2, 0).data().toString().toStdString(), "Country: Турция (2)");
  EXPECT_EQ(V->FocusedRecordIndex(), RecordOf(3));  // the focus followed into its group
  std::vector<int> Group;
  // A group row stands for all records beneath it, so collecting from the second group gives the
  // two records its caption counts.
  C->CollectRowRecords(C->index(1, 0), Group);
  EXPECT_EQ(Group.size(), 2u);

  C->ColumnByFieldName("Amount")->FooterKind = skSum;
  C->ColumnByFieldName("Client")->FooterKind = skCount;
  // The set names the values that are let through. The group of Греция loses its only record and
  // disappears, leaving two group rows but four records, which is why the two counts below differ.
  C->SetColumnFilter(C->ColumnByFieldName("Country"), {"Турция", "Египет"});
  V->SyncHeader();
  EXPECT_EQ(C->rowCount(), 2);
  EXPECT_EQ(C->FilteredRecordCount(), 4);
  // The footer sums only the records the filter lets through: 1500.5 + 320 + 780 + 2100 = 4700.5,
  // without the 99.5 of the filtered record. It is written with a decimal comma, like the cells.
  EXPECT_EQ(C->FooterText(C->ColumnByFieldName("Amount")), "4700,5");
  EXPECT_EQ(C->FooterText(C->ColumnByFieldName("Client")), "4");
  EXPECT_TRUE(V->Footer()->isVisible());
}

TEST_F(TGridFixture, AColumnHeadedByNothingStaysBlankWhateverItsFieldsLabel) {
  OpenGrid();
  TgarGridDBDataController* C = Ctl();
  TgarGridColumn* Column = C->ColumnByFieldName("Client");
  ASSERT_NE(Column->Field, nullptr);
  Column->Field->SetDisplayLabel("Клиент");
  struct Case {
    const char* Caption;
    bool NoCaption;
    const char* Header;
  };
  // An empty caption alone is not a blank header: it falls back to the field's label. A caption of
  // its own wins over the label, and only the explicit mark set by SetNoColumnCaption leaves the
  // header empty.
  for (const Case& K : {Case{"", false, "Клиент"}, Case{"Покупатель", false, "Покупатель"}, Case{"", true, ""}}) {
    Column->Caption = K.Caption;
    if (K.NoCaption) SetNoColumnCaption(*Column);
    EXPECT_EQ(HasNoColumnCaption(*Column), K.NoCaption);
    EXPECT_EQ(C->headerData(C->IndexOfColumn(Column), Qt::Horizontal).toString().toStdString(), K.Header);
  }
  // A copy keeps the blank header.
  TgarGridColumn Copy;
  Copy.AssignSettings(*Column);
  EXPECT_TRUE(HasNoColumnCaption(Copy));
  // Grouped, its group rows read its values alone; a headed column names itself.
  TgarGridColumn* Country = C->ColumnByFieldName("Country");
  C->GroupBy(Country, 0);
  ASSERT_EQ(C->rowCount(), 3);
  EXPECT_EQ(C->index(1, 0).data().toString().toStdString(), "Country: Египет (2)");
  // No GroupBy follows the mark, yet the same group row must read without its prefix. Its text
  // therefore has to follow the column's current caption and not one kept from the time of
  // grouping.
  SetNoColumnCaption(*Country);
  EXPECT_EQ(C->index(1, 0).data().toString().toStdString(), "Египет");
}

TEST_F(TGridFixture, AColumnAddedHiddenKeepsItsWidthWhenShown) {
  OpenGrid();
  TgarGridDBTableView* V = View();
  TgarGridColumn* C = V->AddColumn("Country", "colHiddenCountry");
  C->Width = 125;
  // The column is hidden through its own member before the view is told, so the first
  // SetColumnVisible finds it hidden already. The width given beforehand must come through that
  // path unharmed.
  C->Visible = false;
  V->SetColumnVisible(C, false);
  V->SetColumnVisible(C, true);
  EXPECT_EQ(C->Width, 125);
  // The section is measured while the column is shown, because QHeaderView reports a size of 0 for
  // a hidden section. The column's Width and the header's section are checked separately, as
  // either could lose the value.
  EXPECT_EQ(V->header()->sectionSize(Ctl()->IndexOfColumn(C)), 125);
  // Hidden and shown again, still the same.
  V->SetColumnVisible(C, false);
  V->SetColumnVisible(C, true);
  EXPECT_EQ(V->header()->sectionSize(Ctl()->IndexOfColumn(C)), 125);
}

TEST_F(TGridFixture, FixedColumnsStayInPlace) {
  OpenGrid();
  TgarGridDBTableView* V = View();
  // One fixed column closes visible place 0 in both directions: Id cannot leave it and Amount
  // cannot enter it. Place 1 is the first one open to a move.
  V->SetFixedColumns(1);
  TgarGridColumn* Id = Ctl()->ColumnByFieldName("Id");
  TgarGridColumn* Amount = Ctl()->ColumnByFieldName("Amount");
  EXPECT_FALSE(V->MoveColumn(Id, 2));
  EXPECT_FALSE(V->MoveColumn(Amount, 0));
  EXPECT_TRUE(V->MoveColumn(Amount, 1));
  EXPECT_EQ(V->ColumnAtVisibleIndex(1), Amount);
  // The owner's handler has a say over places the fixed columns leave free. Here it refuses only
  // place 3, so the move fails by its answer and not by the fixed column.
  V->OnCanChangeItemIndex = [](TgarGridDBTableView*, TgarGridColumn*, int NewIndex, bool& Allow) { Allow = NewIndex != 3; };
  EXPECT_FALSE(V->MoveColumn(Amount, 3));
  // Switching this option off makes FixedColumns() report 0 although SetFixedColumns(1) was called
  // earlier and never undone.
  V->ColumnMovingFirstFixed = false;
  EXPECT_EQ(V->FixedColumns(), 0);  // the first movable column
}

TEST_F(TGridFixture, LayoutIsSavedExplicitlyAndTheDefaultComesBack) {
  // The grid is put under the profile host before OpenGrid, so the parent that offers a profile is
  // already there when the view is opened and its key and CanSaveView are asked.
  auto* Host = new TProfileHost;
  Host->setParent(Window.get());
  Host->setGeometry(0, 0, 760, 460);
  Grid->setParent(Host);
  OpenGrid();
  TgarDataGridLevel* L = Grid->Levels()[0];
  TgarGridDBTableView* V = View();
  EXPECT_EQ(V->ProfileHelper()->ProfileKey(), "gvOrders");
  EXPECT_TRUE(L->CanSaveView());
  // The default is taken before anything is rearranged. RestoreView below returns to this
  // snapshot, so calling it after the changes would make the changed layout the default.
  V->ProfileHelper()->SaveDefault();
  TgarGridColumn* Client = Ctl()->ColumnByFieldName("Client");
  const int FormWidth = Client->Width;
  Client->Width = 222;
  V->MoveColumn(Client, 3);
  Ctl()->SortBy(Ctl()->ColumnByFieldName("Amount"), soDescending);
  V->SetColumnVisible(Ctl()->ColumnByFieldName("Country"), false);
  V->SyncHeader();
  // Closing writes nothing; the explicit save does.
  V->ProfileHelper()->SaveToProfile(Host->GetProfileNode(true), true);
  EXPECT_TRUE(Host->Section.ChildElements().empty());
  L->SaveView();
  ASSERT_EQ(Host->Section.ChildElements().size(), 1u);
  EXPECT_EQ(Host->Section.ChildElements()[0].NodeName(), "gvOrders");
  // Restoring does two things: the view goes back to the snapshot (Client at place 1 with its
  // first width), and the saved layout is removed from the section.
  L->RestoreView();
  EXPECT_EQ(V->VisibleIndexOf(Client), 1);
  EXPECT_EQ(Client->Width, FormWidth);
  EXPECT_TRUE(Host->Section.ChildElements().empty());  // the default forgets the saved one
  // Saved again and loaded into a view that was arranged otherwise meanwhile.
  Client->Width = 150;
  V->MoveColumn(Client, 2);
  Ctl()->SortBy(Client, soDescending);
  L->SaveView();
  // The view is moved away from each saved value (width 150 to 90, place 2 to 0, descending to
  // none), so every expectation after the load can hold only if the load brought that value back.
  Client->Width = 90;
  V->MoveColumn(Client, 0);
  Ctl()->SortBy(Client, soNone);
  V->ProfileHelper()->LoadFromProfile(Host->Section);
  EXPECT_EQ(V->VisibleIndexOf(Client), 2);
  EXPECT_EQ(Client->Width, 150);
  EXPECT_EQ(Client->SortOrder, soDescending);
  // An empty text is no layout at all and is refused with an exception; it does not count as a
  // request for the default.
  EXPECT_THROW(RestoreGridViewLayout(V, ""), Exception);
}

TEST_F(TGridFixture, ABadLayoutIsRefusedAndChangesNothing) {
  OpenGrid();
  TgarGridDBTableView* V = View();
  // The whole layout is kept as text, so one comparison after each attempt covers widths, order,
  // sorting, grouping, footers and filters together.
  const std::string Before = SaveGridViewLayout(V);
  // The text opens Layout and leaves it open; each bad column is appended and the closing tag
  // follows. This column carries a width of 90, so applying it before the rest was checked would
  // show in the comparison with Before.
  const std::string Good = R"(<Layout><Column ID="1" Name="Client" Field="Client" Width="90" Visible="true" )"
                           R"(Sort="0" SortIndex="-1" Group="-1" Footer="0"/>)";
  // The first column is good; the second breaks the layout: the first is not applied either.
  for (const char* Bad : {R"(<Column ID="2" Field="Amount" Width="abc" Visible="true" Sort="0" SortIndex="-1" Group="-1" Footer="0"/>)",
                          R"(<Column ID="2" Field="Amount" Width="10" Visible="true" Sort="9" SortIndex="-1" Group="-1" Footer="0"/>)",
                          R"(<Column ID="2" Field="Amount" Width="10" Visible="true" Sort="0" SortIndex="-1" Group="-1" Footer="0" Filter="18446744073709551615:x"/>)",
                          R"(<Column ID="2"/>)", "<Column"}) {
    SCOPED_TRACE(Bad);
    try {
      // The cases break at different depths: a width that is no number, a sort order of 9, an
      // oversized number in a filter, missing attributes, and a tag never closed, which is not
      // even XML. All must end in the same message, whether the parser or the layout reader
      // objects.
      RestoreGridViewLayout(V, Good + Bad + "</Layout>");
      ADD_FAILURE() << "accepted";
    } catch (const Exception& E) {
      EXPECT_STREQ(E.what(), "Неверный формат раскладки грида");
    }
    EXPECT_EQ(SaveGridViewLayout(V), Before);
  }
}

TEST_F(TGridFixture, ExportsTheRowsAsShown) {
  OpenGrid();
  Ctl()->GroupBy(Ctl()->ColumnByFieldName("Country"), 0);
  Ctl()->SetColumnFilter(Ctl()->ColumnByFieldName("Country"), {"Греция"});
  View()->SyncHeader();
  // The grouping column leaves the header and the rows, and its value appears only in the group's
  // line. The text format separates cells with tabs and lines with CR LF, and numbers are written
  // as displayed, with a comma.
  EXPECT_EQ(ExportGridViewToString(View(), efText, false),
            "Id\tClient\tAmount\r\nCountry: Греция (1)\r\n4\tАлексеева\t99,5\r\n");
  const std::string Html = ExportGridViewToString(View(), efHTML, false);
  EXPECT_NE(Html.find("<td>Алексеева</td>"), std::string::npos);
  EXPECT_EQ(ExportGridViewToString(View(), efXML, false),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Grid>\n<Group Text=\"Country: Греция (1)\">\n"
            "<Row><Cell Column=\"Id\">4</Cell><Cell Column=\"Client\">Алексеева</Cell>"
            "<Cell Column=\"Amount\">99,5</Cell></Row>\n</Group>\n</Grid>\n");
}

namespace {
// One member of a zip file, inflated (the workbook's parts are stored or deflated).
std::string ZipMember(const std::string& Zip, const std::string& Name) {
  // Zip numbers are little-endian. Each byte goes through uint8_t first, since a plain char above
  // 0x7F may be negative and would fill the upper bits when widened. Bytes 50 4B give 0x4B50.
  auto U16 = [&](size_t P) { return size_t(uint8_t(Zip[P])) | size_t(uint8_t(Zip[P + 1])) << 8; };
  auto U32 = [&](size_t P) { return U16(P) | U16(P + 2) << 16; };
  // Walks from one local file header to the next: 30 fixed bytes that begin with this signature.
  // The central directory that follows the members has another signature, which ends the loop; the
  // length check keeps the fixed part of a header within the string.
  for (size_t P = 0; P + 30 <= Zip.size() && U32(P) == 0x04034b50;) {
    // The sizes are taken from the local header, so the walk relies on the writer having filled
    // them in there and not only in a descriptor after the data.
    const size_t Method = U16(P + 8), Packed = U32(P + 18), Size = U32(P + 22);
    const size_t NameLen = U16(P + 26), Extra = U16(P + 28);
    const std::string Member = Zip.substr(P + 30, NameLen);
    // The data starts after the fixed part, the name and the extra field. For
    // "xl/sharedStrings.xml", 20 bytes long, and no extra field, that is P + 50.
    const size_t Data = P + 30 + NameLen + Extra;
    if (Member == Name) {
      if (Method == 0) return Zip.substr(Data, Size);
      std::string Out(Size, '\0');
      z_stream Z{};
      // Negative window bits make zlib expect a bare deflate stream, which is what a zip member
      // holds; with the usual positive value it would look for a zlib header and fail.
      inflateInit2(&Z, -15);
      Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Zip.data() + Data));
      Z.avail_in = uInt(Packed);
      Z.next_out = reinterpret_cast<Bytef*>(Out.data());
      Z.avail_out = uInt(Size);
      // One call with Z_FINISH is enough because Out already has the full unpacked size and the
      // whole packed member is given as input.
      inflate(&Z, Z_FINISH);
      inflateEnd(&Z);
      return Out;
    }
    P = Data + Packed;
  }
  // A member that is not found gives an empty string, so a search for text in it fails in the
  // calling test.
  return {};
}
}  // namespace

TEST_F(TGridFixture, ExportsAnExcelWorkbook) {
  OpenGrid();
  Ctl()->GroupBy(Ctl()->ColumnByFieldName("Country"), 0);
  View()->SyncHeader();
  const std::string File = std::string(VoyaBinaryDir()) + "/grid_export_test.xlsx";
  ExportGridView(View(), efExcel, File, false);
  std::ifstream In(File, std::ios::binary);
  const std::string Zip((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  ASSERT_EQ(Zip.substr(0, 2), "PK");
  const std::string Strings = ZipMember(Zip, "xl/sharedStrings.xml");
  const std::string Sheet = ZipMember(Zip, "xl/worksheets/sheet1.xml");
  for (const char* T : {"Client", "Алексеева", "Country: Греция (1)"}) EXPECT_NE(Strings.find(T), std::string::npos) << T;
  // The workbook holds the raw number with a decimal point, while the text export writes the same
  // amount as 99,5. A cell exported by its displayed text would end up among the strings instead.
  EXPECT_NE(Sheet.find("<v>99.5</v>"), std::string::npos);  // numbers stay numbers
  EXPECT_NE(Sheet.find("<v>1500.5</v>"), std::string::npos);
  EXPECT_STREQ(ExportFileExtension(efExcel), "xlsx");
  std::remove(File.c_str());
  // A file that cannot be created must be reported by an exception, not passed over silently.
  EXPECT_THROW(ExportGridView(View(), efExcel, "/nonexistent-folder/x.xlsx", false), Exception);
}

namespace {
struct TTypedGridFixture : TGridFixture {
  // The base fixture is complete when this runs, and the test body has not begun, so the flag is
  // set before OpenGrid is called.
  TTypedGridFixture() { Typed = true; }
};

// The value of a sheet's cell by its reference ("C2"), with its type and style marks.
std::string SheetCell(const std::string& Sheet, const std::string& Ref) {
  // The closing quote is part of the search, so "A1" does not find "A10". The piece returned
  // starts at the opening tag and thus includes the type and style attributes; an empty result
  // means the sheet has no such cell.
  const size_t At = Sheet.find("<c r=\"" + Ref + "\"");
  if (At == std::string::npos) return {};
  const size_t End = Sheet.find("</c>", At);
  return Sheet.substr(At, End == std::string::npos ? std::string::npos : End - At);
}
}  // namespace

// An export writes what the grid shows, typed: a kind shown by name is its name, numbers and dates are
// numbers with their formats, a check mark is a boolean; every row unless several are picked; the sheet is
// named after the view.
TEST_F(TTypedGridFixture, ExportsEveryRowAsTheGridShowsItWithTypedCells) {
  OpenGrid();
  TgarImageComboBoxProperties Kinds;
  Kinds.Items() = {{Variant(1), "Первый", -1}, {Variant(2), "Второй", -1}, {Variant(3), "Третий", -1},
                   {Variant(4), "Четвертый", -1}, {Variant(5), "Пятый", -1}};
  // The column keeps a plain pointer to a local object, so it is cleared again at the end of the
  // test, before Kinds is destroyed.
  Ctl()->ColumnByFieldName("Id")->Properties = &Kinds;
  View()->SetMultiSelect(true);
  View()->SyncHeader();
  View()->setCurrentIndex(Ctl()->IndexOfRecord(RecordOf(2), 1));
  const std::string File = std::string(VoyaBinaryDir()) + "/grid_typed_export_test.xlsx";
  // Each call writes the same file anew and reads it back whole, so the second export can be
  // compared without traces of the first.
  auto Export = [&] {
    Grid->Levels().at(0)->ExportToFile(efExcel, File);
    std::ifstream In(File, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  };
  const std::string Zip = Export();
  const std::string Strings = ZipMember(Zip, "xl/sharedStrings.xml");
  const std::string Sheet = ZipMember(Zip, "xl/worksheets/sheet1.xml");
  // The focused row alone is no selection: all five rows are written, each kind by its name.
  for (const char* T : {"Первый", "Второй", "Третий", "Четвертый", "Пятый", "Алексеева", "Борисов"})
    EXPECT_NE(Strings.find(T), std::string::npos) << T;
  // Row 1 holds the headers, so the five records take rows 2 to 6 and A6 is the last record's Id.
  // It must exist, yet not hold the number 5.
  EXPECT_NE(SheetCell(Sheet, "A6"), "");
  EXPECT_EQ(SheetCell(Sheet, "A6").find("<v>5</v>"), std::string::npos) << "a kind is written by its name";
  EXPECT_NE(ZipMember(Zip, "xl/workbook.xml").find("name=\"Заказы\""), std::string::npos);
  const std::string Amount = SheetCell(Sheet, "C2"), Departure = SheetCell(Sheet, "E2"), Paid = SheetCell(Sheet, "F2");
  EXPECT_NE(Amount.find("<v>1500.5</v>"), std::string::npos) << Amount;
  // A date is stored as a day number, and only the cell's style makes it read as a date. The
  // value, the style mark and the format in the styles part are therefore checked one by one.
  EXPECT_NE(Departure.find("<v>46581</v>"), std::string::npos) << Departure;
  EXPECT_NE(Departure.find(" s=\""), std::string::npos) << "a date carries its date format: " << Departure;
  EXPECT_NE(ZipMember(Zip, "xl/styles.xml").find("dd.mm.yyyy"), std::string::npos);
  EXPECT_NE(Paid.find("t=\"b\""), std::string::npos) << Paid;
  EXPECT_NE(Paid.find("<v>1</v>"), std::string::npos) << Paid;
  EXPECT_NE(SheetCell(Sheet, "F3").find("<v>0</v>"), std::string::npos);
  // Two rows picked: only they are written.
  View()->ClearRowSelection();
  View()->selectionModel()->select(Ctl()->IndexOfRecord(RecordOf(1), 1),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  View()->selectionModel()->select(Ctl()->IndexOfRecord(RecordOf(3), 1),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  const std::string Picked = ZipMember(Export(), "xl/worksheets/sheet1.xml");
  // A header and two picked records fill rows 1 to 3, so A4 must be missing.
  EXPECT_NE(SheetCell(Picked, "A3"), "");
  EXPECT_EQ(SheetCell(Picked, "A4"), "");
  Ctl()->ColumnByFieldName("Id")->Properties = nullptr;
  std::remove(File.c_str());
}

TEST(XlsxSheetName, ASheetsNameIsMadeFitForTheWorkbook) {
  struct Case { const char* Text; const char* Name; } Cases[] = {
      {"Заказы", "Заказы"}, {"Счета: 2027/01 [все]", "Счета  2027 01  все"}, {"'Отчет'", "Отчет"}, {"", ""},
      {"Отчет по счетам агентства «Солнечный берег»", "Отчет по счетам агентства «Солн"}};
  // Characters a sheet name may not hold become spaces, which is why ": " and " [" each leave two;
  // spaces and apostrophes at the ends are dropped. The last name is cut to 31 characters, not
  // bytes: the Cyrillic letters take two bytes each in UTF-8.
  for (const Case& C : Cases) EXPECT_EQ(TpulXlsxWorkbook::SheetNameOf(C.Text), C.Name) << C.Text;
}

TEST_F(TGridFixture, RenderOfGroupsFooterAndDetail) {
  OpenGrid();
  TgarGridDBDataController* C = Ctl();
  C->ColumnByFieldName("Client")->Caption = "Клиент";
  C->ColumnByFieldName("Amount")->Caption = "Сумма";
  C->ColumnByFieldName("Country")->Caption = "Страна";
  C->ColumnByFieldName("Client")->Width = 200;
  C->ColumnByFieldName("Amount")->FooterKind = skSum;
  C->ColumnByFieldName("Id")->FooterKind = skCount;
  C->GroupBy(C->ColumnByFieldName("Country"), 0);
  View()->SyncHeader();
  View()->ExpandMasterRecord(RecordOf(1), true);
  View()->setCurrentIndex(C->IndexOfRecord(RecordOf(3), 1));
  QApplication::processEvents();
  TgarGridDBTableView* Lines = View()->DetailViewOfRecord(RecordOf(1));
  ASSERT_NE(Lines, nullptr);
  EXPECT_EQ(Lines->DataController()->RecordCount(), 2);
  // The footer has one text for each column still shown; the grouped Country has none. The amounts
  // 1500.5, 320, 780, 99.5 and 2100 add up to exactly 4800, so no decimals appear.
  EXPECT_EQ(View()->Footer()->Texts(), (std::vector<std::string>{"5", "", "4800"}));
  Grid->UpdateHint();
  EXPECT_EQ(Grid->Hint(), "Заказы - 5 документов, 0 отмечено");
  EXPECT_FALSE(RenderWidgetToPng(Window.get(), "GridGroupsFooterDetail").empty());
}

// The order of texts as a lookup list's options ask it: the locale's or code points, with or
// without case, and every column (numbers too) by its text.
TEST_F(TGridFixture, TextsOrderAsTheListOptionsSay) {
  // One client is changed to a small first letter in the source data before the grid opens, as
  // only a mixed case can tell the options apart. Merging the change log makes the edit part of
  // the base data, not a pending change.
  ASSERT_TRUE(Server.Locate("Id", Variant(2), 0));
  Server.Edit();
  Server.FieldByName("Client")->SetAsString("петрова");
  Server.Post();
  Server.MergeChangeLog();
  OpenGrid();
  TgarGridDBTableView* V = View();
  TgarGridDBDataController* C = Ctl();
  struct Case {
    bool Ansi, NoCase, ByText;
    const char* Field;
    std::vector<std::string> Clients;
  };
  const Case Cases[] = {
      {true, true, false, "Client", {"Алексеева", "Борисов", "Иванов", "петрова", "Сидоров"}},
      // Code points: capital Cyrillic letters before small ones.
      {false, false, false, "Client", {"Алексеева", "Борисов", "Иванов", "Сидоров", "петрова"}},
      {false, true, false, "Client", {"Алексеева", "Борисов", "Иванов", "петрова", "Сидоров"}},
      // Amounts by value, then by their texts (1500.5, 2100, 320, 780, 99.5).
      {true, true, false, "Amount", {"Алексеева", "петрова", "Сидоров", "Иванов", "Борисов"}},
      {true, true, true, "Amount", {"Иванов", "Борисов", "петрова", "Сидоров", "Алексеева"}},
  };
  for (const Case& K : Cases) {
    // The order is set before SortBy, which then sorts by it. The clients are listed even when
    // Amount is sorted, so they show which record went where: as texts 1500,5 comes before 2100
    // and 320, as numbers 99.5 comes first.
    C->SetTextOrder(K.Ansi, K.NoCase, K.ByText);
    C->SortBy(C->ColumnByFieldName(K.Field), soAscending);
    EXPECT_EQ(ColumnTexts(V, "Client"), K.Clients) << K.Ansi << K.NoCase << K.ByText << " " << K.Field;
  }
}

// A mark column sorts False before True, as a user reads an ascending order of ticks.
TEST_F(TGridFixture, MarksSortFalseBeforeTrue) {
  TgarFrameClientDataset* D = Root->FrameDataSet();
  std::unique_ptr<TField> Mark = CreateFieldOfType(ftBoolean, 0);
  // The field is added before the grid opens, so that a column is made for it along with the
  // others.
  Mark->SetFieldName("Big");
  Mark->SetFieldKind(fkInternalCalc);
  D->AddField(std::move(Mark));
  D->OnCalcFields = [](TDataSet* Row) {
    // The handler writes only while the dataset calculates a row; in any other state it leaves the
    // record alone.
    if (Row->State() != dsInternalCalc && Row->State() != dsCalcFields) return;
    // Above 500 are 1500.5, 780 and 2100 (Иванов, Сидоров, Борисов); 320 and 99.5 give False.
    Row->FieldByName("Big")->SetValue(Variant(Row->FieldByName("Amount")->AsFloat() > 500));
  };
  OpenGrid();
  TgarGridDBDataController* C = Ctl();
  ASSERT_NE(C->ColumnByFieldName("Big"), nullptr);
  struct Case {
    TgarSortOrder Order;
    std::vector<std::string> Clients;
  };
  const Case Cases[] = {
      {soAscending, {"Петрова", "Алексеева", "Иванов", "Сидоров", "Борисов"}},
      {soDescending, {"Иванов", "Сидоров", "Борисов", "Петрова", "Алексеева"}},
  };
  for (const Case& K : Cases) {
    // With only two values most rows tie. Tied rows keep their record order in both directions:
    // descending swaps the two blocks but does not reverse the clients inside them.
    C->SortBy(C->ColumnByFieldName("Big"), K.Order);
    EXPECT_EQ(ColumnTexts(View(), "Client"), K.Clients) << int(K.Order);
  }
}

// An owner's check column whose value does not apply to some records (Null) shows no box there and
// takes no click, when the column says so; otherwise Null is an unchecked box.
TEST_F(TGridFixture, AnUnboundCheckColumnMayShowNoBoxForNull) {
  OpenGrid();
  TgarGridColumn* Mark = View()->AddColumn("", "Mark");
  Mark->EditKind = ekCheck;
  Mark->OnGetUnboundValue = [this](TgarGridDBDataController*, int Rec) {
    // Only records 1 and 2 have a mark, one ticked and one not. All others fall to 0 and give
    // Null, the case the option decides.
    const int Id = Rec == RecordOf(1) ? 1 : Rec == RecordOf(2) ? 2 : 0;
    return Id == 1 ? Variant(true) : Id == 2 ? Variant(false) : Variant::Null();
  };
  Mark->OnSetUnboundValue = [](TgarGridDBDataController*, int, const Variant&) {};
  struct Case {
    bool NoCheckForNull;
    int Id;
    QVariant State;
    bool Checkable;
  };
  const Case Cases[] = {{false, 1, int(Qt::Checked), true},  {false, 2, int(Qt::Unchecked), true},
                        {false, 3, int(Qt::Unchecked), true}, {true, 1, int(Qt::Checked), true},
                        {true, 2, int(Qt::Unchecked), true},  {true, 3, QVariant(), false}};
  for (const Case& C : Cases) {
    Mark->NoCheckForNull = C.NoCheckForNull;
    const QModelIndex Cell = Ctl()->IndexOfRecord(RecordOf(C.Id), Ctl()->IndexOfColumn(Mark));
    const QVariant State = Ctl()->data(Cell, Qt::CheckStateRole);
    // An invalid QVariant turns into 0, the same number as Qt::Unchecked. Mapping it to -1 keeps
    // "no box" apart from "an empty box".
    EXPECT_EQ(State.isValid() ? State.toInt() : -1, C.State.isValid() ? C.State.toInt() : -1) << C.NoCheckForNull << " " << C.Id;
    EXPECT_EQ(bool(Ctl()->flags(Cell) & Qt::ItemIsUserCheckable), C.Checkable) << C.NoCheckForNull << " " << C.Id;
  }
}

// A field's check column may leave a record's cell empty whatever the field holds (an annulled
// order's mark): its own text for the record is empty, and the cell shows no box and takes no click.
TEST_F(TGridFixture, AFieldsCheckColumnMayShowAnEmptyCellForSomeRecords) {
  TgarFrameClientDataset* D = Root->FrameDataSet();
  std::unique_ptr<TField> Mark = CreateFieldOfType(ftBoolean, 0);
  Mark->SetFieldName("Big");
  Mark->SetFieldKind(fkInternalCalc);
  D->AddField(std::move(Mark));
  D->OnCalcFields = [](TDataSet* Row) {
    if (Row->State() != dsInternalCalc && Row->State() != dsCalcFields) return;
    Row->FieldByName("Big")->SetValue(Variant(Row->FieldByName("Amount")->AsFloat() > 500));
  };
  OpenGrid();
  TgarGridColumn* Big = Ctl()->ColumnByFieldName("Big");
  ASSERT_NE(Big, nullptr);
  Big->NoCheckForNull = true;
  // The text serves only as a sign: empty means no box, anything else lets the field's value
  // decide. The "x" itself is never displayed, as the check on DisplayRole below shows.
  Big->OnGetDisplayText = [this](const TgarGridDBDataController*, int Rec) {
    return Rec == RecordOf(2) ? std::string() : std::string("x");
  };
  struct Case {
    int Id;
    QVariant State;
  };
  // Record 2 has an amount of 320, so its field holds False and not Null; its box is missing only
  // because of the empty text. Record 4 is False as well and keeps its unchecked box.
  for (const Case& C : {Case{1, int(Qt::Checked)}, Case{2, QVariant()}, Case{4, int(Qt::Unchecked)}}) {
    const QModelIndex Cell = Ctl()->IndexOfRecord(RecordOf(C.Id), Ctl()->IndexOfColumn(Big));
    const QVariant State = Ctl()->data(Cell, Qt::CheckStateRole);
    EXPECT_EQ(State.isValid() ? State.toInt() : -1, C.State.isValid() ? C.State.toInt() : -1) << C.Id;
    EXPECT_FALSE(Ctl()->data(Cell, Qt::DisplayRole).isValid()) << C.Id;
    if (!C.State.isValid()) {
      EXPECT_FALSE(Ctl()->flags(Cell) & Qt::ItemIsUserCheckable) << C.Id;
    }
  }
  // Without its own texts the column's boxes follow the field's values alone.
  Big->OnGetDisplayText = nullptr;
  EXPECT_EQ(Ctl()->data(Ctl()->IndexOfRecord(RecordOf(2), Ctl()->IndexOfColumn(Big)), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
}

// An unbound column keeping an id reads as a number, unless its record's editor shows the id as a
// name: then it aligns as that editor does (a right-aligned name went out of sight in a wide cell).
TEST_F(TGridFixture, AnUnboundIdShownByItsRecordsEditorAlignsAsTheEditor) {
  OpenGrid();
  TgarGridColumn* Placing = View()->AddColumn("", "Placing");
  Placing->OnGetUnboundValue = [](TgarGridDBDataController*, int) { return Variant(int32_t(21)); };
  Placing->OnSetUnboundValue = [](TgarGridDBDataController*, int, const Variant&) {};
  TgarImageComboBoxProperties Named;
  Named.Items().push_back({Variant(int32_t(21)), "DBL"});
  // Only record 1 gets the editor settings that turn 21 into a name. For the others a null result
  // means no settings of their own, so the plain number is shown and aligned right.
  Placing->OnGetProperties = [this, &Named](const TgarGridDBDataController*, int Rec) -> TgarEditProperties* {
    return Rec == RecordOf(1) ? &Named : nullptr;
  };
  struct Case {
    int Id;
    const char* Text;
    int Alignment;
  };
  for (const Case& C : {Case{1, "DBL", int(Qt::AlignLeft | Qt::AlignVCenter)},
                        Case{2, "21", int(Qt::AlignRight | Qt::AlignVCenter)}}) {
    const QModelIndex Cell = Ctl()->IndexOfRecord(RecordOf(C.Id), Ctl()->IndexOfColumn(Placing));
    EXPECT_EQ(Cell.data().toString().toStdString(), C.Text) << C.Id;
    EXPECT_EQ(Cell.data(Qt::TextAlignmentRole).toInt(), C.Alignment) << C.Id;
  }
  // The handler holds a reference to the local Named, so it is removed before that object is gone.
  Placing->OnGetProperties = nullptr;
}

// The owner of a column may refuse the cells of some records: they take no click or typing, while
// the other records' cells stay editable.
TEST_F(TGridFixture, AColumnMayRefuseTheCellsOfSomeRecords) {
  OpenGrid();
  TgarGridColumn* Mark = View()->AddColumn("", "Mark");
  Mark->EditKind = ekCheck;
  Mark->OnGetUnboundValue = [](TgarGridDBDataController*, int) { return Variant(false); };
  Mark->OnSetUnboundValue = [](TgarGridDBDataController*, int, const Variant&) {};
  TgarGridColumn* Client = Ctl()->ColumnByFieldName("Client");
  ASSERT_NE(Client, nullptr);
  const auto NotTheSecond = [this](const TgarGridDBDataController*, int Rec) { return Rec != RecordOf(2); };
  // One rule serves two kinds of column, because the refusal shows in different flags: a check
  // cell loses ItemIsUserCheckable, a text cell loses ItemIsEditable.
  Mark->OnCanEditRecord = NotTheSecond;
  Client->OnCanEditRecord = NotTheSecond;
  for (int Id : {1, 2}) {
    const QModelIndex MarkCell = Ctl()->IndexOfRecord(RecordOf(Id), Ctl()->IndexOfColumn(Mark));
    const QModelIndex ClientCell = Ctl()->IndexOfRecord(RecordOf(Id), Ctl()->IndexOfColumn(Client));
    EXPECT_EQ(bool(Ctl()->flags(MarkCell) & Qt::ItemIsUserCheckable), Id != 2) << Id;
    EXPECT_EQ(bool(Ctl()->flags(ClientCell) & Qt::ItemIsEditable), Id != 2) << Id;
    // A refused cell stays enabled, so it can still be focused and read like its neighbours.
    EXPECT_TRUE(Ctl()->flags(ClientCell) & Qt::ItemIsEnabled) << Id;
  }
}

// A lookup cell's drop-down offers only the list rows its column lets through, and shows the
// column's further list fields as columns of its own under their captions.
TEST_F(TGridFixture, ALookupCellsListIsFilteredAndShowsFurtherColumns) {
  TpulClientDataSet Countries;
  Countries.FieldDefs().Add("Name", ftString, 20);
  Countries.FieldDefs().Add("Capital", ftString, 20);
  Countries.CreateDataSet();
  for (const auto& [Name, Capital] : {std::pair{"Турция", "Анкара"}, {"Египет", "Каир"}, {"Греция", "Афины"}}) {
    Countries.Append();
    Countries.FieldByName("Name")->SetAsString(Name);
    Countries.FieldByName("Capital")->SetAsString(Capital);
    Countries.Post();
  }
  OpenGrid();
  TgarGridColumn* Col = Ctl()->ColumnByFieldName("Country");
  ASSERT_NE(Col, nullptr);
  Col->LookupDataSet = &Countries;
  Col->LookupKeyFieldNames = "Name";
  Col->LookupListFieldName = "Name";
  Col->LookupDropDownFields = {{"Capital", "Столица"}};
  // Returning true keeps the list row. Египет is left out, so the drop-down closes up and Греция
  // moves to place 2, right after Турция.
  Col->OnLookupFilterRecord = [](const TgarGridColumn*, TDataSet* L) { return L->FieldByName("Name")->AsString() != "Египет"; };
  const QModelIndex Cell = Ctl()->IndexOfRecord(RecordOf(1), Ctl()->IndexOfColumn(Col));
  View()->setCurrentIndex(Cell);
  // The call goes through the base class to reach its public edit(index), which opens the editor
  // without a mouse or key event.
  static_cast<QAbstractItemView*>(View())->edit(Cell);
  auto* Box = View()->findChild<QComboBox*>("LookupEditor");
  ASSERT_NE(Box, nullptr);
  // The empty choice first.
  ASSERT_EQ(Box->count(), 3);
  EXPECT_EQ(Box->itemText(1).toStdString(), "Турция");
  EXPECT_EQ(Box->itemText(2).toStdString(), "Греция");
  // The record's own country is Турция, so the editor opens on it and not on the empty choice at
  // place 0.
  EXPECT_EQ(Box->currentIndex(), 1);
  // The list field itself is the first column and Capital the second. With more than one column
  // the popup has to be a table, which the check on the box's view confirms.
  ASSERT_EQ(Box->model()->columnCount(), 2);
  EXPECT_EQ(Box->model()->index(2, 1).data().toString().toStdString(), "Афины");
  EXPECT_EQ(Box->model()->headerData(1, Qt::Horizontal).toString().toStdString(), "Столица");
  EXPECT_NE(qobject_cast<QTableView*>(Box->view()), nullptr);
  View()->closePersistentEditor(Cell);
}

// A record may bring its own editor settings: its cell shows their text and opens their editor;
// the other records keep the column's.
TEST_F(TGridFixture, ARecordMayEditItsCellWithItsOwnProperties) {
  OpenGrid();
  TgarGridColumn* Col = Ctl()->ColumnByFieldName("Country");
  ASSERT_NE(Col, nullptr);
  TgarTextEditProperties Plain;
  TgarImageComboBoxProperties Named;
  Named.Items().push_back({Variant("Турция"), "Турецкая Республика"});
  Col->Properties = &Plain;
  // A null result falls back to the column's Properties, so record 2 gets the plain text editor
  // while record 1 gets the named list.
  Col->OnGetProperties = [this, &Named](const TgarGridDBDataController*, int Rec) -> TgarEditProperties* {
    return Rec == RecordOf(1) ? &Named : nullptr;
  };
  struct Case {
    int Id;
    const char* Text;
    bool OwnEditor;
  };
  for (const Case& C : {Case{1, "Турецкая Республика", true}, Case{2, "Египет", false}}) {
    // The text is asked from the controller and through the model's index, since both ways must
    // take the record's own settings into account.
    EXPECT_EQ(Ctl()->GetDisplayText(RecordOf(C.Id), Col), C.Text) << C.Id;
    const QModelIndex Cell = Ctl()->IndexOfRecord(RecordOf(C.Id), Ctl()->IndexOfColumn(Col));
    EXPECT_EQ(Cell.data().toString().toStdString(), C.Text) << C.Id;
    View()->setCurrentIndex(Cell);
    static_cast<QAbstractItemView*>(View())->edit(Cell);
    auto* Editor = View()->findChild<TgarCustomEdit*>("CellEditor");
    ASSERT_NE(Editor, nullptr) << C.Id;
    EXPECT_EQ(qobject_cast<TgarImageComboBox*>(Editor) != nullptr, C.OwnEditor) << C.Id;
    EXPECT_EQ(qobject_cast<TgarTextEdit*>(Editor) != nullptr, !C.OwnEditor) << C.Id;
    View()->closePersistentEditor(Cell);
    QApplication::processEvents();
    // Both editors carry the same object name, and one left over from record 1 could be found in
    // place of record 2's. Deleting it here rules that out; if the view has already removed it,
    // findChild gives null and the delete does nothing.
    delete View()->findChild<TgarCustomEdit*>("CellEditor");
  }
  // The column outlives this test body's locals, so both the pointer to Plain and the handler
  // referring to Named are cleared before they are destroyed.
  Col->Properties = nullptr;
  Col->OnGetProperties = nullptr;
}
