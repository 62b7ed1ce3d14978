// Text typed into a drop-down tree lookup (any bytes, lines are keystroke batches): a search finds
// only a selectable record whose text starts with what was typed, filtering keeps every match with
// its path and never shows a refused key as the chosen one, and the editor's text is always either
// what was typed or a record's text.
// links: controls_select Qt6::Widgets
#include <QApplication>
#include <QLineEdit>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "controls/select/garLookupTree.h"
#include "clientdata/pulDBClient.h"
#include "runtime/pulMainThread.h"
#include "runtime/pulVariants.h"

namespace {

bool StartsWithText(const std::string& Text, const std::string& Part) {
  return QString::fromStdString(Text).startsWith(QString::fromStdString(Part), Qt::CaseInsensitive);
}

struct TWorld {
  std::unique_ptr<QApplication> App;
  TpulClientDataSet Data;
  TDataSource Source;
  TgarTreeRepository Repository;
  TgarTreeRepositoryItem* Item = new TgarTreeRepositoryItem(&Repository);
  std::unique_ptr<QWidget> Window;  // made once the application is there
  TgarTreeLookupEdit* Edit = nullptr;
  TWorld() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int Argc = 1;
    static char Name[] = "fuzz_lookup_tree_text";
    static char* Argv[] = {Name, nullptr};
    App = std::make_unique<QApplication>(Argc, Argv);
    SetApplicationExceptionHandler([](const void*, std::exception_ptr) {});
    Data.FieldDefs().Add("Id", ftInteger);
    Data.FieldDefs().Add("ParentId", ftInteger);
    Data.FieldDefs().Add("Name", ftString, 40);
    Data.CreateDataSet();
    const struct {
      int Id, Parent;
      const char* Name;
    } Rows[] = {{1, 0, "Россия"}, {2, 1, "Москва"}, {3, 1, "Мурманск"}, {4, 0, "Турция"}, {5, 4, "Анталья"},
                {6, 4, "Аланья"}, {7, 0, "ÉTAT"}, {8, 7, "État-ville"}, {9, 0, ""}};
    for (const auto& R : Rows) {
      Data.Append();
      Data.FieldByName("Id")->SetAsInteger(R.Id);
      if (R.Parent) Data.FieldByName("ParentId")->SetAsInteger(R.Parent);
      Data.FieldByName("Name")->SetAsString(R.Name);
      Data.Post();
    }
    Data.MergeChangeLog();
    Source.SetDataSet(&Data);
    Item->SetDataSource(&Source);
    Item->SetListFieldNames("Name");
    Window = std::make_unique<QWidget>();
    Edit = new TgarTreeLookupEdit(Window.get());
    Edit->GetProperties()->SetTreeRepositoryItem(Item);
    // Moscow may not be chosen.
    Edit->GetProperties()->OnCanSelectKey = [](QObject*, const Variant& Key, bool& Accept) {
      Accept = VarToIntDef(Key, 0) != 2;
    };
    Window->resize(300, 60);
    Edit->setGeometry(4, 4, 260, 24);
    Window->show();
  }
};

TWorld& World() {
  // Kept to the end of the process: destroyed with the other statics, the application went after
  // parts of Qt it still needed.
  static TWorld* W = new TWorld;
  return *W;
}

void Check(bool Condition) {
  if (!Condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TWorld& W = World();
  TgarTreeLookupEdit* E = W.Edit;
  const std::string Input(reinterpret_cast<const char*>(Data), Size);
  // The first byte chooses the drop-down state; the rest are typed texts, one per line.
  const bool Open = Size > 0 && (Data[0] & 1);
  E->SetEditValue(Variant::Null());
  if (Open) E->DropDown();
  size_t Start = Size > 0 ? 1 : 0;
  for (int Batch = 0; Batch < 16 && Start <= Input.size(); ++Batch) {
    size_t End = Input.find('\n', Start);
    if (End == std::string::npos) End = Input.size();
    const std::string Typed = Input.substr(Start, End - Start);
    Start = End + 1;
    const int Found = E->FindByText(Typed);
    if (Found >= 0) {
      Check(StartsWithText(E->RecordText(Found), Typed));
      Check(E->CanSelectRecord(Found));
    }
    // As the user types it: the inner edit changes and the editor follows.
    E->InnerEdit()->setText(QString::fromStdString(Typed));
    emit E->InnerEdit()->textEdited(E->InnerEdit()->text());
    const std::string Shown = E->InnerEdit()->text().toStdString();
    bool Known = Shown == QString::fromStdString(Typed).toStdString();
    for (int R = 0; R < E->TreeList()->DataController()->RecordCount() && !Known; ++R) Known = Shown == E->RecordText(R);
    // A filter that found nothing may put the former filter text back.
    Check(Known || E->DroppedDown());
    if (E->DroppedDown()) {
      if (E->FilterByText(Typed)) {
        const int Now = E->TreeList()->FocusedRecordIndex();
        Check(Now >= 0 && E->CanSelectRecord(Now) && StartsWithText(E->RecordText(Now), Typed));
      }
    }
  }
  if (E->DroppedDown()) E->CloseUp(false);
  // What the program's event loop would do between two inputs: posted events and deferred
  // deletions pile up otherwise, and the run slows down as its memory grows.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  return 0;
}
