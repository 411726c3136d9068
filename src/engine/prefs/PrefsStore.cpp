/*
 * Keeps preferences in two maps: values_ answers the reads, and pending_ holds what the backend
 * has yet to store. A setter puts a changed value into both; Commit hands all of pending_ to
 * WriteBatch and clears it only on success, so a failed batch goes out again with the next commit.
 * Backends fill or reconcile the maps through Load, Rebase and Restore. Nothing here takes a lock,
 * so calls from several threads must not overlap.
 */
#include "engine/prefs/PrefsStore.h"

#include "engine/core/Log.h"

#include <cstring>

namespace ks {

namespace {
template <typename T>
T Read(const std::map<std::string, PrefsStore::Value>& values, const std::string& key, T defaultValue) {
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    // get_if gives null for another type, so an int read as a float yields the default and is not
    // converted.
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return defaultValue;
}
bool SameBits(const PrefsStore::Value& a, const PrefsStore::Value& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) {
        const float fb = std::get<float>(b);
        // Comparing with == would call a NaN different from itself and queue it again on every
        // write.
        return std::memcmp(fa, &fb, sizeof(float)) == 0;
    }
    return a == b;
}
}  // namespace

int PrefsStore::GetInt(const std::string& key, int defaultValue) const {
    return Read(values_, key, defaultValue);
}
float PrefsStore::GetFloat(const std::string& key, float defaultValue) const {
    return Read(values_, key, defaultValue);
}
std::string PrefsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    return Read(values_, key, defaultValue);
}
bool PrefsStore::HasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

void PrefsStore::SetInt(const std::string& key, int value) {
    Set(key, value);
}
void PrefsStore::SetFloat(const std::string& key, float value) {
    Set(key, value);
}
void PrefsStore::SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}

void PrefsStore::Set(const std::string& key, Value value) {
    // A slider that writes its value every frame must not cost a commit every frame: an unchanged
    // value (same type, same bits, so -0.0 still differs from 0.0) is not written again.
    auto it = values_.find(key);
    if (it != values_.end() && SameBits(it->second, value)) return;
    // Copy first, move second: after the move the value is spent. A key written twice before a
    // commit keeps one pending entry, the latest.
    values_[key] = value;
    pending_[key] = std::move(value);
}

void PrefsStore::Load(std::vector<Entry> entries) {
    // pending_ is left alone, so loaded rows are not written straight back.
    for (auto& e : entries) values_[e.key] = std::move(e.value);
}

const char* SaveProblemText(SaveProblem problem) {
    switch (problem) {
        case SaveProblem::None:
            return "";
        case SaveProblem::DiskFull:
            return "Your progress can't be saved right now: the disk is full. It will be saved as soon as "
                   "there is room.";
        case SaveProblem::ReadOnly:
            return "Your progress can't be saved right now: the save folder is read-only. It will be saved "
                   "as soon as it can be written to.";
        case SaveProblem::ReadOnlyFile:
            return "Your progress can't be saved right now: the save file is read-only. It will be saved "
                   "as soon as it can be written to.";
        case SaveProblem::Unreadable:
            return "Your progress can't be saved right now: the save file can't be read. It will be saved "
                   "as soon as it can be.";
        case SaveProblem::WriteFailed:
            return "Your progress can't be saved right now: the save file can't be written. It will be "
                   "saved as soon as it can be.";
    }
    return "";
}

void PrefsStore::SetProblem(SaveProblem problem) {
    // A disk that stays full for 100 commits raises the count once; recovery raises it once more.
    if (status_.problem == problem) return;
    status_.problem = problem;
    ++status_.changes;
}

void PrefsStore::Commit() {
    // Comes before the empty check, so writes that the hook restores or drops are already
    // accounted for in this batch.
    BeforeCommit();
    if (pending_.empty()) return;
    std::vector<Entry> batch;
    batch.reserve(pending_.size());
    // Copied, not moved, because pending_ must still hold the values if the write fails.
    for (auto& [key, value] : pending_) batch.push_back({key, value});
    const SaveProblem problem = WriteBatch(batch);
    if (problem == SaveProblem::None) {
        pending_.clear();
        if (failing_) Log::Info("Preferences are being saved again.");
        failing_ = false;
    } else if (!failing_) {
        failing_ = true;
        Log::Error("Preferences could not be saved; the game keeps them in memory and tries again.");
    }
    // Runs after each attempt, so a change from one reason to another is counted although failing_
    // keeps the log quiet.
    SetProblem(problem);
}

std::vector<PrefsStore::Entry> PrefsStore::Rebase(std::vector<Entry> rows,
                                                  const std::function<bool(const Entry&)>& keep) {
    std::vector<Entry> dropped;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (keep({it->first, it->second})) {
            ++it;
        } else {
            dropped.push_back({it->first, std::move(it->second)});
            it = pending_.erase(it);
        }
    }
    // Rows go in first and surviving writes on top: with 5 stored and 8 pending, the key reads 8
    // if kept and 5 if dropped.
    values_.clear();
    for (auto& e : rows) values_[e.key] = std::move(e.value);
    for (const auto& [key, value] : pending_) values_[key] = value;
    return dropped;
}

void PrefsStore::Restore(std::vector<Entry> rows) {
    for (auto& e : rows) {
        if (pending_.count(e.key)) continue;  // the game's own write is the newer
        // Fills both maps directly, since Set would see a value already in values_ as unchanged
        // and not queue it.
        values_[e.key] = e.value;
        pending_[e.key] = std::move(e.value);
    }
}

}  // namespace ks
