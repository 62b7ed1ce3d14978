// Showing and choosing a user of the system on a frame: in a grid column that holds a user GUID
// (a user column bound to a data frame) and in a button edit outside a grid (a user control).
// The button opens the user search frame "TgarUserEditExFrame" as a modal editor; the user picked
// there is written back through a user-info provider. The user box is an invisible frame that
// owns the user columns of a business frame's grids.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/ui/garForms.h"
#include "framework/select/garUserGridClmn.h"
#include "controls/pulForms.h"

class TDataSet;
class TgarCustomClientDataFrame;
class TgarCustomEdit;
class TgarCustomEditFrame;

// The user search frame's find list filter and its find data frame's preparation.
using TgarUserFindFilterEvent = std::function<void(TDataSet* DataSet, bool& Accept)>;
using TgarInitFindDataFrameEvent = std::function<void(TgarCustomClientDataFrame* DataFrame)>;

struct TgarUserColumnOptions {
  // Called last when the search frame initialises.
  std::function<void(TgarCustomEditFrame* Frame)> OnFrameInit;
  TgarInitFindDataFrameEvent OnInitFindDataFrame;
  TgarUserFindFilterEvent OnFindFilter;
  // 1 or 4 go to the search frame as they are; anything else: the find page (3) without a user,
  // the user's page (2) with one.
  uint8_t StartPage = 0;
  // An existing user is only viewed.
  bool ViewOnly = false;
  // The data frame is applied after a user was chosen (when it is editing).
  bool AutoApply = false;
  // The column's editor also shows the user's name and hint instead of the GUID.
  bool HookEditor = false;
};

TgarUserColumnOptions MakeUserColumnOptions(uint8_t StartPage, bool ViewOnly, bool AutoApply,
                                            std::function<void(TgarCustomEditFrame* Frame)> OnFrameInit,
                                            TgarInitFindDataFrameEvent OnInitFindDataFrame,
                                            TgarUserFindFilterEvent OnFindFilter, bool HookEditor);
// The page the search frame starts on.
uint8_t UserStartPage(uint8_t StartPage, bool HasUser);

// Implemented by the user search frame.
class IgarUserSelectFrame {
public:
  virtual ~IgarUserSelectFrame() = default;
  // 2 the user's page, 3 the find page; 1 and 4 the same two pages with further preparation.
  virtual void SetStartPage(int Page) = 0;
  virtual void SetFindFilter(TgarUserFindFilterEvent Handler) = 0;
  // Called at once with the frame's find data frame.
  virtual void InitFindDataFrame(TgarInitFindDataFrameEvent Handler) = 0;
};

// The class name the user controls open.
inline constexpr const char* UserSearchFrameClassName = "TgarUserEditExFrame";

class TgarCustomUserControl : public QObject {
  Q_OBJECT
public:
  TgarCustomUserControl(TgarCustomEdit* Edit, const TgarUserColumnOptions& Options);
  ~TgarCustomUserControl() override;
  TgarCustomEdit* Edit() const { return FEdit; }
  const TgarUserColumnOptions& Options() const { return FOptions; }
  // The button: the search frame for a new choice without a user, else on the user's record.
  void SelectUser();
  void ClearUser() { SetUserAndNotify(TgarUserInfo{}); }
  void GetUserInfo(TgarUserInfo& Info);
  // OnSetUser may take it; otherwise SetUser, and the edit shows the new user.
  void SetUserAndNotify(const TgarUserInfo& Info);

  std::function<void(const TgarUserInfo& Info, bool& Handled)> OnSetUser;
  // After the control itself took a new user (not when OnSetUser handled it).
  std::function<void()> OnUserChanged;
  std::function<void(IgarUserInfoProviderPtr& Provider)> OnGetProvider;
  TgarDocumentSavedEvent OnUserSelected;

protected:
  virtual void CreateProvider(IgarUserInfoProviderPtr& Provider) { Provider.reset(); }
  virtual bool SetUser(const TgarUserInfo& Info);
  virtual void InitSelectFrame(TgarCustomEditFrame* Frame);
  IgarUserInfoProviderPtr Provider();
  // The edit's text shows the current user again.
  void EditChanged();

private:
  void UserChosen(QObject* Sender, TgarApplicationDocument* Document, const Variant& KeyValues, bool IsNew);
  TgarCustomEdit* FEdit;
  TgarUserColumnOptions FOptions;
  IgarUserInfoProviderPtr FProvider;
  bool FProviderMade = false;
};

