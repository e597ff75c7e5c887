#pragma once
// The tests' waits for a condition. Each sleeps until something can have changed and then
// checks again; none keeps a core busy while the simulator it waits for needs one. The limit
// only keeps a broken link from hanging the run; it is no expectation on speed.
#include <chrono>
#include <functional>

namespace Wait {

using namespace std::chrono_literals;

// Runs the event loop until cond holds; false when the limit passes first. Between checks
// it sleeps until an event arrives (a queued outcome of the link, a timer, a posted call) or
// a short tick fires, which catches what another thread changes without posting an event.
bool PumpUntil(const std::function<bool()>& cond, std::chrono::milliseconds limit = 30s);

// Runs the event loop for d, sleeping while nothing is queued.
void Pump(std::chrono::milliseconds d);

// Waits until cond holds without running the event loop (as the program's own waits that
// must not, such as the boot-mode entry's poll of RequestBusy), sleeping `poll` between
// checks; false when the limit passes first.
bool SleepUntil(const std::function<bool()>& cond, std::chrono::milliseconds limit = 30s,
                std::chrono::milliseconds poll = 1ms);

}  // namespace Wait
