#pragma once
// The reply time-out of the Modbus links a test opens. Each test runs with a turnaround (the
// time the controller is given to start its reply) far beyond what any load of the machine
// delays the simulator by, set in main: a late reply on a busy machine is not taken for a
// missing one. A test whose subject is a time-out, or that meets time-outs on its way, gives
// the links it opens the program's own turnaround with a ProgramTurnaround.
#include <QByteArray>
#include <QtGlobal>

namespace LinkTurnaround {

// The variable the Modbus master reads as it opens a port.
inline constexpr char kVariable[] = "DRAVIX_MODBUS_TURNAROUND_MS";
inline constexpr char kUnreachableMs[] = "5000";

// Every port opened from now on gets the unreachable turnaround, unless the environment set
// another before the test run.
inline void SetUnreachable() {
  if (!qEnvironmentVariableIsSet(kVariable)) qputenv(kVariable, kUnreachableMs);
}

// Ports opened during its life get the program's own turnaround; with active false (a row of
// a table that meets no time-out) it changes nothing.
class ProgramTurnaround {
 public:
  explicit ProgramTurnaround(bool active = true)
      : previous_(qgetenv(kVariable)),
        restore_(active && qEnvironmentVariableIsSet(kVariable)) {
    if (active) qunsetenv(kVariable);
  }
  ~ProgramTurnaround() {
    if (restore_) qputenv(kVariable, previous_);
  }
  ProgramTurnaround(const ProgramTurnaround&) = delete;
  ProgramTurnaround& operator=(const ProgramTurnaround&) = delete;

 private:
  QByteArray previous_;
  bool restore_;
};

}  // namespace LinkTurnaround
