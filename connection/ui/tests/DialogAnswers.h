// Answers the session's dialogs the way a person would: by filling the fields a test names and
// pressing a button, found by their object names. Each answer is taken in turn.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <string>

#include "controls/pulDialogs.h"
#include "controls/pulForms.h"

struct TDialogAnswer {
  std::string Form;                          // the object name expected ("TgarLoginDialog", "TpulMessageForm", ...)
  std::map<std::string, std::string> Fields; // line edits by name
  std::map<std::string, bool> Checks;        // check boxes by name
  std::string Button;                        // the button pressed ("bOK", "OK", "Retry", ...)
  std::function<void(TpulForm&)> Also;       // more to do before the button
};

class TDialogScript {
public:
  std::deque<TDialogAnswer> Answers;
  std::vector<std::string> Seen; // object name and, for messages, their text
  TDialogScript() {
    SetModalFormTestHook([this](TpulForm& Form) { Answer(Form); });
  }
  ~TDialogScript() {
    SetModalFormTestHook([](TpulForm& Form) {
      ADD_FAILURE() << "unanswered modal form: " << Form.objectName().toStdString() << " \"" << Form.windowTitle().toStdString()
                    << "\"";
    });
  }
  void Answer(TpulForm& Form) {
    std::string name = Form.objectName().toStdString();
    std::string seen = name;
    if (auto* text = Form.findChild<QLabel*>("Message")) seen += ": " + text->text().toStdString();
    Seen.push_back(seen);
    if (Answers.empty()) {
      ADD_FAILURE() << "no answer for " << seen;
      Form.SetModalResult(mrCancel);
      return;
    }
    TDialogAnswer a = Answers.front();
    Answers.pop_front();
    EXPECT_EQ(name, a.Form) << seen;
    for (auto& [field, value] : a.Fields) {
      auto* e = Form.findChild<QLineEdit*>(QString::fromStdString(field));
      EXPECT_NE(e, nullptr) << field;
      if (e) e->setText(QString::fromStdString(value));
    }
    for (auto& [check, value] : a.Checks) {
      auto* c = Form.findChild<QCheckBox*>(QString::fromStdString(check));
      EXPECT_NE(c, nullptr) << check;
      if (c) c->setChecked(value);
    }
    if (a.Also) a.Also(Form);
    auto* b = Form.findChild<QPushButton*>(QString::fromStdString(a.Button));
    EXPECT_NE(b, nullptr) << a.Button << " in " << seen;
    if (b) b->click();
    if (Form.ModalResult() == mrNone) Form.SetModalResult(mrCancel); // a refused press must not block
  }
};
