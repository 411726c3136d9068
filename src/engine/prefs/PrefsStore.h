// The preference store: int, float and string values by key, read with a default.
// Reads come from memory; writes are remembered and committed together at the end of the frame
// (Commit), or at once by Save(). Backends only load everything and write batches.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace ks {

// Why the player's progress cannot be written at the moment. While there is one, every write
// stays in memory and is tried again; the game shows the player SaveProblemText once.
enum class SaveProblem { None, DiskFull, ReadOnly, ReadOnlyFile, Unreadable, WriteFailed };

// The words for the player; empty for None.
const char* SaveProblemText(SaveProblem problem);

struct SaveStatus {
    SaveProblem problem = SaveProblem::None;
    // Counts the changes of problem: a reader that remembers it sees each change once.
    std::uint32_t changes = 0;
};

class PrefsStore {
  public:
    using Value = std::variant<int, float, std::string>;
    struct Entry {
        std::string key;
        Value value;
    };

    virtual ~PrefsStore() = default;

    // A key that is absent, or was written as another type, reads as the default.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    bool HasKey(const std::string& key) const;

    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);

    // Writes what is pending now. Called by PrefsModule at the end of every frame.
    void Commit();
    // The game's explicit "save now".
    void Save() { Commit(); }

    std::size_t PendingCount() const { return pending_.size(); }
    SaveStatus saveStatus() const { return status_; }

  protected:
    // Fills the in-memory view; backends call it once when they open.
    void Load(std::vector<Entry> entries);
    // Writes one batch atomically. On failure it returns why and has changed nothing stored;
    // the batch stays pending and is tried again at the next commit.
    virtual SaveProblem WriteBatch(const std::vector<Entry>& batch) = 0;
    // Runs at the start of every commit, with or without pending writes.
    virtual void BeforeCommit() {}
    void SetProblem(SaveProblem problem);
    // The backend read its rows again (it could not be read or written before): they replace the
    // in-memory view. A pending write stays pending when keep() says so, and is handed back in the
    // returned list otherwise; what stays pending still reads as the game wrote it.
    std::vector<Entry> Rebase(std::vector<Entry> rows, const std::function<bool(const Entry&)>& keep);
    // Rows that must still be written, though the backend has lost them (a failed carry-over);
    // a key the game has written since keeps the game's value.
    void Restore(std::vector<Entry> rows);

  private:
    void Set(const std::string& key, Value value);

    std::map<std::string, Value> values_;
    std::map<std::string, Value> pending_;
    bool failing_ = false;  // the last commit failed: say so once, not every frame
    SaveStatus status_;
};

// A store that keeps nothing between runs: for tests, and the fallback when no file can be used.
class MemoryPrefs : public PrefsStore {
  public:
    MemoryPrefs() = default;
    explicit MemoryPrefs(std::vector<Entry> entries) { Load(std::move(entries)); }
    int commits = 0;

  protected:
    SaveProblem WriteBatch(const std::vector<Entry>&) override {
        ++commits;
        return SaveProblem::None;
    }
};

}  // namespace ks
