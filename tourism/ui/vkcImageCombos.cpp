/*
 * Builds the program's image combo items from one table of definitions and gives the hint texts
 * for their values. CreateVkcImageComboItems turns each definition into a repository item with its
 * pictures, look and buttons, adds a few items that need code of their own, and files them all in
 * the caller's map under lower-case names. GetImageComboHint works from an item's name and a value
 * alone, without the created items; it uses fixed texts or the same table and passes names it does
 * not know to the tour operator's function.
 */
#include "tourism/ui/vkcImageCombos.h"

#include <QColor>
#include <QObject>

#include <vector>

#include "controls/grid/garDropDownEdit.h"
#include "controls/grid/garExtCtrls.h"
#include "controls/grid/garImageComboLook.h"
#include "framework/ui/garWinAppFramework.h"
#include "runtime/pulExceptions.h"
#include "runtime/pulMultiLanguage.h"
#include "runtime/pulStrUtils.h"
#include "runtime/pulVariants.h"
#include "tourism/cards/vkcCommonImages.h"
#include "tourism/common/vkcCommonLookups.h"
#include "tourism/common/vkcNameTexts.h"
#include "tourism/reference/vkcCommonHints.h"
#include "tourism/ui/vkcLookupItems.h"
#include "tourism/ui/vkoCommonItems.h"

// The display text handler is copied only from properties of this class; any other source leaves
// the present handler in place.
void TvkcImageComboBoxProperties::Assign(const TgarEditProperties& Source) {
  TgarImageComboBoxProperties::Assign(Source);
  if (auto* S = dynamic_cast<const TvkcImageComboBoxProperties*>(&Source)) OnGetDisplayText = S->OnGetDisplayText;
}

// Changes one bit of the look and keeps the others, so the setters can be called in any order.
// With a look of binary 101 and the flag 100, switching off leaves 001, switching on leaves 101.
void TvkcImageComboBoxProperties::SetLook(uint8_t Flag, bool On) {
  const uint8_t Look = ImageComboLook(this);
  SetImageComboLook(this, On ? uint8_t(Look | Flag) : uint8_t(Look & ~Flag));
}

// Stored inverted: descriptions are shown as long as ilPicturesOnly is not set, which is why the
// setter passes !V.
bool TvkcImageComboBoxProperties::ShowDescriptions() const { return !(ImageComboLook(this) & ilPicturesOnly); }
void TvkcImageComboBoxProperties::SetShowDescriptions(bool V) { SetLook(ilPicturesOnly, !V); }
bool TvkcImageComboBoxProperties::RefuseDropDown() const { return ImageComboLook(this) & ilNoDropDown; }
void TvkcImageComboBoxProperties::SetRefuseDropDown(bool V) { SetLook(ilNoDropDown, V); }

// The handler receives the text already worked out and may replace it. With descriptions hidden it
// is not called at all, and the inherited text is returned unchanged.
std::string TvkcImageComboBoxProperties::GetDisplayText(const Variant& Value, bool Focused) const {
  std::string Text = TgarImageComboBoxProperties::GetDisplayText(Value, Focused);
  if (ShowDescriptions() && OnGetDisplayText) OnGetDisplayText(Value, Text);
  return Text;
}

namespace {
// An image combo over these properties.
class TvkcImageComboBox : public TgarImageComboBox {
public:
  explicit TvkcImageComboBox(QWidget* Parent) : TgarImageComboBox(new TvkcImageComboBoxProperties, Parent) {}
};
}  // namespace

GAR_EDITOR_OF(TvkcImageComboBoxProperties, TvkcImageComboBox)

