// The repository's image combos beyond the plain enumerations: pictures without texts, hints by
// value, a list without its empty item, icon editors that never open, the editor that shows
// nothing and the colour list; and a grid of them.
#include <QApplication>
#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QListWidget>
#include <QPixmap>

#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "clientdata/pulDBClient.h"
#include "controls/grid/garDropDownEdit.h"
#include "controls/grid/garExtCtrls.h"
#include "controls/grid/garGridDBDataController.h"
#include "controls/grid/garGridDBTableView.h"
#include "controls/pulFormRender.h"
#include "controls/pulForms.h"
#include "controls/pulImageList.h"
#include "runtime/pulVariants.h"
#include "tourism/cards/vkcCommonImages.h"
#include "tourism/ui/tests/RowsGrid.h"
#include "tourism/ui/tests/TourismUIFixture.h"
#include "tourism/ui/vkcImageCombos.h"
#include "tourism/ui/vkcLookupHints.h"
#include "tourism/ui/vkcLookupItems.h"
#include "tourism/ui/vkcReferenceViews.h"

namespace {

// Hands out the item's own properties object rather than a copy, so callers must not delete it.
// Nothing checks for a missing item, so the name has to be one the session's repository knows.
TgarEditProperties* PropertiesOf(const char* Item) { return VkcRepository().Item(Item)->Properties(); }

// An editor of the item, as a grid makes its in-place editor.
std::unique_ptr<TgarCustomEdit> EditorOf(const char* Item) {
  // Without a parent widget the editor belongs to the smart pointer alone; given one, Qt would
  // delete it a second time along with the parent.
  return std::unique_ptr<TgarCustomEdit>(PropertiesOf(Item)->CreateEditor(nullptr));
}

// Reads the items the editor shows, not the full list in its properties. The caller opens the
// drop-down first and compares the texts before closing it.
std::vector<std::string> ListTexts(TgarImageComboBox& E) {
  std::vector<std::string> Texts;
  for (const TgarImageComboBoxItem& I : E.ShownItems()) Texts.push_back(I.Description);
  return Texts;
}

}  // namespace

