#pragma once
// Part of the fixtures that drive real windows: every message box of the program is recorded
// and answered from a script (OK once the script is used up), so no test blocks on one.
// Install() in SetUp, Restore() in TearDown once the windows are gone.
#include <deque>
#include <vector>

#include "model/Global.h"

class MessageScript {
 public:
  void Install() {
    previousHandler_ = Global::SetMessageHandler([this](const Global::MessageRecord& record) {
      messages.push_back(record);
      if (answers.empty()) return static_cast<int32_t>(Global::IdOk);
      const int32_t answer = answers.front();
      answers.pop_front();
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

 private:
  Global::MessageHandler previousHandler_;
};