namespace {

// Bits that are combined in a definition's Flags. An icon editor with an ellipsis and its picture
// on the right is 32 + 64 + 256 = 352, more than a byte holds, hence the 16-bit type.
enum TImageComboFlag : uint16_t {
  icPicturesOnly = 1,
  icReadOnly = 2,
  icHideEmptyInList = 4,    // the list leaves out the item of an empty value
  icImmediatePost = 8,
  icCentred = 16,
  icIconEditor = 32,        // no immediate drop-down, the list refused, the text hidden
  icEllipsis = 64,          // the first button an ellipsis (the view that uses it handles its click)
  icMonitoringImages = 128, // the desktop's monitoring pictures in place of the common ones
  icPictureRight = 256,
};

// Picture is an index into the image list chosen for the whole definition; -1, the default when a
// definition leaves it out, means no picture. Description points to a literal and is not owned.
struct TItem {
  Variant Value;
  const char* Description;
  int Picture = -1;
};

struct TDef {
  const char* Name;
  std::vector<TItem> Items;
  uint16_t Flags = 0;
};

// Built on the first call and never changed after, so the pointers FindDef returns into it stay
// valid. The values' types matter to the editors: most are numbers, some are texts, booleans or
// Null.
const std::vector<TDef>& Defs() {
  static const std::vector<TDef> List = {
      // The values are texts here ("1", "2").
      {"erTransactionSchemeImageCombobox", {{Variant("1"), "Проводная", 38}, {Variant("2"), "Не проводная", 39}},
       icPictureRight},
      {"erSupplierTransactionScheme", {{1, "Проводная"}, {2, "Не проводная"}}},
      {"erContractChangesImageComboBox",
       {{1, "Добавление номеров", 42}, {2, "Снятие номеров", 43}, {3, "Перенос номеров", 44}, {4, "Разбиение графика", 45},
        {5, "Создание нового графика", 46}, {6, "Синхронизация", 33}, {7, "Синхронизация тарифа", 33},
        {8, "Синхронизация ограничений", 33}, {9, "Продление графика", 76}, {10, "Изменение таблицы трансляций", 77}},
       icCentred | icPicturesOnly},
      {"erFirstLastService", {{Variant::Null(), ""}, {1, "Первая", 50}, {2, "Последняя", 51}, {3, "Первая/последняя", 49}}},
      {"erBaseDocExtType", {{1, "Налог"}, {2, "Комиссия"}, {3, "Скидка турагентству"}, {4, "Скидка покупателю"}}},
      {"erContractInWorkImageComboBox", {{2, "Договор в работе", 24}}, icReadOnly | icPicturesOnly},
      {"erQoutaInWorkImageComboBox", {{false, "Квота в работе", 24}}, icReadOnly | icPicturesOnly},
      {"erClientPaymentSchemeImageComboBox",
       {{Variant::Null(), "(По договору)"}, {1, "Оплата туроператору"}, {2, "Оплата на месте"}},
       icHideEmptyInList},
      {"erClientPaymentSchemeViewImageComboBox",
       {{Variant::Null(), "(Любая)"}, {1, "Оплата туроператору"}, {2, "Оплата на месте"}}},
      {"erSupplierPaymentSchemeImageComboBox",
       {{1, "По счетам поставщику"}, {2, "По договору поставщику"}, {3, "Возврат комиссии"}}},
      {"erSupplierPaymentSchemeViewImageComboBox",
       {{Variant::Null(), "(Любая)"}, {1, "По счетам поставщику"}, {2, "По договору поставщику"}, {3, "Возврат комиссии"}}},
      {"erPaymentTransferImageComboBox", {{true, "Связанный платёж", 67}, {false, ""}}, icPicturesOnly},
      {"erTranspServiceKindImageComboBox",
       {{1, "Тариф (TARIFF)"}, {2, "Таксы (TAXES)"}, {3, "Сборы (FEE)"}, {Variant::Null(), ""}},
       icImmediatePost},
      {"erProcessResultComboBox", {{1, "Ошибка", 5}, {0, "Успешно", 4}, {2, "Инициировано", 9}},
       icPicturesOnly | icMonitoringImages},
      {"erPaymentsControlScheme", {{Variant::Null(), ""}, {1, "Юридическое лицо"}, {2, "Физическое лицо"}}},
      {"erEVoucherActionImageComboBox", {{1, "Создать"}, {2, "Обрабатывается в ГИС ЭП"}, {3, "Изменить"}, {4, "Отменить"}}},
      {"erRegisterStatusImageComboBox",
       {{0, "(Любой)"}, {1, "Архивный"}, {2, "Действует"}, {3, "Прекращен"}, {4, "Приостановлен"}, {5, "Черновик"},
        {6, "На согласовании"}, {7, "Отклонен"}}},
      {"erTimeTableLookup", {{true, "", 4}}, icIconEditor | icEllipsis | icPictureRight},
      {"erOLEDocumentIcon", {{true, "", 9}}, icIconEditor | icEllipsis | icPictureRight},
      {"erDividedVisitIcon", {{false, "", 10}}, icIconEditor | icPictureRight},
      {"erBaseTariffImageComboBox", {{Variant::Null(), "", 2}}, icCentred | icPicturesOnly},
  };
  return List;
}

// Compares without regard to case, because callers pass names both as written in the table and in
// lower case. Returns nullptr for a name the table lacks.
const TDef* FindDef(const std::string& Name) {
  const std::string Key = AnsiLowerCase(Name);
  for (const TDef& D : Defs())
    if (AnsiLowerCase(D.Name) == Key) return &D;
  return nullptr;
}

// The description of the item of Value among an item's items (ours or the plain enumerations').
std::string ItemDescription(const std::string& Name, const Variant& Value) {
  // A name found in the table is settled there: a value it does not list gives an empty text, and
  // the plain enumerations are not asked. For erRegisterStatusImageComboBox the value 2 gives
  // "Действует", the value 9 nothing.
  if (const TDef* D = FindDef(Name)) {
    for (const TItem& I : D->Items)
      if (VarSameValues(I.Value, Value)) return I.Description;
    return {};
  }
  for (const auto& [V, Text] : VkcImageComboItems(Name.c_str()))
    if (VarSameValues(V, Value)) return Text;
  return {};
}

// Hints given by value, Null or no listed value: nothing.
std::string HintOf(std::initializer_list<std::pair<int32_t, const char*>> Texts, const Variant& Value) {
  if (VarIsEmptyValue(Value)) return {};
  // A value that is no number becomes -1, which none of the hint lists here uses as a key, so it
  // ends with no hint. A list with a -1 key would need another default.
  const int32_t V = VarToIntDef(Value, -1);
  for (const auto& [Key, Text] : Texts)
    if (Key == V) return Text;
  return {};
}

// The twenty colours of the colour list, in this order.
const TgarColorComboBoxItem Colors[] = {
    {ColorValueOf(QColor(0, 0, 0)), "Черный"},         {ColorValueOf(QColor(128, 0, 0)), "Темно-бордовый"},
    {ColorValueOf(QColor(0, 128, 0)), "Зеленый"},      {ColorValueOf(QColor(128, 128, 0)), "Оливковый"},
    {ColorValueOf(QColor(0, 0, 128)), "Темно-синий"},  {ColorValueOf(QColor(128, 0, 128)), "Фиолетовый"},
    {ColorValueOf(QColor(0, 128, 128)), "Чирок"},      {ColorValueOf(QColor(128, 128, 128)), "Серый"},
    {ColorValueOf(QColor(192, 192, 192)), "Серебряный"}, {ColorValueOf(QColor(255, 0, 0)), "Красный"},
    {ColorValueOf(QColor(0, 255, 0)), "Известь"},      {ColorValueOf(QColor(255, 255, 0)), "Желтый"},
    {ColorValueOf(QColor(0, 0, 255)), "Синий"},        {ColorValueOf(QColor(255, 0, 255)), "Фуксия"},
    {ColorValueOf(QColor(0, 255, 255)), "Аква"},       {ColorValueOf(QColor(255, 255, 255)), "Белый"},
    {ColorValueOf(QColor(255, 128, 0)), "Оранжевый"},  {ColorValueOf(QColor(0, 255, 255)), "Бирюзовый"},
    {ColorValueOf(QColor(153, 102, 51)), "Коричневый"}, {ColorValueOf(QColor(128, 0, 255)), "Лиловый"},
};

}  // namespace

