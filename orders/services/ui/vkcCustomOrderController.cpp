/*
 * Keeps the table of custom order controllers, drives a controller's view and editing, and
 * supplies the controller and the text class for an order of any other service. Create builds the
 * view inside the host's parent, ReloadView passes the host's text to ShowOrderData, and
 * ChangeOrder takes the text from the host, lets EditOrderData alter it and hands it back.
 * ReadOtherServiceOrder and WriteOtherServiceOrder turn that text into a struct and back for both
 * the controller and the text class. RegisterOtherServiceOrderController has to run before a box
 * looks the type up by its GUID.
 */
#include "orders/services/ui/vkcCustomOrderController.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "runtime/pulCodePage.h"
#include "tourism/common/vkcCustomOrder.h"
#include "runtime/pulExceptions.h"

namespace {

// A function-local static is built on first use, so a registration made during another module's
// static initialisation still finds a live vector.
std::vector<TvkcCustomOrderControllerClass>& Registry() {
  static std::vector<TvkcCustomOrderControllerClass> Classes;
  return Classes;
}

QString Q(const std::u16string& S) { return QString::fromStdU16String(S); }
std::u16string U(const QString& S) { return S.toStdU16String(); }

// The view: "Описание заказа:" above the order's text.
class TvkcOtherServiceController : public TvkcCustomOrderController {
public:
  using TvkcCustomOrderController::TvkcCustomOrderController;
  QWidget* CreateView(QWidget* Parent) override {
    auto* Frame = new QWidget(Parent);
    Frame->setObjectName("vkcCustomOrderViewFrame");
    auto* L = new QVBoxLayout(Frame);
    L->setContentsMargins(0, 0, 0, 0);
    auto* Caption = new QLabel("Описание заказа:", Frame);
    Caption->setObjectName("lOrderInfo");
    FInfo = new QPlainTextEdit(Frame);
    FInfo->setObjectName("mOrderInfo");
    FInfo->setReadOnly(true);
    L->addWidget(Caption);
    L->addWidget(FInfo, 1);
    return Frame;
  }
  // False covers both a cancelled edit and one that changed nothing; Data is then left as it was.
  bool EditOrderData(std::u16string& Data) override {
    TvkcOtherServiceOrder Order = ReadOtherServiceOrder(Data);
    // A hook that is set replaces the dialog entirely, and false from it counts as Cancel.
    if (auto& Hook = OtherServiceOrderDialogHook()) {
      if (!Hook(Order)) return false;
    } else {
      QDialog D(Host ? Host->GetViewParent() : nullptr);
      D.setObjectName("vkcOtherServiceOrderDialog");
      D.setWindowTitle("Прочая услуга");
      auto* F = new QFormLayout(&D);
      auto* Name = new QLineEdit(Q(Order.Name), &D);
      auto* Place = new QLineEdit(Q(Order.Place), &D);
      auto* Note = new QLineEdit(Q(Order.Note), &D);
      F->addRow("Наименование услуги:", Name);
      F->addRow("Место оказания:", Place);
      F->addRow("Примечание:", Note);
      auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &D);
      QObject::connect(Buttons, &QDialogButtonBox::accepted, &D, &QDialog::accept);
      QObject::connect(Buttons, &QDialogButtonBox::rejected, &D, &QDialog::reject);
      F->addRow(Buttons);
      if (D.exec() != QDialog::Accepted) return false;
      Order = {U(Name->text()), U(Place->text()), U(Note->text())};
    }
    const std::u16string Changed = WriteOtherServiceOrder(Order);
    // The comparison is with the written form: a plain text "Visa" comes back as Name, Place and
    // Note lines, so accepting it unchanged still counts as a change.
    if (Changed == Data) return false;
    Data = Changed;
    return true;
  }
  void ShowOrderData(const std::u16string& Data) override {
    // FInfo is null until CreateView has run.
    if (!FInfo) return;
    const TvkcOtherServiceOrder O = ReadOtherServiceOrder(Data);
    QString Text;
    if (!O.Name.empty()) Text += "Услуга: " + Q(O.Name) + "\n";
    if (!O.Place.empty()) Text += "Место: " + Q(O.Place) + "\n";
    if (!O.Note.empty()) Text += "Примечание: " + Q(O.Note);
    // Trimming drops the line break left at the end when there is no note.
    FInfo->setPlainText(Text.trimmed());
  }

private:
  QPlainTextEdit* FInfo = nullptr;
};

// The texts of an other-service order for lists, documents and the annulment: its name and place;
// a tourist's text is the service with the tourist's reference.
class TvkcOtherServiceOrderClass : public TvkcCustomOrderClass {
public:
  // "Visa" with the place "Paris" gives "Visa, Paris"; without a place there is no comma.
  std::u16string GetOrderDescription(const std::u16string& OrderData) const override {
    const TvkcOtherServiceOrder O = ReadOtherServiceOrder(OrderData);
    return O.Place.empty() ? O.Name : O.Name + u", " + O.Place;
  }
  std::u16string GetFinanceDescription(const std::u16string& Value) const override { return GetOrderDescription(Value); }
  // The place is left out here: "Visa" with the reference "17" gives "Visa (17)".
  std::u16string GetFinanceDescriptionOfPair(const std::u16string& OrderData, const std::u16string& TouristRef) const override {
    const std::u16string Name = ReadOtherServiceOrder(OrderData).Name;
    return TouristRef.empty() ? Name : Name + u" (" + TouristRef + u")";
  }
  std::string GetName() const override { return "Прочая услуга"; }
  TGUID GetClsid() const override { return StringToGUID(SOtherServiceOrderClsid); }
  TGUID GetTouristProfileClsid() const override { return GUID_NULL; }
  // Sold by the day, from the order's first to its last day.
  int32_t GetServiceMethod() const override { return 2; }
};

}  // namespace

