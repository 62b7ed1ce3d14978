/*
 * Lets the user match the book's tourists with those read from a file and writes the ticked
 * matches into the tourist frame. UploadTouristsData runs the sequence: the book's tourists are
 * copied first, then the file's, and pair rows are built from both copies by their row numbers.
 * The grid edits the pair rows; field handlers check each change and queue the work that moves or
 * posts records. The shared switch FChanging silences those handlers while the dialog itself
 * writes. The tourist frame is changed only by ApplyTouristsToOrderBook, after OK.
 */
#include "orders/editor/vkoOrderBookUploadingTouristsDataDlg.h"
#include "tourism/boxes/vkoOrderBookStatusImages.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include <QApplication>
#include <QPainter>

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

#include "clientdata/pulDataFrame.h"
#include "controls/grid/garCustomEdit.h"
#include "controls/grid/garEditProperties.h"
#include "controls/grid/garGridColumn.h"
#include "controls/grid/garGridDBBandedTableView.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridFieldValue.h"
#include "controls/pulDialogs.h"
#include "framework/garLanguageManager.h"
#include "runtime/pulCodePage.h"
#include "runtime/pulFormat.h"
#include "runtime/pulSysUtils.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulTimezone.h"
#include "runtime/pulVariants.h"
#include "protocol/protOrderBookData.h"

namespace BookField = protOrderBook::Field;

namespace {

// The two halves' fields, in the order a pair snapshot holds them after the row's Id.
const char* const BookHalf[] = {"OrderBookRowId", "OrderBookFullName", "OrderBookPassportData", "OrderBookBirthDate",
                                "OrderBookPhone", "OrderBookEMail", "OrderBookTouristId", "OrderBookIsCustomer"};
// A snapshot is the 8 book values followed by these 6, so the file half begins at index 8. Entry 0
// of each half has to stay the row key, because PairingPicked restores the key by that index. A
// field listed here moves along whenever two rows exchange this half.
const char* const FileHalf[] = {"FromFileRowId", "FromFileFullName", "FromFilePassportData", "FromFileBirthDate",
                                "FromFilePhone", "FromFileEMail"};
// The data columns: the file's tourist row field and the pair row's two fields.
struct TDataColumn {
  const char* Field;
  const char* Book;
  const char* File;
  const char* Band;
  int Width;
};
// The full name is not listed, as the lookup columns show it; FileDataChanged walks this table and
// so does not compare names.
const TDataColumn DataColumns[] = {
    {"PassportData", "OrderBookPassportData", "FromFilePassportData", "Паспортные данные", 150},
    {"BirthDate", "OrderBookBirthDate", "FromFileBirthDate", "Дата рождения", 120},
    {"Phone", "OrderBookPhone", "FromFilePhone", "Телефон", 130},
    {"EMail", "OrderBookEMail", "FromFileEMail", "Электронная почта", 170},
};

// Empty text is stored as Null. The error fields rely on it: no message means Null, and a
// corrected value clears the old message.
Variant Text(const std::string& S) { return S.empty() ? Variant::Null() : Variant(S); }

bool True(const Variant& V) { return VarToBoolOrFalse(V); }

// Hands out one shared style per colour pair. The styles are held by pointer, so a reference given
// out earlier stays valid when the vector grows; the grid's handlers return the addresses of these
// objects.
const TgarContentStyle& Style(uint32_t Text, uint32_t Fill) {
  static std::vector<std::unique_ptr<TgarContentStyle>> Styles;
  for (const auto& S : Styles)
    if (S->TextColor == Text && S->Color == Fill) return *S;
  Styles.push_back(std::make_unique<TgarContentStyle>(TgarContentStyle{Text, Fill}));
  return *Styles.back();
}
// The customer (a foreign row), an annulled tourist, a wrong birth date, a missing name.
const TgarContentStyle& srForeign() { return Style(0xFF0000A0, 0xFFE8F0FF); }
// A fill of 0 means no background: paint tests the colour before it fills.
const TgarContentStyle& srInactive() { return Style(0xFF808080, 0); }
const TgarContentStyle& srWrong() { return Style(0xFFFFFFFF, 0xFFD04040); }
const TgarContentStyle& srAttentionInfo() { return Style(0xFF000000, 0xFFFFE070); }

// The grid's cells with two lines: the book's value above the file's, each in its own look; the
// cell's editor takes the file's line. A row that cannot be ticked shows no check box.
class TTwoLineDelegate : public TgarGridCellDelegate {
public:
  using TStyle = std::function<const TgarContentStyle*(const TgarGridDBDataController* Controller, int RecordIndex)>;
  // Top and Bottom are field names, not texts; paint reads the values through them each time a
  // cell is drawn. A style function may return null for the plain look.
  struct TLines {
    std::string Top, Bottom;
    TStyle TopStyle, BottomStyle;
  };
  explicit TTwoLineDelegate(TgarGridDBTableView* View) : TgarGridCellDelegate(View), FView(View) {}

  std::map<const TgarGridColumn*, TLines> Lines;
  // With CheckColumn or CanCheck unset, check boxes stay as the base delegate has them.
  const TgarGridColumn* CheckColumn = nullptr;
  std::function<bool(int RecordIndex)> CanCheck;

