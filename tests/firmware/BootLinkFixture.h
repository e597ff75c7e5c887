#pragma once
// A BootComm link over a real pty to the simulator's boot-mode device, with the hooks the
// firmware window would attach recorded.
#include <memory>

#include "BootloaderPty.h"
#include "FirmwareTestFiles.h"
#include "firmware/BootComm.h"
#include "platform/PicBoot.h"

class BootLink : public ::testing::Test {
 protected:
  void Connect(const BootloaderOptions& options = {}, int readTimeoutMs = 1000) {
    pty_ = std::make_unique<BootloaderPty>(options);
    BootComm::BootPortHandle = PicBoot::OpenPIC(pty_->Path().c_str(), 38400, readTimeoutMs);
    ASSERT_GT(BootComm::BootPortHandle, 0);
    BootComm::UiHooks.PumpEvents = [this] {
      ++pumps_;
      if (abortAtPump_ > 0 && pumps_ == abortAtPump_) BootComm::ContinueFlag = 0;
    };
    BootComm::UiHooks.SetStatus = [this](const QString& s) { status_ = s; };
    BootComm::UiHooks.UpdateProgressBar = [this](int32_t v) {
      progress_.push_back(v);
    };
    BootComm::UiHooks.SetProgressValue = [this](int32_t v) { progressValue_ = v; };
    BootComm::UiHooks.ShowProgressBar = [this](bool shown) { barShown_ = shown; };
  }

  void TearDown() override {
    if (BootComm::BootPortHandle > 0) PicBoot::ClosePIC(BootComm::BootPortHandle);
    BootComm::BootPortHandle = 0;
    BootComm::UiHooks = {};
    BootComm::ContinueFlag = 1;
  }

  std::vector<std::vector<uint8_t>> Requests() { return pty_->Requests(); }

  std::unique_ptr<BootloaderPty> pty_;
  int pumps_ = 0;
  int abortAtPump_ = 0;  // the Abort button, pressed while the queue is pumped
  QString status_;
  std::vector<int32_t> progress_;
  int32_t progressValue_ = -1;
  bool barShown_ = false;
};

using Bytes = std::vector<uint8_t>;
