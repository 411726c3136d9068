// A component that writes each lifecycle call it gets into a shared journal, for order tests.
#pragma once

#include "engine/core/GameObject.h"

#include <string>
#include <vector>

namespace ks::test {

using Journal = std::vector<std::string>;

// Appends "<label>.<hook>" to a journal the test owns, so recorders sharing one journal show the
// order of calls across objects. Update is always counted but is written only while logUpdates is
// set; FixedUpdate is only counted.
class Recorder : public Component {
  public:
    explicit Recorder(Journal& journal, std::string label = {})
        : journal_(journal), label_(std::move(label)) {}

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        ++updates;
        if (logUpdates) Note("Update");
    }
    void FixedUpdate() override { ++fixedUpdates; }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    bool logUpdates = false;
    int updates = 0;
    int fixedUpdates = 0;

  private:
    void Note(const char* hook) { journal_.push_back((label_.empty() ? name() : label_) + "." + hook); }
    // Held by reference: the journal must outlive this component, whose OnDestroy still writes to
    // it.
    Journal& journal_;
    std::string label_;
};

}  // namespace ks::test