  void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    const TLines* L = LinesOf(Index);
    if (!L) return TgarGridCellDelegate::paint(P, Option, Index);
    QStyleOptionViewItem O = Option;
    initStyleOption(&O, Index);
    // The text is cleared before the style draws the item, so background and selection come from
    // the widget style and the two values are drawn by hand over them.
    O.text.clear();
    const QWidget* W = O.widget;
    QStyle* S = W ? W->style() : QApplication::style();
    S->drawControl(QStyle::CE_ItemViewItem, &O, P, W);
    const TgarGridDBDataController* Ctl = FView->DataController();
    const int Rec = Ctl->RecordIndexOf(Index);
    const bool Selected = O.state & QStyle::State_Selected;
    const QRect Top = TopHalf(O.rect), Bottom = O.rect.adjusted(0, Top.height(), 0, 0);
    P->save();
    for (const auto& [Rect, Field, Style] : {std::tuple{Top, &L->Top, &L->TopStyle}, std::tuple{Bottom, &L->Bottom, &L->BottomStyle}}) {
      const TgarContentStyle* C = *Style ? (*Style)(Ctl, Rec) : nullptr;
      // A selected row keeps the palette's highlight colours; a style's fill would hide the
      // selection.
      if (C && C->Color && !Selected) P->fillRect(Rect, QColor::fromRgba(C->Color));
      QColor Pen = O.palette.color(Selected ? QPalette::HighlightedText : QPalette::Text);
      if (C && C->TextColor && !Selected) Pen = QColor::fromRgba(C->TextColor);
      P->setPen(Pen);
      const QRect Text = Rect.adjusted(4, 0, -4, 0);
      const QString Value = QString::fromStdString(VarToStr(GridFieldValue(Ctl, Rec, Field->c_str())));
      P->drawText(Text, int(Qt::AlignLeft | Qt::AlignVCenter), O.fontMetrics.elidedText(Value, Qt::ElideRight, Text.width()));
    }
    P->setPen(QPen(O.palette.color(QPalette::Mid), 1, Qt::DotLine));
    P->drawLine(Bottom.topLeft(), Bottom.topRight());
    P->restore();
  }
  // A row holds the two lines of its two-line cells.
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    QSize Size = TgarGridCellDelegate::sizeHint(Option, Index);
    // With a font height of 16 the cell asks for at least 2 * 16 + 8 = 40 pixels; a taller base
    // size is kept. Cells of one-line columns give the same height once any column has two lines.
    if (!Lines.empty()) Size.setHeight(std::max(Size.height(), 2 * Option.fontMetrics.height() + 8));
    return Size;
  }
  void updateEditorGeometry(QWidget* Editor, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    TgarGridCellDelegate::updateEditorGeometry(Editor, Option, Index);
    // The editor covers only the lower half, so the book's value stays readable while the file's
    // value is typed.
    if (LinesOf(Index)) Editor->setGeometry(Option.rect.adjusted(0, TopHalf(Option.rect).height(), 0, 0));
  }

protected:
  void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override {
    TgarGridCellDelegate::initStyleOption(Option, Index);
    const TgarGridDBDataController* Ctl = FView->DataController();
    if (!CheckColumn || !CanCheck || Ctl->RowKind(Index) != rkData || Ctl->Column(Index.column()) != CheckColumn) return;
    // Dropping the feature from the style option removes the box from the drawing only; the
    // field's value is untouched.
    if (!CanCheck(Ctl->RecordIndexOf(Index))) Option->features &= ~QStyleOptionViewItem::HasCheckIndicator;
  }

private:
  // Integer halves leave no gap: of 25 pixels, 25 - 12 = 13 are cut off, so the upper part gets 12
  // and the lower part, which starts there, the other 13.
  static QRect TopHalf(const QRect& R) { return R.adjusted(0, 0, 0, -(R.height() - R.height() / 2)); }
  // Null sends the callers back to the base delegate's behaviour: for rows that are not data rows
  // and for columns without an entry in Lines.
  const TLines* LinesOf(const QModelIndex& Index) const {
    const TgarGridDBDataController* Ctl = FView->DataController();
    if (Ctl->RowKind(Index) != rkData) return nullptr;
    const auto It = Lines.find(Ctl->Column(Index.column()));
    return It == Lines.end() ? nullptr : &It->second;
  }
  TgarGridDBTableView* FView;
};

// A negative size is a type code: -1 gives an integer field, any other negative (-2 here) a
// boolean one; otherwise the field is a string of that length. All definitions have to be added
// before CreateDataSet.
void AddFields(TpulClientDataSet& D, std::initializer_list<std::pair<const char*, int>> Fields) {
  for (const auto& [Name, Size] : Fields) {
    if (Size < 0) D.FieldDefs().Add(Name, Size == -1 ? ftInteger : ftBoolean);
    else D.FieldDefs().Add(Name, ftString, Size);
  }
  D.CreateDataSet();
  D.SetLogChanges(false);
}

}  // namespace