// The items belong to Owner, the map merely points to them. Its keys are lower-case names, so a
// lookup must lower its name first; an item already filed under the same key is replaced in the
// map.
void CreateVkcImageComboItems(QObject* Owner, std::map<std::string, TgarEditRepositoryItem*>& Items) {
  TvkcCommonImages& Images = VkcCommonImages();
  for (const TDef& D : Defs()) {
    auto* Item = new TvkcEditRepositoryImageComboBoxItem(Owner);
    Item->setObjectName(QString::fromUtf8(D.Name));
    TvkcImageComboBoxProperties* P = Item->GetProperties();
    bool Pictures = false;
    for (const TItem& I : D.Items) {
      P->Items().push_back({I.Value, I.Description, I.Picture});
      Pictures = Pictures || I.Picture >= 0;
    }
    // The image list and the editor's picture are set only when at least one item has a picture; a
    // purely textual combo such as erBaseDocExtType gets neither. The monitoring pictures need the
    // desktop's images, and the common list is used while there are none.
    if (Pictures) {
      P->SetImages((D.Flags & icMonitoringImages) && DesktopImages() ? DesktopImages()->ilMonitoring : Images.ilImages16x16);
      SetImageComboLook(P, ImageComboLook(P) | ilEditorPicture);
    }
    // An icon editor hides its text just as a pictures-only combo does. The calls around this one
    // read the look before they change it, so the picture bits set above survive.
    P->SetShowDescriptions(!(D.Flags & (icPicturesOnly | icIconEditor)));
    if (D.Flags & icPictureRight) SetImageComboLook(P, ImageComboLook(P) | ilPictureRight);
    P->SetReadOnly((D.Flags & icReadOnly) != 0);
    P->SetImmediatePost((D.Flags & icImmediatePost) != 0);
    if (D.Flags & icCentred) P->SetAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    // The empty item stays among the items and is left out of the opened list only. In
    // erClientPaymentSchemeImageComboBox a Null value can thus still be described as "(По
    // договору)", while the list offers 1 and 2.
    if (D.Flags & icHideEmptyInList)
      P->OnDropDownFilter = [](TgarImageComboBox*, const TgarImageComboBoxItem& It, bool& Accept) {
        Accept = !VarIsEmptyValue(It.Value);
      };
    // Both settings are needed for an icon editor: the first stops the list from opening at once,
    // the second refuses it altogether.
    if (D.Flags & icIconEditor) {
      P->SetImmediateDropDown(false);
      P->SetRefuseDropDown(true);
    }
    // The first button is changed in place, so there must be one. Its kind is written directly
    // into the button list and not through a setter, hence the explicit Changed().
    if ((D.Flags & icEllipsis) && !P->Buttons().empty()) {
      P->ButtonsForUpdate()[0].Kind = bkEllipsis;
      P->Changed();
    }
    Items[AnsiLowerCase(D.Name)] = Item;
  }
  {
    // Shows nothing and has nothing to press.
    auto* Item = new TvkcEditRepositoryImageComboBoxItem(Owner);
    Item->setObjectName(QStringLiteral("erInVisible"));
    Item->GetProperties()->SetShowDescriptions(false);
    Item->GetProperties()->SetButtons({});
    Item->GetProperties()->SetReadOnly(true);
    // The key is typed by hand here and for the two items below; it must be the object name in
    // lower case, or the item will not be found.
    Items["erinvisible"] = Item;
  }
  {
    // The packets of a value by their names; the list is not opened, the ellipsis is the view's.
    auto* Item = new TvkcEditRepositoryImageComboBoxItem(Owner);
    Item->setObjectName(QStringLiteral("erMultiPacketLookupEditNew"));
    TvkcImageComboBoxProperties* P = Item->GetProperties();
    // The single item gives an empty value its picture, index 0, without a text; other values get
    // their text from the handler below.
    P->Items().push_back({Variant::Null(), "", 0});
    P->SetImages(Images.ilImages16x16);
    P->SetRefuseDropDown(true);
    P->SetImmediateDropDown(false);
    std::vector<TgarEditButton> Buttons = P->Buttons();
    // The drop-down button is hidden and not removed, and the new button goes to the end, so the
    // existing buttons keep their indexes for whoever handles the clicks.
    for (TgarEditButton& B : Buttons) B.Visible = B.Kind != bkDown;
    Buttons.push_back(TgarEditButton{});
    P->SetButtons(Buttons);
    // Replaces the inherited text completely, as packet values are not among the items. It depends
    // on the descriptions being shown: GetDisplayText skips the handler in a pictures-only look.
    P->OnGetDisplayText = [](const Variant& Value, std::string& Text) {
      Text = VarIsEmptyValue(Value) ? std::string() : FormatAbodePacketNames(Value, VkcCurrentLanguage(), "Name");
    };
    Items["ermultipacketlookupeditnew"] = Item;
  }
  {
    auto* Item = new TgarEditRepositoryColorComboBox(Owner);
    Item->setObjectName(QStringLiteral("erColorComboBox"));
    // Replaces whatever colours the item started with. The list is edited in place, so Changed()
    // follows once the default description is set too.
    Item->GetProperties()->Items().assign(std::begin(Colors), std::end(Colors));
    Item->GetProperties()->SetDefaultDescription("Цвет не выбран");
    Item->GetProperties()->Changed();
    Items["ercolorcombobox"] = Item;
  }
}