TEST_F(TTourismUI, TheEnumerationsShowTheirTextsOrPicturesAloneAndHintTheirValues) {
  TvkcReferenceViewsModule Module;
  // A null Hint means the item has no hint function at all, while "" means it has one that answers
  // nothing for this value. Picture -1 covers two situations: no entry matches the value (status
  // 9), or the matching entry has a text but no picture (status 4, "Приостановлен").
  const struct {
    const char* Item;
    Variant Value;
    const char* Text;
    const char* Hint;
    int Picture;
  } Cases[] = {
      {"erContractChangesImageComboBox", Variant(3), "", nullptr, 44},
      {"erContractChangesImageComboBox", Variant(7), "", nullptr, 33},
      {"erFirstLastService", Variant(3), "Первая/последняя", "Первая/последняя", 49},
      {"erFirstLastService", Variant::Null(), "", "", -1},
      {"erFirstLastDayService", Variant(1), "Кроме первого и последнего дня",
       "Услуга не оказывается ни в первый ни в последний день", 49},
      {"erFirstLastDayService", Variant(0), "И в первый и в последний день", "Услуга оказывается в первый и в последний день", -1},
      {"erContractInWorkImageComboBox", Variant(2), "", "Договор в работе", 24},
      {"erQoutaInWorkImageComboBox", Variant(false), "", "Квота в работе", 24},
      {"erQoutaInWorkImageComboBox", Variant::Null(), "", "", -1},
      {"erPaymentTransferImageComboBox", Variant(true), "", "Связанный платёж", 67},
      {"erPaymentTransferImageComboBox", Variant::Null(), "", "", -1},
      {"erTouristAgeMethodImageComboBox", Variant(2), "До конца поездки",
       "Количество полных лет, исполнившихся туристу до окончания поездки", -1},
      {"erTouristAgeMethodImageComboBox", Variant(5), "", "", -1},
      {"erBaseDocumentStatusImageComboBox", Variant(5), "Оплачено", "Оплачено", 25},
      {"erRegisterStatusImageComboBox", Variant(4), "Приостановлен", "Приостановлен", -1},
      {"erRegisterStatusImageComboBox", Variant(9), "", "", -1},
      {"erTranspServiceKindImageComboBox", Variant(2), "Таксы (TAXES)", nullptr, -1},
      {"erTransactionSchemeImageCombobox", Variant("2"), "Не проводная", nullptr, 39},
      {"erSupplierTransactionScheme", Variant(1), "Проводная", nullptr, -1},
      {"erBaseDocExtType", Variant(3), "Скидка турагентству", nullptr, -1},
      {"erPaymentsControlScheme", Variant(2), "Физическое лицо", nullptr, -1},
      {"erEVoucherActionImageComboBox", Variant(2), "Обрабатывается в ГИС ЭП", nullptr, -1},
      {"erSupplierPaymentSchemeViewImageComboBox", Variant::Null(), "(Любая)", nullptr, -1},
  };
  for (const auto& C : Cases) {
    // Several items occur more than once in the table, so a failure is labelled with both the item
    // and the value.
    SCOPED_TRACE(std::string(C.Item) + " " + VarToStr(C.Value));
    // Properties of another class give null here, and the assertion then ends the whole test,
    // leaving the later rows unchecked.
    auto* P = dynamic_cast<TgarImageComboBoxProperties*>(PropertiesOf(C.Item));
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->GetDisplayText(C.Value), C.Text);
    const TvkcVerboseHint Hint = LookupItemVerboseHint(C.Item);
    EXPECT_EQ(bool(Hint), C.Hint != nullptr);
    // The expectation above reports a mismatch but lets the test run on. Both sides are therefore
    // tested again, since an empty function must not be called and a null text must not be
    // compared.
    if (Hint && C.Hint) {
      EXPECT_EQ(Hint(C.Value, ""), C.Hint);
    }
    // A value that no entry holds gives a negative index. It has to be caught before the cast to
    // size_t, which would turn it into a huge subscript. For example, Null in erFirstLastService
    // ends as picture -1.
    const int Index = P->IndexOf(C.Value);
    const int Picture = Index < 0 ? -1 : P->Items()[size_t(Index)].ImageIndex;
    EXPECT_EQ(Picture, C.Picture);
    // A picture number means something only within its image list, so rows with a picture must
    // also use the shared 16x16 list itself, compared by pointer.
    if (C.Picture >= 0) {
      EXPECT_EQ(P->Images(), VkcCommonImages().ilImages16x16);
    }
  }
  // Read-only marks, a value posted at once, a centred picture.
  EXPECT_TRUE(PropertiesOf("erContractInWorkImageComboBox")->ReadOnly());
  EXPECT_TRUE(PropertiesOf("erQoutaInWorkImageComboBox")->ReadOnly());
  EXPECT_TRUE(PropertiesOf("erTranspServiceKindImageComboBox")->ImmediatePost());
  // The mask keeps the horizontal part of the flags, so a vertical alignment set beside it does
  // not matter.
  EXPECT_EQ(PropertiesOf("erContractChangesImageComboBox")->Alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

TEST_F(TTourismUI, TheClientPaymentSchemeListLeavesOutTheContractsOwnChoice) {
  TvkcReferenceViewsModule Module;
  // Both items have a text for the empty value, but only the second offers it as a choice. "(По
  // договору)" is missing from the first row's list, while "(Любая)" leads the second's.
  const struct {
    const char* Item;
    const char* EmptyText;
    std::vector<std::string> Listed;
  } Cases[] = {
      {"erClientPaymentSchemeImageComboBox", "(По договору)", {"Оплата туроператору", "Оплата на месте"}},
      {"erClientPaymentSchemeViewImageComboBox", "(Любая)", {"(Любая)", "Оплата туроператору", "Оплата на месте"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Item);
    auto Editor = EditorOf(C.Item);
    auto* E = dynamic_cast<TgarImageComboBox*>(Editor.get());
    ASSERT_NE(E, nullptr);
    // The editor has no parent form, so it is given a size and shown by itself before its list is
    // opened.
    E->resize(220, 24);
    E->show();
    E->DropDown();
    ASSERT_TRUE(E->DroppedDown());
    // The comparison covers the order of the entries as well as their texts.
    EXPECT_EQ(ListTexts(*E), C.Listed);
    E->CloseUp(false);
    // The empty value still reads as the contract's choice.
    EXPECT_EQ(E->GetProperties()->GetDisplayText(Variant::Null()), C.EmptyText);
  }
}

TEST_F(TTourismUI, TheIconEditorsNeverOpenAndTheInvisibleEditorShowsNothing) {
  TvkcReferenceViewsModule Module;
  // The values must be ones the items really list, because the picture is looked up further down
  // without a guard for a negative index.
  const struct {
    const char* Item;
    Variant Value;
    int Picture;
    bool Ellipsis;
  } Icons[] = {{"erTimeTableLookup", Variant(true), 4, true},
               {"erOLEDocumentIcon", Variant(true), 9, true},
               {"erDividedVisitIcon", Variant(false), 10, false}};
  for (const auto& C : Icons) {
    SCOPED_TRACE(C.Item);
    auto Editor = EditorOf(C.Item);
    auto* E = dynamic_cast<TgarImageComboBox*>(Editor.get());
    ASSERT_NE(E, nullptr);
    EXPECT_FALSE(E->DropDownProperties()->ImmediateDropDown());
    // An assertion rather than an expectation, because the next line reads the first button.
    ASSERT_FALSE(E->Properties()->Buttons().empty());
    // Comparing two booleans tests both directions: the first two items must start with an
    // ellipsis, and erDividedVisitIcon must start with a button of some other kind.
    EXPECT_EQ(E->Properties()->Buttons()[0].Kind == bkEllipsis, C.Ellipsis);
    E->SetEditValueAsTyped(C.Value, false);
    EXPECT_EQ(E->GetProperties()->GetDisplayText(C.Value), "");
    EXPECT_EQ(E->GetProperties()->Items()[size_t(E->GetProperties()->IndexOf(C.Value))].ImageIndex, C.Picture);
    // The editor is shown before it is asked to open, so a list that stays shut cannot be put down
    // to a hidden editor.
    E->show();
    E->DropDown();
    EXPECT_FALSE(E->DroppedDown());
  }
  TgarEditProperties* Invisible = PropertiesOf("erInVisible");
  EXPECT_TRUE(Invisible->Buttons().empty());
  EXPECT_EQ(Invisible->GetDisplayText(Variant(true)), "");
  // The packets' editor opens no list; its ellipsis is the view's.
  TgarEditProperties* Packets = PropertiesOf("erMultiPacketLookupEditNew");
  // The count includes the hidden button: the first of the two is invisible and the second is the
  // ellipsis. Both are indexed below, so a different count has to stop the test.
  ASSERT_EQ(Packets->Buttons().size(), 2u);
  EXPECT_FALSE(Packets->Buttons()[0].Visible);
  EXPECT_EQ(Packets->Buttons()[1].Kind, bkEllipsis);
  EXPECT_EQ(Packets->GetDisplayText(Variant::Null()), "");
}

TEST_F(TTourismUI, TheColourListHoldsItsTwentyColoursInOrder) {
  TvkcReferenceViewsModule Module;
  auto* P = dynamic_cast<TgarColorComboBoxProperties*>(PropertiesOf("erColorComboBox"));
  ASSERT_NE(P, nullptr);
  // The position in this table is the position in the list. "Аква" (index 14) and "Бирюзовый"
  // (index 17) share the colour 0, 255, 255 on purpose; the check at the end depends on that pair
  // and on their order.
  const std::vector<std::pair<const char*, QColor>> Expected = {
      {"Черный", QColor(0, 0, 0)},          {"Темно-бордовый", QColor(128, 0, 0)}, {"Зеленый", QColor(0, 128, 0)},
      {"Оливковый", QColor(128, 128, 0)},   {"Темно-синий", QColor(0, 0, 128)},    {"Фиолетовый", QColor(128, 0, 128)},
      {"Чирок", QColor(0, 128, 128)},       {"Серый", QColor(128, 128, 128)},      {"Серебряный", QColor(192, 192, 192)},
      {"Красный", QColor(255, 0, 0)},       {"Известь", QColor(0, 255, 0)},        {"Желтый", QColor(255, 255, 0)},
      {"Синий", QColor(0, 0, 255)},         {"Фуксия", QColor(255, 0, 255)},       {"Аква", QColor(0, 255, 255)},
      {"Белый", QColor(255, 255, 255)},     {"Оранжевый", QColor(255, 128, 0)},    {"Бирюзовый", QColor(0, 255, 255)},
      {"Коричневый", QColor(153, 102, 51)}, {"Лиловый", QColor(128, 0, 255)}};
  // Equal sizes are required first because the loop uses one index for both lists.
  ASSERT_EQ(P->Items().size(), Expected.size());
  for (size_t I = 0; I < Expected.size(); ++I) {
    EXPECT_EQ(P->Items()[I].Description, Expected[I].first) << I;
    // An entry keeps its colour as a stored value, so it is converted to a QColor for the
    // comparison. The last check goes the other way, from QColor to value.
    EXPECT_EQ(QColorOfValue(P->Items()[I].Color), Expected[I].second) << I;
  }
  // Two names of one colour: the value reads as the first.
  EXPECT_EQ(P->GetDisplayText(Variant(ColorValueOf(QColor(0, 255, 255)))), "Аква");
}

TEST_F(TTourismUI, AGridOfTheEnumerationsDrawsPicturesAloneWhereTheyHaveNoText) {
  TvkcReferenceViewsModule Module;
  // The checks below lean on these rows. The second has change 6 (picture 33), status 7
  // ("Отклонен") and no scheme, and the first has a true Linked flag for the hint.
  TRowsGrid G({{"Change", ftInteger}, {"FirstLast", ftInteger}, {"Linked", ftBoolean}, {"Status", ftInteger}, {"Scheme", ftInteger}},
              {{1, 1, true, 2, 1}, {6, 3, false, 7, Variant::Null()}, {9, 2, true, 4, 2}});
  const struct {
    const char* Field;
    const char* Item;
    const char* Caption;
    int Width;
  } Columns[] = {{"Change", "erContractChangesImageComboBox", "Изменение", 90},
                 {"FirstLast", "erFirstLastService", "Услуга", 150},
                 {"Linked", "erPaymentTransferImageComboBox", "Связь", 60},
                 {"Status", "erRegisterStatusImageComboBox", "Статус", 140},
                 {"Scheme", "erClientPaymentSchemeImageComboBox", "Оплата", 170}};
  // The hint is attached to the column separately from the properties. Without this call the
  // tooltip check on the Linked column would have no hint function of the item behind it.
  for (const auto& C : Columns) SetColumnVerboseHint(G.AddColumn(C.Field, C.Caption, C.Width, PropertiesOf(C.Item)), C.Item);
  G.Show(640, 130);
  TgarGridDBDataController* Ctl = G.Controller();
  // Arguments are row, then column, both from zero, and the columns follow the order of the table
  // above: Linked is 2, Status 3, Scheme 4. Reordering that table means changing these numbers.
  const QModelIndex Change = Ctl->index(1, 0), Linked = Ctl->index(0, 2), Status = Ctl->index(1, 3), Scheme = Ctl->index(1, 4);
  EXPECT_EQ(Ctl->data(Change, Qt::DisplayRole).toString().toStdString(), "");
  EXPECT_EQ(Ctl->data(Change, Qt::DecorationRole).value<QPixmap>().toImage(),
            VkcCommonImages().ilImages16x16->GetPixmap(33).toImage());
  EXPECT_EQ(Ctl->data(Linked, Qt::ToolTipRole).toString().toStdString(), "Связанный платёж");
  // A flag shown through an image combo is its picture, not a box; names align as their editor.
  EXPECT_FALSE(Ctl->data(Linked, Qt::CheckStateRole).isValid());
  EXPECT_EQ(Ctl->data(Linked, Qt::DisplayRole).toString().toStdString(), "");
  EXPECT_EQ(Ctl->data(Status, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignLeft));
  EXPECT_EQ(Ctl->data(Status, Qt::DisplayRole).toString().toStdString(), "Отклонен");
  EXPECT_EQ(Ctl->data(Scheme, Qt::DisplayRole).toString().toStdString(), "(По договору)");
  EXPECT_FALSE(RenderWidgetToPng(&G.Form, "TourismImageComboColumns").empty());
}

namespace {

// The picture an editor shows beside its text (null when none) and whether it stands right of the
// middle of the text box.
struct TShownPicture {
  QImage Picture;
  // Has a meaning only when there is a picture; otherwise it stays false.
  bool Right = false;
};
// Looks for the action named "ValuePicture" directly under the inner line edit and treats a hidden
// one as no picture. The side comes from real widget geometry, so the form must have been shown
// and its events processed beforehand.
TShownPicture ShownPicture(TgarCustomTextEdit* E) {
  TShownPicture Shown;
  QLineEdit* Edit = E->InnerEdit();
  auto* A = Edit->findChild<QAction*>(QStringLiteral("ValuePicture"), Qt::FindDirectChildrenOnly);
  if (!A || !A->isVisible()) return Shown;
  Shown.Picture = A->icon().pixmap(QSize(16, 16)).toImage();
  // The action is associated with the line edit as well as with the small button Qt places inside
  // it. The parent check picks the button, whose centre is then compared with the middle of the
  // line edit.
  for (QObject* O : A->associatedObjects())
    if (auto* W = qobject_cast<QWidget*>(O); W && W->parentWidget() == Edit)
      Shown.Right = W->geometry().center().x() > Edit->width() / 2;
  return Shown;
}

// The columns of a painted cell that differ from its background (first and last; -1 when none).
std::pair<int, int> PaintedColumns(TgarGridDBTableView* View, const QModelIndex& Index) {
  QStyleOptionViewItem Option;
  Option.initFrom(View->viewport());
  // The image is just as large as the cell, so the cell's rectangle is moved to the origin; at its
  // place in the view most cells would be painted outside the image.
  Option.rect = QRect(QPoint(0, 0), View->visualRect(Index).size());
  // A focus frame would differ from the background along the edges and be counted as content.
  Option.state &= ~QStyle::State_HasFocus;
  Option.decorationSize = QSize(16, 16);
  Option.decorationAlignment = Qt::AlignCenter;
  QImage Image(Option.rect.size(), QImage::Format_ARGB32);
  Image.fill(Qt::white);
  {
    // The painter lives in its own block so that it has finished with the image before the pixels
    // are read.
    QPainter P(&Image);
    View->itemDelegate()->paint(&P, Option, Index);
  }
  // The bottom left pixel stands for the whole background, so the cell must be evenly filled and
  // have nothing drawn in that corner.
  const QRgb Background = Image.pixel(0, Image.height() - 1);
  int First = -1, Last = -1;
  for (int X = 0; X < Image.width(); ++X)
    for (int Y = 0; Y < Image.height(); ++Y)
      if (Image.pixel(X, Y) != Background) {
        // The first hit is kept and the last is overwritten by each later column, and one
        // differing pixel settles a column. A picture covering columns 37 to 52 gives {37, 52};
        // gaps in between are not noticed.
        if (First < 0) First = X;
        Last = X;
        break;
      }
  return {First, Last};
}

}  // namespace

TEST_F(TTourismUI, AFormsEditorGivenAnItemShowsItsPictureOnTheItemsSideAndOpensAsTheItemSays) {
  TvkcReferenceViewsModule Module;
  const struct {
    const char* Item;
    Variant Value;
    const char* Text;
    int Picture;
    bool Right;
    bool Opens;
  } Cases[] = {
      {"erContractChangesImageComboBox", Variant(3), "", 44, false, true},
      {"erTransactionSchemeImageCombobox", Variant("1"), "Проводная", 38, true, true},
      {"erFirstLastService", Variant(2), "Последняя", 51, false, true},
      {"erBaseTariffImageComboBox", Variant::Null(), "", 2, false, true},
      {"erTimeTableLookup", Variant(true), "", 4, true, false},
      {"erOLEDocumentIcon", Variant(true), "", 9, true, false},
      {"erSupplierTransactionScheme", Variant(1), "Проводная", -1, false, true},
  };
  // The form is the parent of the editors and deletes them, so the vector below holds plain
  // pointers. It is declared after the module and is therefore destroyed before it.
  TpulForm Form;
  // Seven rows give 30 * 7 + 40 = 250 pixels, which leaves room for the colour box that follows
  // them at 218.
  Form.resize(300, 30 * int(std::size(Cases)) + 40);
  std::vector<TgarImageComboBox*> Editors;
  int Top = 8;
  for (const auto& C : Cases) {
    auto* E = new TgarImageComboBox(&Form);
    E->setObjectName(QString::fromUtf8(C.Item));
    // The item is set before the value, so the value arrives at a box that already has the item's
    // properties.
    E->SetRepositoryItem(VkcRepository().Item(C.Item));
    E->SetEditValue(C.Value);
    E->setGeometry(8, Top, 280, 24);
    Top += 30;
    Editors.push_back(E);
  }
  // No colour chosen says so.
  auto* Colour = new TgarColorComboBox(&Form);
  Colour->setObjectName("eColor");
  Colour->SetRepositoryItem(VkcRepository().Item("erColorComboBox"));
  Colour->SetEditValue(Variant::Null());
  Colour->setGeometry(8, Top, 280, 24);
  Form.show();
  // Lets pending layout work run, as the side of a picture is read from widget positions below.
  QApplication::processEvents();
  for (size_t I = 0; I < std::size(Cases); ++I) {
    const auto& C = Cases[I];
    SCOPED_TRACE(C.Item);
    TgarImageComboBox* E = Editors[I];
    EXPECT_EQ(E->InnerEdit()->text().toStdString(), C.Text);
    const TShownPicture Shown = ShownPicture(E);
    EXPECT_EQ(Shown.Picture.isNull(), C.Picture < 0);
    // The side is compared only where a picture is expected; without one ShownPicture leaves it
    // false whatever the row says.
    if (C.Picture >= 0) {
      EXPECT_EQ(Shown.Picture, VkcCommonImages().ilImages16x16->GetPixmap(C.Picture).toImage());
      EXPECT_EQ(Shown.Right, C.Right);
    }
    E->DropDown();
    EXPECT_EQ(E->DroppedDown(), C.Opens);
    E->CloseUp(false);
  }
  EXPECT_EQ(Colour->InnerEdit()->text().toStdString(), "Цвет не выбран");
  // The packets' editor names the packets of its value on a form's plain editor too: the editor
  // took the item's own class, whose text that is.
  TpulClientDataSet PacketRows;
  // Fields have to be defined before the data set is created, and rows can be appended only after
  // that.
  PacketRows.FieldDefs().Add("AbodePacketId", ftInteger);
  PacketRows.CreateDataSet();
  for (int32_t Packet : {31, 32}) {
    PacketRows.Append();
    PacketRows.FieldByName("AbodePacketId")->SetAsInteger(Packet);
    PacketRows.Post();
  }
  // The value of this editor is a whole data set packed into bytes, not a single key: here two
  // rows with the packet ids 31 and 32.
  const Variant Packets = Variant::FromAnsi(std::string(VarByteArrayBytes(PacketRows.Data())));
  auto* PacketsEdit = new TgarImageComboBox(&Form);
  PacketsEdit->setObjectName("erMultiPacketLookupEditNew");
  PacketsEdit->SetRepositoryItem(VkcRepository().Item("erMultiPacketLookupEditNew"));
  PacketsEdit->setGeometry(8, Top + 30, 280, 24);
  Form.resize(300, Top + 64);
  PacketsEdit->SetEditValue(Packets);
  // The form is already visible, and Qt keeps a child added to a visible parent hidden until it is
  // shown explicitly.
  PacketsEdit->show();
  QApplication::processEvents();
  const std::string Named = PacketsEdit->InnerEdit()->text().toStdString();
  // Compared twice: with the text the item's own properties give, then with the exact words, so
  // that two equally empty texts could not pass.
  EXPECT_EQ(Named, PropertiesOf("erMultiPacketLookupEditNew")->GetDisplayText(Packets));
  EXPECT_EQ(Named, "*  BB,  HB");
  // Its list stays shut, as the item's own editor's; the ellipsis is the view's.
  PacketsEdit->DropDown();
  EXPECT_FALSE(PacketsEdit->DroppedDown());
  ASSERT_EQ(PacketsEdit->Properties()->Buttons().size(), 2u);
  EXPECT_FALSE(PacketsEdit->Properties()->Buttons()[0].Visible);
  EXPECT_FALSE(RenderWidgetToPng(&Form, "TourismImageComboEditors").empty());
}

TEST_F(TTourismUI, AGridCentresAPictureAloneDrawsTheEmptyValuesPictureAndPutsPicturesRightWhereAsked) {
  TvkcReferenceViewsModule Module;
  // The first row holds the cells that are measured below; the second supplies tariff 5, a value
  // without a picture, as the counterpart to the empty tariff.
  TRowsGrid G({{"Change", ftInteger}, {"Tariff", ftInteger}, {"Scheme", ftString, 10}, {"FirstLast", ftInteger}},
              {{Variant(6), Variant::Null(), Variant("1"), Variant(1)}, {Variant(9), Variant(5), Variant("2"), Variant(3)}});
  const struct {
    const char* Field;
    const char* Item;
    const char* Caption;
    int Width;
  } Columns[] = {{"Change", "erContractChangesImageComboBox", "Изменение", 90},
                 {"Tariff", "erBaseTariffImageComboBox", "Базовый", 80},
                 {"Scheme", "erTransactionSchemeImageCombobox", "Схема", 150},
                 {"FirstLast", "erFirstLastService", "Услуга", 150}};
  for (const auto& C : Columns) G.AddColumn(C.Field, C.Caption, C.Width, PropertiesOf(C.Item));
  // The grid must be on screen before cells are measured, as their rectangles come from the view.
  G.Show(520, 110);
  TgarGridDBTableView* View = G.View;
  TgarGridDBDataController* Ctl = G.Controller();
  // The base tariff's mark of an empty value; nothing for another value.
  EXPECT_EQ(Ctl->data(Ctl->index(0, 1), Qt::DecorationRole).value<QPixmap>().toImage(),
            VkcCommonImages().ilImages16x16->GetPixmap(2).toImage());
  EXPECT_FALSE(Ctl->data(Ctl->index(1, 1), Qt::DecorationRole).isValid());
  struct Where {
    QModelIndex Index;
    const char* What;
  };
  // A picture alone in a centred column stands in the cell's middle.
  for (const Where& W : {Where{Ctl->index(0, 0), "change"}, Where{Ctl->index(0, 1), "empty tariff"}}) {
    SCOPED_TRACE(W.What);
    const auto [First, Last] = PaintedColumns(View, W.Index);
    // A cell with nothing painted gives -1 for both ends, which has no middle to compare.
    ASSERT_GE(First, 0);
    const int Middle = View->visualRect(W.Index).width() / 2;
    // Two pixels of slack absorb integer rounding: in a cell 90 wide a picture over columns 37 to
    // 52 has its middle at 44, against 45 for the cell.
    EXPECT_LE(std::abs((First + Last) / 2 - Middle), 2);
  }
  // The scheme's picture after its text, at the cell's right; the service's before its text.
  const int SchemeWidth = View->visualRect(Ctl->index(0, 2)).width();
  // The last painted column must lie within about 8 pixels of the right edge, which text alone at
  // the left would not reach.
  EXPECT_GE(PaintedColumns(View, Ctl->index(0, 2)).second, SchemeWidth - 8);
  EXPECT_LE(PaintedColumns(View, Ctl->index(0, 3)).first, 6);
  // 150 is the width given to the column above. Its right 40 pixels must stay blank, so the
  // picture cannot be standing there and what begins at the left edge is picture and text
  // together.
  EXPECT_LT(PaintedColumns(View, Ctl->index(0, 3)).second, 150 - 40);
  EXPECT_FALSE(RenderWidgetToPng(&G.Form, "TourismImageComboCellLayout").empty());
}