// The three in-memory sets are created before the columns, because the lookups and the field
// handlers below fetch their fields by name. The data source is connected only when columns and
// handlers are complete.
TvkoOrderBookUploadingTouristsDataDialog::TvkoOrderBookUploadingTouristsDataDialog(QWidget* Owner)
    : TvkcApplicationSizeableDialog(Owner) {
  setObjectName("vkoOrderBookUploadingTouristsDataDialog");
  setMinimumSize(1000, 500);
  resize(1100, 560);
  AddFields(dsOrderBookTouristsDataLoad, {{"RowId", -1}, {"TouristId", -1}, {"FullName", 120}, {"PassportData", 20},
                                          {BookField::BirthDate, 10}, {BookField::Phone, 100}, {BookField::EMail, 100}, {BookField::IsCustomer, -2},
                                          {"TouristIsAvoided", -2}});
  AddFields(dsTouristsFromFile,
            {{"RowId", -1}, {"FullName", 120}, {"PassportData", 20}, {"BirthDate", 10}, {"Phone", 100}, {"EMail", 100}});
  AddFields(dsTouristsOrderBookAndFromFile,
            {{"Id", -1}, {"DoLoad", -2}, {"OrderBookRowId", -1}, {"OrderBookFullName", 120}, {"OrderBookPassportData", 20},
             {"OrderBookBirthDate", 10}, {"OrderBookPhone", 100}, {"OrderBookEMail", 100}, {"OrderBookTouristId", -1},
             {"OrderBookIsCustomer", -2}, {"FromFileRowId", -1}, {"FromFileFullName", 120}, {"FromFilePassportData", 20},
             {"FromFileBirthDate", 10}, {"FromFilePhone", 100}, {"FromFileEMail", 100}, {"ErrorFromFileFullName", 1000},
             {"ErrorFromFileBirthDate", 1000}, {"TouristIsAvoided", -2}});
  // Rows are kept in Id order, so a row from AddEmptyPairRow, which gets the highest number, comes
  // last.
  dsTouristsOrderBookAndFromFile.SetIndexFieldNames("Id");
  FSource = new TDataSource;
  FSource->SetDataSet(&dsTouristsOrderBookAndFromFile);

  auto* L = new QVBoxLayout(ClientArea());
  auto* Note = new QHBoxLayout;
  auto* Icon = new QLabel(ClientArea());
  Icon->setObjectName("iWarning");
  Icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
  lNoteCaption = new QLabel("Важное примечание:", ClientArea());
  lNoteCaption->setObjectName("lNoteCaption");
  QFont Bold = lNoteCaption->font();
  Bold.setBold(true);
  lNoteCaption->setFont(Bold);
  lNote = new QLabel(
      "В заявку будут добавлены туристы у которых проставлены отметки. Если данные из заявки сопоставляются с данными "
      "из файла, то данные из заявки будут заменены данными из файла, у которых проставлены отметки!",
      ClientArea());
  lNote->setObjectName("lNote");
  lNote->setWordWrap(true);
  auto* NoteText = new QVBoxLayout;
  NoteText->addWidget(lNoteCaption);
  NoteText->addWidget(lNote);
  Note->addWidget(Icon, 0, Qt::AlignTop);
  Note->addLayout(NoteText, 1);
  L->addLayout(Note);

  gvTourists = new TgarGridDBBandedTableView(ClientArea());
  gvTourists->setObjectName("gvTourists");
  gvTourists->OptionsData.Inserting = false;
  gvTourists->OptionsData.Deleting = false;
  const int Marks = gvTourists->AddBand("");
  const int Tourist = gvTourists->AddBand("Турист");
  auto Column = [this](const char* Field, const char* Name, const char* Caption, int Band, int Width) {
    TgarGridColumn* C = gvTourists->AddColumn(Field, Name);
    C->Caption = Caption;
    C->Width = Width;
    gvTourists->SetColumnBand(C, Band);
    return C;
  };
  dgvDoLoad = Column("DoLoad", "dgvDoLoad", " ", Marks, 28);
  dgvDoLoad->EditKind = ekCheck;
  TgarGridColumn* Customer = Column("OrderBookIsCustomer", "dgvOrderBookIsCustomer", " ", Marks, 28);
  Customer->Editing = false;
  // The customer's picture, not a check box; its name in the hint.
  Customer->EditKind = ekText;
  Customer->Properties = OrderBookCustomerImageProperties();
  Customer->OnGetDisplayText = [](const TgarGridDBDataController*, int) { return std::string(); };
  Customer->OnGetHint = [](const TgarGridDBDataController* C, int R) {
    return True(GridFieldValue(C, R, "OrderBookIsCustomer")) ? std::string("Покупатель") : std::string();
  };
  dgvOrderBookRowId = Column("OrderBookRowId", "dgvOrderBookRowId", "В заявке", Tourist, 190);
  dgvOrderBookRowId->LookupDataSet = &dsOrderBookTouristsDataLoad;
  dgvOrderBookRowId->LookupKeyFieldNames = "RowId";
  dgvOrderBookRowId->LookupListFieldName = "FullName";
  dgvOrderBookRowId->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
  dgvFromFileRowId = Column("FromFileRowId", "dgvFromFileRowId", "В файле", Tourist, 190);
  dgvFromFileRowId->LookupDataSet = &dsTouristsFromFile;
  dgvFromFileRowId->LookupKeyFieldNames = "RowId";
  dgvFromFileRowId->LookupListFieldName = "FullName";
  dgvFromFileRowId->Alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
  // An empty lookup cell shows no text.
  for (TgarGridColumn* C : {dgvOrderBookRowId, dgvFromFileRowId}) {
    // The shown name comes from the pair row's own copy of it, which WriteHalf exchanges together
    // with the key.
    const std::string Name = C == dgvOrderBookRowId ? "OrderBookFullName" : "FromFileFullName";
    const std::string Key = C->FieldName;
    C->OnGetDisplayText = [Name, Key](const TgarGridDBDataController* Ctl, int R) {
      return VarIsEmptyValue(GridFieldValue(Ctl, R, Key.c_str())) ? std::string() : VarToStr(GridFieldValue(Ctl, R, Name.c_str()));
    };
  }
  // The drop-downs list the tourists by name with their passport and birth date; the book's list
  // leaves out the customer (it keeps its own row), the file's the rows without a name.
  for (TgarGridColumn* C : {dgvOrderBookRowId, dgvFromFileRowId}) {
    C->LookupDataSet->FieldByName("FullName")->SetDisplayLabel("Ф.И.О.");
    C->LookupDropDownFields = {{"PassportData", "Паспортные данные"}, {"BirthDate", "Дата рождения"}};
  }
  // True keeps a tourist in the list. ChangePairing tests the picked row once more by the same
  // rule, so the two filters here and its check have to agree.
  dgvOrderBookRowId->OnLookupFilterRecord = [](const TgarGridColumn*, TDataSet* List) {
    return !True(List->FieldByName(BookField::IsCustomer)->Value());
  };
  dgvFromFileRowId->OnLookupFilterRecord = [](const TgarGridColumn*, TDataSet* List) {
    return !VarToStr(List->FieldByName("FullName")->Value()).empty();
  };
  auto IsCustomer = [](const TgarGridDBDataController* C, int R) { return True(GridFieldValue(C, R, "OrderBookIsCustomer")); };
  auto* Cells = new TTwoLineDelegate(gvTourists);
  Cells->CheckColumn = dgvDoLoad;
  Cells->CanCheck = [this](int R) { return CanLoadRecord(R); };
  gvTourists->setItemDelegate(Cells);
  // The book half's look: the customer's row, an annulled tourist.
  auto BookStyle = [IsCustomer](const TgarGridDBDataController* Ctl, int R) -> const TgarContentStyle* {
    if (IsCustomer(Ctl, R)) return &srForeign();
    return True(GridFieldValue(Ctl, R, "TouristIsAvoided")) ? &srInactive() : nullptr;
  };
  const std::string CustomerHint = "Является покупателем. Невозможно заменить информацией из файла.";
  auto BookHint = [IsCustomer, CustomerHint](const TgarGridDBDataController* Ctl, int R) {
    if (IsCustomer(Ctl, R)) return CustomerHint;
    return True(GridFieldValue(Ctl, R, "TouristIsAvoided")) ? std::string("Все заказы туриста аннулированы") : std::string();
  };
  // The file half's look: the customer's row, a file value in error.
  auto FileStyle = [IsCustomer](const char* Error, const TgarContentStyle* Wrong) {
    return [IsCustomer, Error, Wrong](const TgarGridDBDataController* Ctl, int R) -> const TgarContentStyle* {
      if (IsCustomer(Ctl, R)) return &srForeign();
      return Error && !VarToStr(GridFieldValue(Ctl, R, Error)).empty() ? Wrong : nullptr;
    };
  };
  auto FileHint = [IsCustomer, CustomerHint](const char* Error) {
    return [IsCustomer, CustomerHint, Error](const TgarGridDBDataController* Ctl, int R) {
      if (IsCustomer(Ctl, R)) return CustomerHint;
      const std::string E = Error ? VarToStr(GridFieldValue(Ctl, R, Error)) : std::string();
      return E.empty() ? E : "Загрузка данных из строки невозможна. \n" + E;
    };
  };
  dgvOrderBookRowId->OnGetContentStyle = [BookStyle](const TgarGridDBDataController* Ctl, int R, const TgarGridColumn*) {
    return BookStyle(Ctl, R);
  };
  dgvOrderBookRowId->OnGetHint = BookHint;
  dgvFromFileRowId->OnGetContentStyle = [Style = FileStyle("ErrorFromFileFullName", &srAttentionInfo())](
                                            const TgarGridDBDataController* Ctl, int R, const TgarGridColumn*) { return Style(Ctl, R); };
  dgvFromFileRowId->OnGetHint = FileHint("ErrorFromFileFullName");
  // Each data band holds one two-line cell: the book's value (read only) above the file's, which
  // the cell edits.
  for (const TDataColumn& D : DataColumns) {
    const int Band = gvTourists->AddBand(D.Band);
    std::string Name = "dgv";
    Name += D.Field;
    Name += "FromFile";
    TgarGridColumn* File = Column(D.File, Name.c_str(), "В заявке\nВ файле", Band, D.Width);
    const std::string Book = D.Book, Own = D.File;
    // Gives both values, separated by a line break, to whatever asks for the cell's text; the
    // delegate's paint reads the two fields directly instead.
    File->OnGetDisplayText = [Book, Own](const TgarGridDBDataController* Ctl, int R) {
      std::string Text = VarToStr(GridFieldValue(Ctl, R, Book.c_str()));
      Text += '\n';
      Text += VarToStr(GridFieldValue(Ctl, R, Own.c_str()));
      return Text;
    };
    const bool Birth = std::string(D.Field) == BookField::BirthDate;
    if (Birth) dgvBirthDateFromFile = File;
    const char* Error = Birth ? "ErrorFromFileBirthDate" : nullptr;
    // A message about the file's value goes before the book's hint, so a wrong birth date is
    // explained even on the row of an annulled tourist.
    File->OnGetHint = [BookHint, Hint = FileHint(Error)](const TgarGridDBDataController* Ctl, int R) {
      const std::string H = Hint(Ctl, R);
      return H.empty() ? BookHint(Ctl, R) : H;
    };
    Cells->Lines[File] = {D.Book, D.File, BookStyle, FileStyle(Error, &srWrong())};
  }
  // The customer's row is never edited; a row that cannot be taken shows no check box.
  for (int K = 0; K < gvTourists->DataController()->ColumnCount(); ++K)
    if (TgarGridColumn* C = gvTourists->DataController()->Column(K); C != dgvDoLoad) C->OnCanEditRecord = [IsCustomer](const TgarGridDBDataController* Ctl, int R) { return !IsCustomer(Ctl, R); };
  dgvDoLoad->OnCanEditRecord = [this](const TgarGridDBDataController*, int R) { return CanLoadRecord(R); };
  // Refuses a tick set by hand on a row that cannot be loaded: no file tourist, the customer, or
  // an error in the name or the birth date. The same four conditions stand in UpdateDoLoad and
  // CanLoadRecord and have to change together. Clearing a tick is let through.
  dsTouristsOrderBookAndFromFile.FieldByName("DoLoad")->OnValidate = [this](TField* F) {
    if (FChanging || !True(F->Value())) return;
    TDataSet& D = dsTouristsOrderBookAndFromFile;
    if (VarIsEmptyValue(D.FieldByName("FromFileRowId")->Value()) || True(D.FieldByName("OrderBookIsCustomer")->Value()) ||
        !VarToStr(D.FieldByName("ErrorFromFileFullName")->Value()).empty() ||
        !VarToStr(D.FieldByName("ErrorFromFileBirthDate")->Value()).empty())
      throw Exception("Загрузка данных из строки невозможна.");
  };
  dsTouristsOrderBookAndFromFile.FieldByName("DoLoad")->OnChange = [this](TField*) {
    // Queued because UpdateOKButton posts the pair row, which should not happen inside the field's
    // own change event. Qt drops a waiting call if the dialog is destroyed first.
    if (!FChanging) QMetaObject::invokeMethod(this, [this] { UpdateOKButton(); }, Qt::QueuedConnection);
  };
  dsTouristsOrderBookAndFromFile.FieldByName("OrderBookRowId")->OnChange = [this](TField* F) { PairingPicked(phBook, F); };
  dsTouristsOrderBookAndFromFile.FieldByName("FromFileRowId")->OnChange = [this](TField* F) { PairingPicked(phFile, F); };
  dsTouristsOrderBookAndFromFile.FieldByName("FromFileBirthDate")->OnChange = [this](TField*) {
    if (FChanging) return;
    // The number is taken now, as the cursor may stand on another row when the queued call runs.
    // The new date is checked first and the tick then follows the result: a corrected date ticks
    // the row if nothing else is wrong, a wrong one unticks it.
    const int32_t Id = dsTouristsOrderBookAndFromFile.FieldByName(BookField::Id)->AsInteger();
    QMetaObject::invokeMethod(
        this,
        [this, Id] {
          ValidatePairRow(Id);
          UpdateDoLoad(Id, false);
          UpdateOKButton();
        },
        Qt::QueuedConnection);
  };
  gvTourists->DataController()->SetDataSource(FSource);
  L->addWidget(gvTourists, 1);

  auto* Marking = new QHBoxLayout;
  bSelect = new TpulButton(ClientArea());
  bSelect->setObjectName("bSelect");
  bSelect->setText("Отметить все строки");
  bSelect->setToolTip("Отметить все записи");
  bDeselect = new TpulButton(ClientArea());
  bDeselect->setObjectName("bDeselect");
  bDeselect->setText("Снять все отметки");
  bDeselect->setToolTip("Снять отметку со всех записей");
  for (TpulButton* B : {bSelect, bDeselect}) B->setMinimumWidth(B->fontMetrics().horizontalAdvance(B->text()) + 24);
  Marking->addWidget(bSelect);
  Marking->addWidget(bDeselect);
  Marking->addStretch(1);
  L->addLayout(Marking);
  // The argument means clearing: false ticks what can be loaded, true removes the ticks.
  connect(bSelect, &QPushButton::clicked, this, [this] { MarkAll(false); });
  connect(bDeselect, &QPushButton::clicked, this, [this] { MarkAll(true); });
  bOK->setEnabled(false);
}