// A user kept by the control itself; the edit's value is the user's GUID.
class TgarUserControl : public TgarCustomUserControl {
  Q_OBJECT
public:
  using TgarCustomUserControl::TgarCustomUserControl;
  const TgarUserInfo& UserInfo() const { return FUserInfo; }

protected:
  void CreateProvider(IgarUserInfoProviderPtr& Provider) override;
  bool SetUser(const TgarUserInfo& Info) override;

private:
  TgarUserInfo FUserInfo;
};

// The user of a data frame's (or, without one, a dataset's) current record.
class TgarDataFrameUserControl : public TgarCustomUserControl {
  Q_OBJECT
public:
  TgarDataFrameUserControl(TgarCustomEdit* Edit, TgarCustomClientDataFrame* DataFrame, TDataSet* DataSet,
                           const TgarUserColumnOptions& Options, const TgarUserInfoFieldNames& FieldNames);
  ~TgarDataFrameUserControl() override;

protected:
  void CreateProvider(IgarUserInfoProviderPtr& Provider) override;
  bool SetUser(const TgarUserInfo& Info) override;

private:
  TgarCustomClientDataFrame* FDataFrame;
  TDataSet* FDataSet;
  TgarUserInfoFieldNames FFieldNames;
  class TUserDataLink;
  std::unique_ptr<TUserDataLink> FLink;
};

// A user column over a data frame: its button opens the search frame and writes the chosen user
// into the frame's record.
class TgarDataFrameDCUserColumn : public TgarDCUserColumn {
public:
  TgarDataFrameDCUserColumn(TgarGridDBDataController* Controller, TgarGridColumn* Column,
                            TgarCustomClientDataFrame* DataFrame, const TgarUserColumnOptions& Options,
                            const std::string& GuidField, const std::string& NameField,
                            const std::string& DescriptionField);
  ~TgarDataFrameDCUserColumn() override;
  TgarCustomClientDataFrame* DataFrame() const { return FDataFrame; }
  const TgarUserColumnOptions& Options() const { return FOptions; }
  // The column's button (the cover's OnButtonClick).
  void SelectUserFromColumn(TgarCustomCellData* CellData, QObject* Edit, int ButtonIndex);

protected:
  virtual void UserChosenInColumn(QObject* Sender, TgarApplicationDocument* Document, const Variant& KeyValues,
                                  bool IsNew);
  virtual void InitSelectFrame(TgarCustomEditFrame* Frame);

private:
  TgarCustomClientDataFrame* FDataFrame;
  TgarUserColumnOptions FOptions;
  bool FHasUser = false;
  // Lives while the column does: the saved callback dies with it.
  std::unique_ptr<QObject> FAlive;
};

class TgarUserBox : public TpulFrame {
  Q_OBJECT
public:
  explicit TgarUserBox(QWidget* Owner = nullptr);
  ~TgarUserBox() override;
  TgarColumnsManager* ColumnsManager() const { return FColumnsManager.get(); }
  TgarDataFrameDCUserColumn* AddDataFrameUserColumn(TgarCustomClientDataFrame* DataFrame, TgarGridDBDataController* Controller,
                                                    TgarGridColumn* Column, const TgarUserColumnOptions& Options,
                                                    const std::string& GuidField, const std::string& NameField,
                                                    const std::string& DescriptionField);
  TgarEditValueLookupGridColumn* AddEditValueLookupColumn(
      TgarGridDBDataController* Controller, TgarGridColumn* Column, TgarCellDataClass CellDataClass,
      std::function<void(const Variant& Value, TgarCustomCellData*& CellData)> Handler);
  // The box's control language.
  uint32_t GetLanguage() const;

private:
  void pulFrameCreate(QObject* Sender);
  void pulFrameDestroy(QObject* Sender);
  std::unique_ptr<TgarColumnsManager> FColumnsManager;
};