// Deleting a child widget also takes it out of its Qt parent. The controller has to go before that
// parent, which would otherwise delete the view first and leave View dangling.
TvkcCustomOrderController::~TvkcCustomOrderController() { delete View; }

// A separate step after construction, because CreateView is virtual and a call from the base
// constructor would not reach the derived class.
void TvkcCustomOrderController::Create() {
  View = CreateView(Host ? Host->GetViewParent() : nullptr);
  if (View && View->parentWidget() && View->parentWidget()->layout()) View->parentWidget()->layout()->addWidget(View);
  if (View) View->show();
  ReloadView();
}

// The edit works on a local copy, so a cancelled one never touches the host. The host may still
// refuse the text, so true means both changed and stored.
bool TvkcCustomOrderController::ChangeOrder() {
  if (!Host) return false;
  std::u16string Data = Host->GetOrderData();
  if (!EditOrderData(Data)) return false;
  return Host->SetOrderData(Data);
}

void TvkcCustomOrderController::ReloadView() {
  if (Host) ShowOrderData(Host->GetOrderData());
}

void RegisterCustomOrderController(const TvkcCustomOrderControllerClass& Class) { Registry().push_back(Class); }

void UnregisterCustomOrderController(const TGUID& Guid) {
  auto& R = Registry();
  // Removes every entry with this GUID; an unknown GUID changes nothing.
  R.erase(std::remove_if(R.begin(), R.end(), [&](const TvkcCustomOrderControllerClass& C) { return C.Guid == Guid; }),
          R.end());
}

// The reference points into the registry's vector, so a later registration or removal can
// invalidate it. Use it at once or copy the entry.
const TvkcCustomOrderControllerClass& FindCustomOrderController(const TGUID& Guid) {
  for (const auto& C : Registry())
    if (C.Guid == Guid) return C;
  throw Exception("Класс контроллера произвольного заказа с идентификатором '" + GUIDToString(Guid) +
                  "' не зарегистрирован");
}

const std::vector<TvkcCustomOrderControllerClass>& CustomOrderControllers() { return Registry(); }

TvkcOtherServiceOrder ReadOtherServiceOrder(const std::u16string& Data) {
  TvkcOtherServiceOrder O;
  bool Keyed = false;
  size_t Pos = 0;
  // For "Name=Visa", a line break and "Place=Paris" (21 characters) the first pass takes 0 to 9
  // and the second starts at 10. No further break is found, so End is capped at 21 and Pos becomes
  // 22, which ends the loop.
  while (Pos <= Data.size()) {
    const size_t End = std::min(Data.find(u'\n', Pos), Data.size());
    const std::u16string Line = Data.substr(Pos, End - Pos);
    // Only the first '=' separates key and value, so "Note=a=b" gives the note "a=b". A repeated
    // key keeps its last value.
    const size_t Eq = Line.find(u'=');
    if (Eq != std::u16string::npos) {
      const std::u16string Key = Line.substr(0, Eq), Value = Line.substr(Eq + 1);
      if (Key == u"Name") O.Name = Value, Keyed = true;
      else if (Key == u"Place") O.Place = Value, Keyed = true;
      else if (Key == u"Note") O.Note = Value, Keyed = true;
    }
    Pos = End + 1;
  }
  // An order written as a plain description (no key of ours in it) is that service's name.
  if (!Keyed) O.Name = Data;
  return O;
}

std::u16string WriteOtherServiceOrder(const TvkcOtherServiceOrder& O) {
  // Line breaks inside a value would start another key: they become spaces.
  auto Flat = [](std::u16string S) {
    std::replace(S.begin(), S.end(), u'\n', u' ');
    std::replace(S.begin(), S.end(), u'\r', u' ');
    return S;
  };
  return u"Name=" + Flat(O.Name) + u"\nPlace=" + Flat(O.Place) + u"\nNote=" + Flat(O.Note);
}

std::function<bool(TvkcOtherServiceOrder& Order)>& OtherServiceOrderDialogHook() {
  static std::function<bool(TvkcOtherServiceOrder&)> Hook;
  return Hook;
}

void RegisterOtherServiceOrderController() {
  const TGUID Guid = StringToGUID(SOtherServiceOrderClsid);
  // Removing the GUID first makes a repeated call replace the entry instead of adding a second one
  // to the list.
  UnregisterCustomOrderController(Guid);
  RegisterCustomOrderController({Guid, "Прочая услуга", [](IvkcCustomOrderViewHost* Host) {
                                   return std::unique_ptr<TvkcCustomOrderController>(new TvkcOtherServiceController(Host));
                                 }});
  // Registered by address, so the object has to outlive this call; hence the static.
  static const TvkcOtherServiceOrderClass Class;
  RegisterCustomOrderClass(&Class);
}