// The controller lets go of the source before it is deleted; the grid itself is a child widget and
// is destroyed later, by the base class.
TvkoOrderBookUploadingTouristsDataDialog::~TvkoOrderBookUploadingTouristsDataDialog() {
  gvTourists->DataController()->SetDataSource(nullptr);
  delete FSource;
}

void TvkoOrderBookUploadingTouristsDataDialog::SetCaption(const Variant& DocNumber, const std::string& FileName) {
  setWindowTitle(QString::fromStdString(Format("Загрузка данных туристов. Заявка № %s , файл: %s",
                                               {Variant(VarToStr(DocNumber)),
                                                Variant(QFileInfo(QString::fromStdString(FileName)).fileName().toStdString())})));
}

// Copies the book's tourists and numbers them 1, 2, 3 in the order the source set gives them.
// LoadFileTourists finds them by these numbers, so this has to run before it. The source set
// belongs to the tourist frame, so its current record is put back at the end.
void TvkoOrderBookUploadingTouristsDataDialog::LoadOrderBookTourists(TDataSet& Tourists, TpulLanguageId Language) {
  TDataSet& D = dsOrderBookTouristsDataLoad;
  int32_t Row = 0;
  const TBookmark At = Tourists.GetBookmark();
  Tourists.DisableControls();
  for (Tourists.First(); !Tourists.Eof(); Tourists.Next()) {
    // A field the tourist set does not have reads as Null instead of failing.
    auto Value = [&](const char* Name) {
      TField* F = Tourists.FindField(Name);
      return F ? F->Value() : Variant::Null();
    };
    D.Append();
    D.FieldByName("RowId")->SetValue(Variant(++Row));
    D.FieldByName(BookField::TouristId)->SetValue(Value(BookField::Id));
    D.FieldByName("FullName")->SetValue(Text(WideToUtf8(GetMLText(Value(BookField::FullName_multilanguage), Language))));
    D.FieldByName(BookField::PassportData)->SetValue(Value(BookField::PassportData));
    const Variant Birth = Value(BookField::BirthDate);
    // The date becomes text such as 05.03.1990, whose ten characters fill the field, to stand
    // beside the file's text. An empty date stays Null rather than being formatted as some day.
    D.FieldByName(BookField::BirthDate)->SetValue(VarIsEmptyValue(Birth) ? Variant::Null() : Variant(FormatDateTime("dd.mm.yyyy", Birth.AsDouble())));
    D.FieldByName(BookField::Phone)->SetValue(Value(BookField::Phone));
    D.FieldByName(BookField::EMail)->SetValue(Value(BookField::EMail));
    D.FieldByName(BookField::IsCustomer)->SetValue(Variant(True(Value(BookField::IsCustomer))));
    D.FieldByName("TouristIsAvoided")->SetValue(Variant(True(Value(BookField::IsAvoided))));
    D.Post();
  }
  if (Tourists.BookmarkValid(At)) Tourists.GotoBookmark(At);
  Tourists.EnableControls();
}

