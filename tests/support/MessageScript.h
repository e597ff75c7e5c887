#pragma once
// Part of the fixtures that drive real windows: every message box of the program is recorded
// and answered from a script (OK once the script is used up), so no test blocks on one.
// While a box is "shown" the event loop runs, as the box's exec runs it (for `shownFor`).
// Install() in SetUp, Restore() in TearDown once the windows are gone.
#include <chrono>
#include <deque>
#include <functional>
#include <vector>

#include "model/Global.h"
#include "tests/support/ModalStandIn.h"
#include "tests/support/QStringPrinting.h"

class MessageScript {
 public:
  void Install() {
    previousHandler_ = Global::SetMessageHandler([this](const Global::MessageRecord& record) {
      messages.push_back(record);
      if (onShown) onShown(record);
      // Each box takes the next answer in the order the boxes are shown.
      int32_t answer = Global::IdOk;
      if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
      }
      ModalStandIn::RunWhileShown(shownFor);
      return answer;
    });
  }
  void Restore() { Global::SetMessageHandler(previousHandler_); }

  // The prompts shown so far, in their order.
  std::vector<QString> Prompts() const {
    std::vector<QString> prompts;
    for (const auto& m : messages) prompts.push_back(m.Prompt);
    return prompts;
  }

  std::vector<Global::MessageRecord> messages;
  std::deque<int32_t> answers;
  // How long each box stays open before its answer.
  std::chrono::milliseconds shownFor{0};
  // Called as each box opens, before its event loop runs: what the program did up to the box
  // is there to read, and nothing the box lets run has run yet.
  std::function<void(const Global::MessageRecord&)> onShown;

 private:
  Global::MessageHandler previousHandler_;
};
