// A profile saved in one session loads in the next: the edit window's placement and a grid's
// layout key come back.
#include <gtest/gtest.h>

#include <QApplication>

#include <map>

#include "framework/ui/tests/TestFrames.h"
#include "framework/ui/garAppEditFm.h"
#include "framework/garProfileManager.h"
#include "runtime/pulXmlValues.h"

namespace {

// The server's store of profiles of one user.
struct TStore {
  // Maps the profile's ID as text to a pair of its name and its XML.
  std::map<std::string, std::pair<std::string, std::string>> Profiles;
  std::string Default;
  // The functions keep a pointer to this store, so it has to outlive each manager that receives
  // them.
  TgarProfileOperations Operations() {
    TgarProfileOperations Op;
    // Looking up an unknown ID gives empty text and also adds an entry for it.
    Op.Load = [this](const TGUID& ID) { return Profiles[GUIDToString(ID)].second; };
    Op.Save = [this](const TGUID& ID, const std::string& N, const std::string& X) { Profiles[GUIDToString(ID)] = {N, X}; };
    Op.Create = [this](const std::string& N, const std::string& X) {
      const TGUID ID = CreateGUIDValue();
      Profiles[GUIDToString(ID)] = {N, X};
      return ID;
    };
    Op.SetDefault = [this](const TGUID& ID) { Default = GUIDToString(ID); };
    return Op;
  }
};

class TGridLayout : public QWidget, public IgarProfileChild {
public:
  std::string Key = "Name";
  bool CanSaveToProfile() override { return true; }
  void SaveToProfile(const TpulXMLNode& Node, bool Closing) override {
    if (!Closing) WriteXMLString(Node, "GridKey", "", Key, false);  // layouts only on an explicit save
  }
  bool CanLoadFromProfile() override { return true; }
  // The current Key is passed as the default, so a profile without this element leaves it
  // unchanged.
  void LoadFromProfile(const TpulXMLNode& Node) override { Key = ReadXMLString(Node, "GridKey", "", false, Key); }
  void SaveDefault() override {}
  bool HasDefault() override { return false; }
  void RestoreDefault() override {}
};

TgarApplicationEditForm* OpenEditor(TGridLayout*& Grid) {
  auto* Form = TpulForm::Create<TgarApplicationEditForm>();
  auto* Frame = new TTestEditFrame;
  Grid = new TGridLayout;
  // The frame becomes the grid's parent before it enters the form and opens. The caller gets a
  // borrowed pointer that ends with the frame.
  Grid->setParent(Frame);
  Form->SetEditFrame(Frame);
  Frame->Open(Variant(1), false, false);
  return Form;
}

}  // namespace

TEST(ProfileRoundTrip, PlacementAndGridKeyComeBackInTheNextSession) {
  TStore Server;
  QRect Saved;
  {
    TgarProfileManager Session;
    Session.SetOperations(Server.Operations());
    SetProfileManagerLookup([&] { return &Session; });
    TGridLayout* Grid = nullptr;
    TgarApplicationEditForm* Form = OpenEditor(Grid);
    Form->show();
    Form->setGeometry(120, 90, 700, 420);
    // Read back from the form because the window system may not grant exactly the requested
    // rectangle.
    Saved = Form->geometry();
    Grid->Key = "Country;Name";
    Form->aSaveProfile->Execute();  // the explicit save keeps the layout, the none profile becomes a profile
    EXPECT_TRUE(Form->Close());
    // Destroys the closed form while its profile manager still exists.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Session.SaveUserProfile();  // the session ends
    // The lookup returns a local of this block and must not survive it.
    SetProfileManagerLookup(nullptr);
  }
  // Exactly one: the explicit save created a profile, and closing added no second one.
  ASSERT_EQ(Server.Profiles.size(), 1u);
  EXPECT_EQ(Server.Profiles.begin()->second.first, "Профиль 1");
  EXPECT_EQ(Server.Default, Server.Profiles.begin()->first);
  {
    TgarProfileManager Session;
    Session.SetOperations(Server.Operations());
    // The new manager knows only what the store kept: ID, name and which profile is the default.
    for (const auto& [ID, P] : Server.Profiles) Session.AddProfile(TextToGUID(ID), P.first, ID == Server.Default);
    SetProfileManagerLookup([&] { return &Session; });
    TGridLayout* Grid = nullptr;
    TgarApplicationEditForm* Form = OpenEditor(Grid);
    Form->show();
    // Only the size is compared, not the position.
    EXPECT_EQ(Form->geometry().size(), Saved.size());
    // A new grid starts with "Name", so this value can only have come from the stored profile.
    EXPECT_EQ(Grid->Key, "Country;Name");
    Form->Free();
    SetProfileManagerLookup(nullptr);
  }
}