// Copies the file's tourists, then pairs them with the book's by position. This is only a first
// proposal, which the user can rearrange through the lookup columns.
void TvkoOrderBookUploadingTouristsDataDialog::LoadFileTourists(const TvkoTouristFile& File) {
  for (const TvkoUploadedTourist& T : File.Rows) {
    TDataSet& D = dsTouristsFromFile;
    D.Append();
    D.FieldByName("RowId")->SetValue(Variant(T.RowId));
    D.FieldByName("FullName")->SetValue(Text(T.FullName));
    D.FieldByName(BookField::PassportData)->SetValue(Text(T.PassportData));
    D.FieldByName(BookField::BirthDate)->SetValue(Text(T.BirthDate));
    D.FieldByName(BookField::Phone)->SetValue(Text(T.Phone));
    D.FieldByName(BookField::EMail)->SetValue(Text(T.EMail));
    D.Post();
  }
  // Without file rows no pairs are built; UploadTouristsData then ends without showing the dialog.
  if (File.Rows.empty()) return;
  TDataSet& Book = dsOrderBookTouristsDataLoad;
  TDataSet& Rows = dsTouristsOrderBookAndFromFile;
  const bool HasCustomer = Book.Locate(BookField::IsCustomer, Variant(true), 0);
  // The customer takes no file tourist, which needs one more row. With the customer as book row 1
  // of 3 and 3 file rows, N = 3 + 1 = 4 and the rows become book 1 alone, book 2 with file 1, book
  // 3 with file 2, and file 3 alone.
  const int32_t N = std::max<int32_t>(dsTouristsFromFile.RecordCount(), Book.RecordCount()) + (HasCustomer ? 1 : 0);
  int32_t J = 1;
  // Without the switch, each key written below would be taken for a pick by the user and start an
  // exchange of halves.
  FChanging = true;
  Rows.DisableControls();
  for (int32_t I = 1; I <= N; ++I) {
    Rows.Append();
    Rows.FieldByName(BookField::Id)->SetValue(Variant(I));
    bool Customer = false;
    if (Book.Locate("RowId", Variant(I), 0)) {
      Customer = True(Book.FieldByName(BookField::IsCustomer)->Value());
      Rows.FieldByName("OrderBookRowId")->SetValue(Variant(I));
      Rows.FieldByName("OrderBookTouristId")->SetValue(Book.FieldByName(BookField::TouristId)->Value());
      for (const char* F : {"FullName", "PassportData", "BirthDate", "Phone", "EMail"})
        Rows.FieldByName(std::string("OrderBook") + F)->SetValue(Book.FieldByName(F)->Value());
      Rows.FieldByName("OrderBookIsCustomer")->SetValue(Variant(Customer));
      Rows.FieldByName("TouristIsAvoided")->SetValue(Book.FieldByName("TouristIsAvoided")->Value());
    }
    // J moves on only when a file tourist is placed, so the one passed over at the customer's row
    // goes to the next row. The file's row numbers have to run from 1 without gaps, as J stays at
    // a number it cannot find.
    if (!Customer && dsTouristsFromFile.Locate("RowId", Variant(J), 0)) {
      Rows.FieldByName("FromFileRowId")->SetValue(Variant(J++));
      for (const char* F : {"FullName", "PassportData", "BirthDate", "Phone", "EMail"})
        Rows.FieldByName(std::string("FromFile") + F)->SetValue(dsTouristsFromFile.FieldByName(F)->Value());
    }
    Rows.Post();
    // The order matters: the row is posted, then checked, then ticked, because UpdateDoLoad reads
    // the error fields ValidatePairRow writes. Rows that can be loaded therefore start ticked.
    ValidatePairRow(I);
    UpdateDoLoad(I, false);
  }
  FChanging = false;
  Rows.First();
  Rows.EnableControls();
}

