#pragma once
// A table from a 64-bit id (a session id, a room id) to a small value, for the look-ups the game
// loop makes thousands of times a tick: every frame it sends finds its receiver's record by session
// id, every room it serves is found by room id.
//
// Open addressing with linear probing in one array, so a look-up reads one or two cache lines
// instead of following a node of a chained hash map. Erasing shifts the rest of the probe run back
// into the freed slot (no tombstones): a table that sees ids come and go for days keeps its probe
// runs as short as those of a freshly filled one. The array stays at most half full and doubles
// beyond that; it never shrinks (a server's peak comes back).
//
// One id is reserved as the mark of an empty slot, INT64_MIN: it is never stored (insert refuses
// it) and never found. Pointers to values stay valid until the next insert or erase. No lock:
// readers on several threads are fine only while nothing writes.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

template <typename V>
class FlatIdMap {
public:
    static constexpr int64_t kEmpty = std::numeric_limits<int64_t>::min();

    FlatIdMap() = default;

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    V* find(int64_t id) {
        if (id == kEmpty || m_slots.empty()) return nullptr;
        for (size_t i = home(id);; i = next(i)) {
            Slot& slot = m_slots[i];
            if (slot.id == id) return &slot.value;
            if (slot.id == kEmpty) return nullptr;
        }
    }
    const V* find(int64_t id) const { return const_cast<FlatIdMap*>(this)->find(id); }
    bool contains(int64_t id) const { return find(id) != nullptr; }

    // Stores value under id unless id is there already; returns the stored value and whether it is
    // new. Null (and false) for the reserved id.
    std::pair<V*, bool> insert(int64_t id, V value) {
        if (id == kEmpty) return {nullptr, false};
        if (V* there = find(id)) return {there, false};
        if ((m_size + 1) * 2 > m_slots.size()) grow();
        size_t i = home(id);
        while (m_slots[i].id != kEmpty) i = next(i);
        m_slots[i].id = id;
        m_slots[i].value = std::move(value);
        ++m_size;
        return {&m_slots[i].value, true};
    }

    // Stores value under id, replacing what was there.
    V* assign(int64_t id, V value) {
        auto [stored, added] = insert(id, value);
        if (stored && !added) *stored = std::move(value);
        return stored;
    }

    // True when id was there.
    bool erase(int64_t id) {
        if (id == kEmpty || m_slots.empty()) return false;
        size_t hole = home(id);
        while (m_slots[hole].id != id) {
            if (m_slots[hole].id == kEmpty) return false;
            hole = next(hole);
        }
        // Backward shift: each later member of the run whose home does not lie between the hole
        // and itself (cyclically) moves into the hole, which moves on to where it was.
        for (size_t i = next(hole);; i = next(i)) {
            Slot& slot = m_slots[i];
            if (slot.id == kEmpty) break;
            const size_t want = home(slot.id);
            const bool staysPut = hole <= i ? (hole < want && want <= i) : (hole < want || want <= i);
            if (staysPut) continue;
            m_slots[hole].id = slot.id;
            m_slots[hole].value = std::move(slot.value);
            hole = i;
        }
        m_slots[hole].id = kEmpty;
        m_slots[hole].value = V{};
        --m_size;
        return true;
    }

    void clear() {
        for (Slot& slot : m_slots) {
            slot.id = kEmpty;
            slot.value = V{};
        }
        m_size = 0;
    }

    // Calls f(id, value) for every entry, in no particular order; f must not change the table.
    template <typename F>
    void forEach(F&& f) const {
        for (const Slot& slot : m_slots) {
            if (slot.id != kEmpty) f(slot.id, slot.value);
        }
    }

private:
    struct Slot {
        int64_t id = kEmpty;
        V value{};
    };

    static constexpr size_t kFirstCapacity = 16;

    // Ids are handed out one after another: a multiplicative mix spreads neighbours over the table.
    size_t home(int64_t id) const {
        uint64_t x = static_cast<uint64_t>(id);
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdULL;
        x ^= x >> 33;
        return static_cast<size_t>(x) & (m_slots.size() - 1);
    }
    size_t next(size_t i) const { return (i + 1) & (m_slots.size() - 1); }

    void grow() {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(old.empty() ? kFirstCapacity : old.size() * 2, Slot{});
        static_assert(std::has_single_bit(kFirstCapacity));
        m_size = 0;
        for (Slot& slot : old) {
            if (slot.id == kEmpty) continue;
            size_t i = home(slot.id);
            while (m_slots[i].id != kEmpty) i = next(i);
            m_slots[i].id = slot.id;
            m_slots[i].value = std::move(slot.value);
            ++m_size;
        }
    }

    std::vector<Slot> m_slots;
    size_t m_size = 0;
};