// Found may be null. It tells whether the item's name is known, not whether there is a text: a
// known item with an unlisted value returns an empty string and leaves *Found true. Names are
// compared in lower case, so a new branch must spell its name that way.
std::string GetImageComboHint(const std::string& ItemName, const Variant& Value, bool* Found) {
  const std::string Name = AnsiLowerCase(ItemName);
  if (Found) *Found = true;
  if (Name == "ertouristagemethodimagecombobox")
    return HintOf({{1, "Количество полных лет, исполнившихся туристу на начало поездки"},
                   {2, "Количество полных лет, исполнившихся туристу до окончания поездки"},
                   {3, "Количество полных лет, исполнившихся туристу в год поездки"}},
                  Value);
  // The value 2 gives "Последняя"; Null and unlisted values give no hint.
  if (Name == "erfirstlastservice") return HintOf({{1, "Первая"}, {2, "Последняя"}, {3, "Первая/последняя"}}, Value);
  if (Name == "erfirstlastdayservice")
    return HintOf({{0, "Услуга оказывается в первый и в последний день"},
                   {1, "Услуга не оказывается ни в первый ни в последний день"},
                   {2, "Услуга не оказывается в первый день"}, {3, "Услуга не оказывается в последний день"}},
                  Value);
  // The default 0 keeps Null and unreadable values apart from 2, the one value with a hint.
  if (Name == "ercontractinworkimagecombobox") return VarToIntDef(Value, 0) == 2 ? "Договор в работе" : "";
  // A null value is no quota in work.
  if (Name == "erqoutainworkimagecombobox")
    return !VarIsEmptyValue(Value) && !VarToBoolDef(Value, true) ? "Квота в работе" : "";
  if (Name == "erpaymenttransferimagecombobox") return VarToBoolDef(Value, false) ? "Связанный платёж" : "";
  // The hint is fetched by language code, whereas the display text of the same item takes the
  // language id.
  if (Name == "ermultipacketlookupeditnew") {
    std::string Text;
    if (!VarIsEmptyValue(Value)) GetAbodePacketHint(Value, LanguageIdToCode(VkcCurrentLanguage()), "Name", Text);
    return Text;
  }
  // ItemName is passed on in its original spelling. Of these names only the register status is in
  // the table above; the other three are looked up in VkcImageComboItems under the name as the
  // caller wrote it.
  for (const char* ByDescription : {"erbasedocumentstatusimagecombobox", "erwithbaggage", "errefundable",
                                    "erregisterstatusimagecombobox"})
    if (Name == ByDescription) return ItemDescription(ItemName, Value);
  // The tour operator's enumerations.
  bool Own = false;
  std::string Text = GetVkoImageComboHint(ItemName, Value, Own);
  // This is the one place where *Found can turn false: the name matched no branch above and the
  // tour operator's function did not claim it either.
  if (Found) *Found = Own;
  return Text;
}