// Pending edits are posted before the cursor moves. False means the row no longer exists, which a
// queued call can meet after ChangePairing has deleted it.
bool TvkoOrderBookUploadingTouristsDataDialog::LocatePair(int32_t Id) {
  PostPairs();
  return dsTouristsOrderBookAndFromFile.Locate(BookField::Id, Variant(Id), 0);
}

void TvkoOrderBookUploadingTouristsDataDialog::PostPairs() {
  TDataSet& D = dsTouristsOrderBookAndFromFile;
  // Posting only in these two states lets the other methods call this at any moment, with or
  // without an open edit.
  if (D.State() == dsEdit || D.State() == dsInsert) D.Post();
}

// Rewrites both error fields of one pair row from its present file values, so a corrected value
// also removes its message. UpdateDoLoad has to follow, as the tick is not adjusted here.
void TvkoOrderBookUploadingTouristsDataDialog::ValidatePairRow(int32_t Id) {
  if (!LocatePair(Id)) return;
  TDataSet& D = dsTouristsOrderBookAndFromFile;
  // The former value is put back rather than false, since LoadFileTourists and ChangePairing call
  // this with the switch already on and go on writing afterwards.
  const bool Was = FChanging;
  FChanging = true;
  D.Edit();
  const std::string Birth = VarToStr(D.FieldByName("FromFileBirthDate")->Value());
  D.FieldByName("ErrorFromFileBirthDate")->SetValue(Text(TouristBirthDateError(Birth, UTCTimeToLocalTime(NowUTC()))));
  // A missing name counts only where the row has a file tourist; a row with just a book tourist is
  // not reported.
  const bool NoName = !VarIsEmptyValue(D.FieldByName("FromFileRowId")->Value()) &&
                      VarToStr(D.FieldByName("FromFileFullName")->Value()).empty();
  D.FieldByName("ErrorFromFileFullName")->SetValue(NoName ? Variant(std::string(" Не заполнено поле ФИО.")) : Variant::Null());
  D.Post();
  FChanging = Was;
}

// Clear takes the tick off in any case. Otherwise the tick is set exactly when the row can be
// loaded, so calling this with false also unticks a row that has gone bad.
void TvkoOrderBookUploadingTouristsDataDialog::UpdateDoLoad(int32_t Id, bool Clear) {
  if (!LocatePair(Id)) return;
  TDataSet& D = dsTouristsOrderBookAndFromFile;
  const bool Was = FChanging;
  FChanging = true;
  D.Edit();
  const bool Good = !VarIsEmptyValue(D.FieldByName("FromFileRowId")->Value()) &&
                    !True(D.FieldByName("OrderBookIsCustomer")->Value()) &&
                    VarToStr(D.FieldByName("ErrorFromFileFullName")->Value()).empty() &&
                    VarToStr(D.FieldByName("ErrorFromFileBirthDate")->Value()).empty();
  D.FieldByName("DoLoad")->SetValue(Variant(!Clear && Good));
  D.Post();
  FChanging = Was;
}

// Reads through the grid by record index and leaves the data set's cursor alone, because painting
// asks about rows other than the current one.
bool TvkoOrderBookUploadingTouristsDataDialog::CanLoadRecord(int RecordIndex) const {
  const TgarGridDBDataController* Ctl = gvTourists->DataController();
  return !VarIsEmptyValue(GridFieldValue(Ctl, RecordIndex, "FromFileRowId")) &&
         !True(GridFieldValue(Ctl, RecordIndex, "OrderBookIsCustomer")) &&
         VarToStr(GridFieldValue(Ctl, RecordIndex, "ErrorFromFileFullName")).empty() &&
         VarToStr(GridFieldValue(Ctl, RecordIndex, "ErrorFromFileBirthDate")).empty();
}

// OK is available while at least one row is ticked. The open row is posted first, so that a tick
// just set by the user is counted.
void TvkoOrderBookUploadingTouristsDataDialog::UpdateOKButton() {
  PostPairs();
  bOK->setEnabled(dsTouristsOrderBookAndFromFile.RecordExists("DoLoad", Variant(true), 0));
}

void TvkoOrderBookUploadingTouristsDataDialog::MarkAll(bool Clear) {
  TDataSet& D = dsTouristsOrderBookAndFromFile;
  PostPairs();
  const TBookmark At = D.GetBookmark();
  D.DisableControls();
  // The numbers are collected beforehand because UpdateDoLoad moves the cursor and edits records.
  // It also keeps the handlers silent, so the button is refreshed once, after the walk.
  for (int32_t Id : PairIds(false)) UpdateDoLoad(Id, Clear);
  if (D.BookmarkValid(At)) D.GotoBookmark(At);
  D.EnableControls();
  UpdateOKButton();
}

// Returns row numbers rather than positions, so callers can move, edit and delete while they go
// through the result. Controls are enabled again only after the cursor is back.
std::vector<int32_t> TvkoOrderBookUploadingTouristsDataDialog::PairIds(bool MarkedOnly) {
  TDataSet& D = dsTouristsOrderBookAndFromFile;
  PostPairs();
  std::vector<int32_t> Ids;
  // The grid follows the cursor: it is told nothing while the rows are walked.
  D.DisableControls();
  const TBookmark At = D.GetBookmark();
  for (D.First(); !D.Eof(); D.Next())
    if (!MarkedOnly || True(D.FieldByName("DoLoad")->Value())) Ids.push_back(D.FieldByName(BookField::Id)->AsInteger());
  if (D.BookmarkValid(At)) D.GotoBookmark(At);
  D.EnableControls();
  return Ids;
}

