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
  // What the simulator printed so far.
  QString Log() const;

  // The simulator's counters now (requests, answered, injected_crc, ...). Empty when it
  // does not answer.
  Counters Stats();
  // Stops the simulator (SIGTERM) and returns its counters at exit. Idempotent.
  SimProcess::Counters Stop();

 private:
  SimProcess::Counters ReadStats() const;
  bool WaitExited(int timeoutMs);

  QTemporaryDir dir_;
  QString link_;
  QString stats_;
  QString log_;
  pid_t pid_ = -1;
  bool exited_ = false;
  int comPort_ = 0;
  QByteArray envName_;
  QByteArray oldEnv_;
  bool hadEnv_ = false;
};
