#pragma once
// A set of 128-bit keys for searches that run many times a second: open addressing over storage that
// is kept from one search to the next and emptied by starting a new generation, so a search
// allocates only while the storage grows to the largest search seen.

#include <cstddef>
#include <cstdint>
#include <vector>

class KeySet128 {
public:
    struct Key {
        uint64_t a = 0;
        uint64_t b = 0;
        bool operator==(const Key&) const = default;
    };

    // Empties the set.
    void clear() {
        if (++m_generation == 0) {
            // After 2^32 generations the old marks could come back: wipe them once.
            for (Slot& s : m_slots) s.generation = 0;
            m_generation = 1;
        }
        m_size = 0;
    }

    // Adds the key; false when it was there already.
    bool insert(const Key& key) {
        if ((m_size + 1) * 2 > m_slots.size()) grow();
        if (!place(m_slots, key, m_generation)) return false;
        ++m_size;
        return true;
    }

    bool contains(const Key& key) const {
        if (m_slots.empty()) return false;
        const size_t mask = m_slots.size() - 1;
        for (size_t i = start(key) & mask;; i = (i + 1) & mask) {
            const Slot& s = m_slots[i];
            if (s.generation != m_generation) return false;
            if (s.key == key) return true;
        }
    }

private:
    struct Slot {
        Key key;
        uint32_t generation = 0;
    };

    // Places the key unless it is there; the slots are never more than half full.
    static bool place(std::vector<Slot>& slots, const Key& key, uint32_t generation) {
        const size_t mask = slots.size() - 1;
        for (size_t i = start(key) & mask;; i = (i + 1) & mask) {
            Slot& s = slots[i];
            if (s.generation != generation) {
                s.key = key;
                s.generation = generation;
                return true;
            }
            if (s.key == key) return false;
        }
    }

    static size_t start(const Key& key) { return static_cast<size_t>(key.a ^ (key.b >> 7)); }

    void grow() {
        std::vector<Slot> bigger(m_slots.empty() ? 1024 : m_slots.size() * 2);
        for (const Slot& s : m_slots) {
            if (s.generation == m_generation) place(bigger, s.key, 1);
        }
        m_slots.swap(bigger);
        m_generation = 1;
    }

    std::vector<Slot> m_slots;
    size_t m_size = 0;
    uint32_t m_generation = 1;
};