// An empty result means the row was not found. Otherwise the cursor is left on the row, and
// ChangePairing relies on that when it reads the customer flag and the key right afterwards.
TvkoOrderBookUploadingTouristsDataDialog::TSnapshot TvkoOrderBookUploadingTouristsDataDialog::PairSnapshot(int32_t Id) {
  TSnapshot S;
  if (!LocatePair(Id)) return S;
  for (const char* F : BookHalf) S.push_back(dsTouristsOrderBookAndFromFile.FieldByName(F)->Value());
  for (const char* F : FileHalf) S.push_back(dsTouristsOrderBookAndFromFile.FieldByName(F)->Value());
  return S;
}

// Writes into the current record, which the caller has to have in edit and has to post. The other
// half is not touched. An empty snapshot blanks the half.
void TvkoOrderBookUploadingTouristsDataDialog::WriteHalf(THalf Half, const TSnapshot& From) {
  TDataSet& D = dsTouristsOrderBookAndFromFile;
  const size_t First = Half == phBook ? 0 : std::size(BookHalf);
  const size_t Count = Half == phBook ? std::size(BookHalf) : std::size(FileHalf);
  for (size_t I = 0; I < Count; ++I)
    D.FieldByName(Half == phBook ? BookHalf[I] : FileHalf[I])->SetValue(From.empty() ? Variant::Null() : From[First + I]);
}

int32_t TvkoOrderBookUploadingTouristsDataDialog::AddEmptyPairRow() {
  TDataSet& D = dsTouristsOrderBookAndFromFile;
  const std::vector<int32_t> Ids = PairIds(false);
  // The highest number counts, not the number of rows, because ChangePairing deletes rows and
  // leaves gaps: 1, 2 and 5 give 6, and an empty set gives 1.
  const int32_t Last = Ids.empty() ? 0 : *std::max_element(Ids.begin(), Ids.end());
  D.Append();
  D.FieldByName(BookField::Id)->SetValue(Variant(Last + 1));
  D.Post();
  return Last + 1;
}

// A pick exchanges halves between two rows, so no tourist is lost or doubled. With row 2 holding
// book 2 and file 1, and row 3 holding book 3 and file 2, picking file 2 in row 2 leaves book 2
// with file 2 and book 3 with file 1. Clearing a cell moves its half to a new row of its own.
void TvkoOrderBookUploadingTouristsDataDialog::ChangePairing(THalf Half, int32_t Id, const Variant& Picked) {
  TDataSet& D = dsTouristsOrderBookAndFromFile;
  const char* Key = Half == phBook ? "OrderBookRowId" : "FromFileRowId";
  const TSnapshot Current = PairSnapshot(Id);
  if (Current.empty() || True(D.FieldByName("OrderBookIsCustomer")->Value())) return;
  // An unchanged key ends the work here. That is why PairingPicked puts the former key back first:
  // with the new key still in the row, the exchange would never start.
  if (VarSameValues(D.FieldByName(Key)->Value(), Picked)) return;
  // The book's customer is not offered, nor a file row without a name.
  if (!VarIsEmptyValue(Picked)) {
    TDataSet& Source = Half == phBook ? static_cast<TDataSet&>(dsOrderBookTouristsDataLoad) : dsTouristsFromFile;
    if (!Source.Locate("RowId", Picked, 0)) return;
    if (Half == phBook ? True(Source.FieldByName(BookField::IsCustomer)->Value()) : VarIsEmptyValue(Source.FieldByName("FullName")->Value()))
      return;
  }
  FChanging = true;
  // The grid takes no input while the two rows are half exchanged; it is enabled again on the
  // failing path too.
  gvTourists->setEnabled(false);
  try {
    int32_t Target = 0;
    if (VarIsEmptyValue(Picked)) {
      Target = AddEmptyPairRow();
    } else {
      Variant Found;
      // Looks for the other row that holds the picked tourist; the second condition keeps the row
      // being changed out of the search.
      if (!dsTouristsOrderBookAndFromFile.LookupExpression(std::string(Key) + " = ? and Id<>?", {Picked, Variant(Id)}, BookField::Id, 0,
                                                           Found))
        throw Exception("Строка не найдена");
      Target = VarToIntOrZero(Found);
    }
    // Both snapshots exist before the first write, so the second row gets the first one's former
    // half and not the value just written.
    const TSnapshot Other = PairSnapshot(Target);
    for (const auto& [Row, Half0] : {std::pair{Id, &Other}, std::pair{Target, &Current}}) {
      LocatePair(Row);
      D.Edit();
      WriteHalf(Half, *Half0);
      D.Post();
    }
    for (int32_t Row : {Id, Target}) {
      ValidatePairRow(Row);
      // A row left with neither tourist is deleted. Clearing the book tourist of a row without a
      // file tourist, for instance, moves him to a new row and removes the old one.
      if (LocatePair(Row) && VarIsEmptyValue(D.FieldByName("OrderBookRowId")->Value()) &&
          VarIsEmptyValue(D.FieldByName("FromFileRowId")->Value())) {
        D.Delete();
        continue;
      }
      // Both rows lose their tick, so the user has to confirm a new pairing by hand before it is
      // loaded.
      UpdateDoLoad(Row, true);
    }
  } catch (...) {
    FChanging = false;
    gvTourists->setEnabled(true);
    throw;
  }
  FChanging = false;
  gvTourists->setEnabled(true);
  // The result is ignored, as this row may have been deleted above.
  LocatePair(Id);
  UpdateOKButton();
}

void TvkoOrderBookUploadingTouristsDataDialog::PairingPicked(THalf Half, TField* Sender) {
  if (FChanging) return;
  // The picked and the former key and the row number are captured while the change is still open;
  // the queued call can no longer read them from the field.
  const Variant Picked = Sender->Value();
  const Variant Former = Sender->OldValue();
  const int32_t Id = dsTouristsOrderBookAndFromFile.FieldByName(BookField::Id)->AsInteger();
  // After the grid has written the pick: the row takes its own half back, then exchanges it.
  QMetaObject::invokeMethod(
      this,
      [this, Half, Picked, Former, Id] {
        if (!LocatePair(Id)) return;
        FChanging = true;
        dsTouristsOrderBookAndFromFile.Edit();
        dsTouristsOrderBookAndFromFile.FieldByName(Half == phBook ? BookHalf[0] : FileHalf[0])->SetValue(Former);
        dsTouristsOrderBookAndFromFile.Post();
        FChanging = false;
        try {
          ChangePairing(Half, Id, Picked);
        } catch (const Exception& E) {
          ShowError(E.what());
        }
      },
      Qt::QueuedConnection);
}

