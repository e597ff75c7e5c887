/*
 * Runs the simulator as a forked child, with its output sent to a log file in a temporary folder,
 * and waits until its link symlink appears. WaitExited reaps the child without blocking and
 * records how it ended in end_, which Running, Stats, Stop and CheckEnd all share. Stats asks for
 * fresh counters with SIGUSR1 and polls the stats file. Stop sends SIGTERM, then SIGKILL if that
 * goes unanswered, and then judges the run once.
 */
#include "tests/support/SimProcess.h"

#include "tests/support/TestPaths.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <thread>
#include <vector>

namespace {
using namespace std::chrono_literals;
constexpr auto kStartLimit = 10s;
constexpr auto kPoll = 5ms;
// The simulator answers SIGTERM within one poll of its loop; this only bounds a hang, with
// room for a sanitized build's exit work on a loaded machine.
constexpr int kStopLimitMs = 20000;
}  // namespace

SimProcess::SimProcess(const QStringList& options, int comPort) : comPort_(comPort) {
  link_ = dir_.filePath(QStringLiteral("ttyDRAVIX"));
  stats_ = dir_.filePath(QStringLiteral("sim.stats"));
  log_ = dir_.filePath(QStringLiteral("sim.log"));

  QStringList args = {TestPaths::SimulatorExe(), QStringLiteral("--link"), link_,
                      QStringLiteral("--stats"), stats_};
  if (!options.contains(QStringLiteral("--presets"))) {
    args << QStringLiteral("--presets") << TestPaths::PresetsFile();
  }
  args << options;

  // argv points into storage, which must outlive execv; both are built before fork so the child
  // calls only open, dup2, close, execv and _exit.
  std::vector<std::string> storage;
  for (const QString& a : args) storage.push_back(a.toStdString());
  std::vector<char*> argv;
  for (std::string& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  const std::string logPath = log_.toStdString();

  pid_ = fork();
  if (pid_ == 0) {
    const int fd = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      dup2(fd, STDOUT_FILENO);
      dup2(fd, STDERR_FILENO);
      close(fd);
    }
    execv(argv[0], argv.data());
    // Reached only when execv fails; CheckEnd then reports exit status 127.
    _exit(127);
  }

  if (comPort_ > 0) {
    envName_ = "DRAVIX_COM" + QByteArray::number(comPort_);
    // The previous value is kept so the destructor can restore it, or unset the variable if there
    // was none.
    if (const char* old = std::getenv(envName_.constData())) {
      hadEnv_ = true;
      oldEnv_ = old;
    }
    setenv(envName_.constData(), link_.toLocal8Bit().constData(), 1);
  }

  // The loop also stops early when the child dies. On timeout it just falls through, and Running()
  // reports the failure.
  const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (QFileInfo(link_).isSymLink()) break;
    if (WaitExited(0)) break;
    std::this_thread::sleep_for(kPoll);
  }
}

SimProcess::~SimProcess() {
  Stop();
  if (comPort_ > 0) {
    if (hadEnv_) {
      setenv(envName_.constData(), oldEnv_.constData(), 1);
    } else {
      unsetenv(envName_.constData());
    }
  }
}

bool SimProcess::Running() {
  return pid_ > 0 && !WaitExited(0) && QFileInfo(link_).isSymLink();
}

QString SimProcess::Log() const {
  QFile f(log_);
  return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

bool SimProcess::WaitExited(int timeoutMs) {
  // A pid of 0 or less (fork failed) counts as already ended.
  if (end_.reaped || pid_ <= 0) return true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  do {
    if (waitpid(pid_, &end_.waitStatus, WNOHANG) == pid_) {
      end_.reaped = true;
      return true;
    }
    // With a timeout of 0 the child is checked once, without sleeping.
    if (timeoutMs > 0) std::this_thread::sleep_for(kPoll);
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

SimProcess::Counters SimProcess::ReadStats() const {
  Counters stats;
  std::ifstream f(stats_.toStdString());
  std::string key;
  int64_t value = 0;
  while (f >> key >> value) stats[key] = value;
  return stats;
}

SimProcess::Counters SimProcess::Stats() {
  if (WaitExited(0)) return ReadStats();
  // operator[] gives 0 when the key is absent, so a first snapshot of 1 counts as new.
  const int64_t before = ReadStats()["snapshot"];
  kill(pid_, SIGUSR1);
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (std::chrono::steady_clock::now() < deadline) {
    SimProcess::Counters now = ReadStats();
    if (now["snapshot"] > before) return now;
    if (WaitExited(0)) return ReadStats();
    std::this_thread::sleep_for(kPoll);
  }
  return {};
}

SimProcess::Counters SimProcess::Stop() {
  if (pid_ > 0 && !WaitExited(0)) {
    kill(pid_, SIGTERM);
    end_.termSent = true;
    // If the child ignores SIGTERM for kStopLimitMs, it is escalated to SIGKILL.
    if (!WaitExited(kStopLimitMs)) {
      kill(pid_, SIGKILL);
      end_.killSent = true;
      WaitExited(5000);
    }
  }
  CheckEnd();
  return ReadStats();
}

void SimProcess::CheckEnd() {
  // checked_ limits the verdict to one per fixture, even though Stop may run again from the
  // destructor.
  if (checked_ || pid_ <= 0) return;
  checked_ = true;
  const QString fault = SimRunFault(end_, Log());
  if (fault.isEmpty()) return;
  if (::testing::UnitTest::GetInstance()->current_test_info() != nullptr) {
    ADD_FAILURE() << fault.toStdString();
  } else {
    std::cerr << fault.toStdString() << std::endl;
  }
}
