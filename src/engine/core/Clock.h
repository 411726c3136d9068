// Where the engine's sense of wall-clock time comes from: the steady clock in a window, a clock
// moved by hand in tests and the headless backend.
#pragma once

#include <chrono>

namespace ks {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;  // seconds from an arbitrary start
};

class ManualClock : public Clock {
  public:
    double Now() const override { return now_; }
    void Advance(double seconds) { now_ += seconds; }

  private:
    double now_ = 0.0;
};

class SteadyClock : public Clock {
  public:
    double Now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
};

}  // namespace ks
