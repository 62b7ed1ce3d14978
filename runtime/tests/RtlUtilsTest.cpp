/*
 * Checks component ownership and naming, the standard error texts and the design-time hooks.
 * Components are built as small owner trees, and the naming helpers look at the names already
 * taken under an owner, so the order in which children are created and named decides the results.
 * The two empty classes are there for their class names, which default and display names draw on.
 * The hook test changes state shared through DesignHooks() and puts it back.
 */
#include <gtest/gtest.h>

#include "runtime/pulRtlUtils.h"

namespace {

class TgarGridDBTableView : public TComponent {
public:
  using TComponent::TComponent;
};
class TForm : public TComponent {
public:
  using TComponent::TComponent;
};

TEST(Components, OwnershipAndNames) {
  auto Owner = std::make_unique<TForm>();
  auto* A = new TComponent(Owner.get());
  A->SetName("Button");
  auto* B = new TComponent(Owner.get());
  B->SetName("Button2");
  EXPECT_EQ(Owner->ComponentCount(), 2);
  EXPECT_EQ(Owner->FindComponent("BUTTON"), A);
  EXPECT_THROW(B->SetName("button"), EComponentError);
  // Button and Button2 are taken, so the first free number is 3. Without an owner there is nothing
  // to clash with and the base name comes back as it is.
  EXPECT_EQ(MakeUniqueComponentName(Owner.get(), "Button"), "Button3");
  EXPECT_EQ(MakeUniqueComponentName(nullptr, "Button"), "Button");
  auto* View = new TgarGridDBTableView(Owner.get());
  EXPECT_EQ(View->ClassName(), "TgarGridDBTableView");
  EXPECT_EQ(MakeDefaultComponentName(View), "garGridDBTableView1");
  View->SetName("garGridDBTableView1");
  auto* View2 = new TgarGridDBTableView(Owner.get());
  // The default is the class name without its T plus 1. That name is taken by View, so a 2 is
  // appended to the whole of it: ...View1 becomes ...View12, not ...View2.
  EXPECT_EQ(MakeDefaultComponentName(View2), "garGridDBTableView12");
  delete B;  // leaves its owner's list
  EXPECT_EQ(Owner->ComponentCount(), 3);
}

TEST(Components, DisplayNamesAndReferences) {
  auto App = std::make_unique<TComponent>();
  auto* Form = new TForm(App.get());
  Form->SetName("MainForm");
  auto* Frame = new TComponent(Form);
  Frame->SetName("Frame");
  auto* Button = new TComponent(Frame);
  Button->SetName("OK");
  auto* Unnamed = new TgarGridDBTableView(Form);
  EXPECT_EQ(GetComponentDisplayName(Button, false), "OK");
  EXPECT_EQ(GetComponentDisplayName(Unnamed, true), "Form.TgarGridDBTableView");
  // Root is the frame: references are seen from its owner, the form.
  EXPECT_EQ(GetComponentReference(Frame, Button), "Frame.OK");
  EXPECT_EQ(GetComponentReference(Frame, Form), "Owner");
  EXPECT_EQ(GetComponentReference(Frame, Frame), "Frame");
  auto Outside = std::make_unique<TComponent>();
  Outside->SetName("Other");
  auto* Foreign = new TComponent(Outside.get());
  Foreign->SetName("Item");
  EXPECT_EQ(GetComponentReference(Frame, Foreign), "Other.Item");
  EXPECT_TRUE(IsOwnedBy(Button, Form));
  EXPECT_FALSE(IsOwnedBy(Form, Button));
  std::string Head, Tail;
  EXPECT_TRUE(SplitAtFirstDot("a.b.c", Head, Tail));
  EXPECT_EQ(Head + "|" + Tail, "a|b.c");
  // Without a dot the whole text goes to Tail, and Head is cleared of the "a" left by the call
  // before.
  EXPECT_FALSE(SplitAtFirstDot("abc", Head, Tail));
  EXPECT_EQ(Head + "|" + Tail, "|abc");
}

TEST(StandardErrors, Texts) {
  struct Case {
    void (*Raise)();
    const char* Text;
  };
  const Case Cases[] = {{RaiseNotImplemented, "Возможность не реализована"},
                        {RaiseNotSupported, "Возможность не поддерживается"},
                        {RaiseInvalidParameterValue, "Неверное значение параметра"},
                        {RaiseReadOnlyProperty, "Свойство только для чтения"}};
  for (const auto& C : Cases) {
    try {
      C.Raise();
      FAIL();
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), C.Text);
    }
  }
}

TEST(DesignHooks, OnlyADesignEnvironmentAnswers) {
  TComponent C, P;
  EXPECT_TRUE(CheckNilComponentProperty(&C, &P, "DataSet"));
  C.SetComponentState(csDesigning, true);
  EXPECT_FALSE(CheckNilComponentProperty(&C, &P, "DataSet"));  // no hook: false
  std::string Reported;
  DesignHooks().ReportDiagnostic = [&](const std::string& T) {
    Reported = T;
    return true;
  };
  C.SetName("Grid");
  EXPECT_TRUE(CheckNilComponentProperty(&C, &P, "DataSet"));
  EXPECT_EQ(Reported, "Grid.DataSet := nil !!?");
  // The hook holds a reference to the local Reported, so it must be removed before this test
  // returns.
  DesignHooks() = TpulDesignHooks();
  EXPECT_EQ(FindGlobalComponentByName("x"), nullptr);
  EXPECT_FALSE(IsGlobalComponentName("x"));
}

}  // namespace
