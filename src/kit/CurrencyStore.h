// The racing kit's coin balance: one number for the whole process, kept in the preference store
// under the kit's "Currency" key. The menu loads it; the shop, rewards and results change it.
#pragma once

namespace ks::kit {

class CurrencyStore {
  public:
    // The one process-wide balance. Callers may change it directly and store it themselves.
    static inline int balance = 0;
    static constexpr int startingBalance = 0;

    // Reads the stored balance; on a store with none (a fresh install) starts from the starting
    // balance, stores it and says so in the log. A stored balance below 0 loads, and is stored, as 0.
    static void Load();
    // Adds to the stored balance (the current balance when none is stored) and stores the sum,
    // which stops at the largest int.
    static void Add(int n);
    // Pays n out of a positive balance, never below zero; the balance is stored in every case.
    // Callers compare price and balance first, so the floor only guards a caller's mistake.
    static void Deduct(int n);
};

}  // namespace ks::kit
