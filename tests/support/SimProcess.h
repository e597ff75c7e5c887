#pragma once
// Test fixture: runs dravix-sim as a child process on its own pty link in a temporary folder
// and stops it with SIGTERM when the fixture goes away.
//
//   SimProcess sim({"--model", "2", "--fault-crc", "every:5"}, 1);
//   ASSERT_TRUE(sim.Running()) << sim.Log();
//   // DRAVIX_COM1 now names sim.LinkPath(), so Mbaxp with ComPort 1 talks to the simulator.
//   auto stats = sim.Stats();       // live counters (SIGUSR1)
//   auto final = sim.Stop();        // SIGTERM, then the counters at exit
//
// The simulator is started with --link, --stats and (unless given) --presets pointing at
// the build's Presets.dx; every other option comes from the caller. Its output goes to a
// log file in the temporary folder (Log()).
//
// Stopping it (Stop() or the destructor) fails the running test once, with the log text,
// when the simulator's log holds a sanitizer report or the simulator ended otherwise than
// with exit status 0 (see SimRunCheck.h); with no test running, as in the benchmarks, the
// same text goes to stderr.
#include "tests/support/SimRunCheck.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <map>
#include <string>
#include <sys/types.h>

class SimProcess {
 public:
  using Counters = std::map<std::string, int64_t>;

  // comPort > 0 sets DRAVIX_COM<comPort> to the link for the fixture's life.
  explicit SimProcess(const QStringList& options = {}, int comPort = 1);
  ~SimProcess();
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  // True once the simulator serves its link (and has not exited since).
  bool Running();
  QString LinkPath() const { return link_; }
  QString Dir() const { return dir_.path(); }
  pid_t Pid() const { return pid_; }
  // What the simulator printed so far, and the file it goes to.
  QString Log() const;
  QString LogPath() const { return log_; }

  // The simulator's counters now (requests, answered, injected_crc, ...). Empty when it
  // does not answer.
  Counters Stats();
  // Stops the simulator (SIGTERM) and returns its counters at exit; the first call also
  // judges how the run ended. Idempotent.
  SimProcess::Counters Stop();

 private:
  SimProcess::Counters ReadStats() const;
  bool WaitExited(int timeoutMs);
  void CheckEnd();

  QTemporaryDir dir_;
  QString link_;
  QString stats_;
  QString log_;
  pid_t pid_ = -1;
  SimRunEnd end_;
  bool checked_ = false;
  int comPort_ = 0;
  QByteArray envName_;
  QByteArray oldEnv_;
  bool hadEnv_ = false;
};