// Compares the ticked rows' data columns with the file copy, which keeps the values as loaded, and
// stops at the first difference. Edits in rows that are not ticked do not count.
bool TvkoOrderBookUploadingTouristsDataDialog::FileDataChanged() {
  TDataSet& D = dsTouristsOrderBookAndFromFile;
  for (int32_t Id : PairIds(true)) {
    if (!LocatePair(Id) || !dsTouristsFromFile.Locate("RowId", D.FieldByName("FromFileRowId")->Value(), 0)) continue;
    for (const TDataColumn& C : DataColumns)
      if (!VarSameValues(D.FieldByName(C.File)->Value(), dsTouristsFromFile.FieldByName(C.Field)->Value())) return true;
  }
  return false;
}

// Writes each ticked row into the tourist frame as one edit or one new tourist. The birth date is
// parsed again from its text and becomes Null when it cannot be read.
void TvkoOrderBookUploadingTouristsDataDialog::ApplyTouristsToOrderBook(TpulCustomDataFrame& TouristFrame,
                                                                       const Variant& BookId, TpulLanguageId Language) {
  TDataSet& D = dsTouristsOrderBookAndFromFile;
  TDataSet* T = TouristFrame.GetDataSet();
  // The ticked numbers are collected first, as the loop moves the pair rows' cursor.
  const std::vector<int32_t> Marked = PairIds(true);
  T->DisableControls();
  try {
    for (int32_t Id : Marked) {
      LocatePair(Id);
      auto Value = [&](const char* Name) { return D.FieldByName(Name)->Value(); };
      const Variant TouristId = Value("OrderBookTouristId");
      // A pair with a book tourist changes him. A pair with only a file tourist has no key and
      // adds a new one, which must be given the book's key; the same happens if the key is not
      // found any more.
      if (!VarIsEmptyValue(TouristId) && T->Locate(BookField::Id, TouristId, 0)) {
        if (!TouristFrame.Edit()) throw Exception("Не удалось изменить туриста");
      } else {
        if (!TouristFrame.New()) throw Exception("Не удалось добавить туриста");
        T->FieldByName(BookField::OrderBookId)->SetValue(BookId);
      }
      // The name in the data language only: the book's other languages of it are dropped.
      Variant Name;
      SetMLText(Name, Language, Utf8ToWide(VarToStr(Value("FromFileFullName"))));
      T->FieldByName(BookField::FullName_multilanguage)->SetValue(Name);
      TDateTime Birth;
      T->FieldByName(BookField::BirthDate)->SetValue(TouristBirthDate(VarToStr(Value("FromFileBirthDate")), Birth) ? Variant(Birth)
                                                                                                         : Variant::Null());
      // An empty value is written as well: a file row without a phone blanks the phone the tourist
      // had in the book.
      for (const auto& [Into, From] : {std::pair{"PassportData", "FromFilePassportData"}, std::pair{"Phone", "FromFilePhone"},
                                       std::pair{"EMail", "FromFileEMail"}})
        if (TField* F = T->FindField(Into)) F->SetValue(Value(From));
      if (TField* F = T->FindField(BookField::ProfileData)) F->SetValue(Variant::Null());
      if (TField* F = T->FindField("IsNew")) F->SetValue(Variant(true));
      // Each tourist is applied before the next one is begun, so the frame never carries an open
      // edit to another record.
      if (!TouristFrame.Apply()) throw Exception("Не удалось сохранить туриста");
    }
  } catch (...) {
    T->EnableControls();
    throw;
  }
  T->EnableControls();
}

// Returns true only after OK and a completed transfer; cancelling or a file without rows gives
// false. The same language serves for reading the book's names and for writing the file's. The
// dialog is freed on each way out, including a failure.
bool UploadTouristsData(TpulCustomDataFrame& BookFrame, TpulCustomDataFrame& TouristFrame, const std::string& FileName) {
  TDataSet* Book = BookFrame.GetDataSet();
  TgarLanguageManager* Languages = GetLanguageManager();
  const TpulLanguageId Language = Languages ? Languages->GetLanguage() : DefaultLanguageId();
  auto* D = TpulForm::Create<TvkoOrderBookUploadingTouristsDataDialog>();
  try {
    D->SetCaption(Book->FieldByName(BookField::DocNumber)->Value(), FileName);
    D->LoadOrderBookTourists(*TouristFrame.GetDataSet(), Language);
    TvkoTouristFile File;
    QFile In(QString::fromStdString(FileName));
    // A file that does not exist leaves File without rows and ends with the same message as an
    // empty one.
    if (In.exists()) {
      if (!In.open(QIODevice::ReadOnly)) throw Exception("Не удалось открыть файл " + FileName);
      // The size is tested before anything is read into memory; a file of exactly 4194304 bytes
      // still passes.
      if (In.size() > 4 * 1024 * 1024) throw Exception("Файл данных туристов слишком велик");
      const QByteArray Bytes = In.readAll();
      File = ReadTouristFile(std::string_view(Bytes.constData(), size_t(Bytes.size())));
    }
    D->LoadFileTourists(File);
    if (!File.Warning().empty()) ShowWarning(File.Warning());
    if (File.Rows.empty()) {
      ShowWarning("В файле не содержится данных.");
      D->Free();
      return false;
    }
    // The first ticks were set with the handlers silenced, so the button has to be brought up to
    // date here.
    D->UpdateOKButton();
    bool Done = false;
    if (D->ShowModal() == mrOk) {
      // This is a notice only: the edited values are applied all the same, and the source file is
      // not written.
      if (D->FileDataChanged())
        ShowWarning("Внесены изменения в данные туристов из файла. Данные в исходном csv. файле не изменились");
      D->ApplyTouristsToOrderBook(TouristFrame, Book->FieldByName(BookField::Id)->Value(), Language);
      Done = true;
    }
    D->Free();
    return Done;
  } catch (...) {
    D->Free();
    throw;
  }
}
