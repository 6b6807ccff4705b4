// The id table the game loop finds records and rooms in, checked against a reference map: each row
// is a run of inserts, assigns and erases, and after every step the table must hold exactly what the
// reference holds, and find neither more nor less.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app_core/server/FlatIdMap.h"

namespace {

// churn casts the numbers 0 to 2 to this type, so a new operation also needs a wider range there.
enum class Op {
    Insert,
    Assign,
    Erase
};

// value has no meaning for Erase, which is why erases leaves it at 0.
struct Step {
    Op op;
    int64_t id;
    int value = 0;
};

struct Case {
    const char* what;
    std::vector<Step> steps;
    // Ids looked up after every step besides those of the steps.
    std::vector<int64_t> probes;
};

// Each value is the position in the run, so a mixed-up entry shows. inserts(0, 64, 1 << 20) stores
// ids 0, 1048576, 2097152 and so on, which are equal in their low 20 bits.
std::vector<Step> inserts(int64_t first, int64_t count, int64_t stride = 1) {
    std::vector<Step> steps;
    for (int64_t i = 0; i < count; ++i) steps.push_back({Op::Insert, first + i * stride, static_cast<int>(i)});
    return steps;
}

// a is taken by value and returned with b appended, so the rows of the case table can chain runs.
std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<Step> erases(int64_t first, int64_t count, int64_t stride = 1) {
    std::vector<Step> steps;
    for (int64_t i = 0; i < count; ++i) steps.push_back({Op::Erase, first + i * stride});
    return steps;
}

// Ids that come and go at random over a small range, as sessions on a busy server.
std::vector<Step> churn(unsigned seed, int count, int64_t range) {
    // The fixed seed makes a failing run repeatable.
    std::mt19937 rng(seed);
    // Both ends are included: a range of 200 gives ids 1 to 200, so the probes 0 and 201 of that
    // row are not stored at any time.
    std::uniform_int_distribution<int64_t> id(1, range);
    std::uniform_int_distribution<int> kind(0, 2);
    std::vector<Step> steps;
    for (int i = 0; i < count; ++i) steps.push_back({static_cast<Op>(kind(rng)), id(rng), i});
    return steps;
}

constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// The lookups catch entries that were lost or wrongly found among the given ids; the walk catches
// entries under ids nobody asked for. An ASSERT in here leaves only this function, so the caller
// has to ask for fatal failures itself.
void checkSame(const FlatIdMap<int>& table, const std::map<int64_t, int>& reference, const std::vector<int64_t>& ids,
               const std::string& where, bool walk = true) {
    ASSERT_EQ(table.size(), reference.size()) << where;
    for (const int64_t id : ids) {
        const int* found = table.find(id);
        const auto it = reference.find(id);
        if (it == reference.end()) {
            EXPECT_EQ(found, nullptr) << where << ": id " << id << " found but never stored";
        } else {
            ASSERT_NE(found, nullptr) << where << ": id " << id << " lost";
            EXPECT_EQ(*found, it->second) << where << ": id " << id;
        }
    }
    if (!walk) return;
    size_t visited = 0;
    table.forEach([&](int64_t id, int value) {
        ++visited;
        const auto it = reference.find(id);
        // This leaves the lambda for one entry only; the walk goes on.
        ASSERT_NE(it, reference.end()) << where << ": forEach gave id " << id;
        EXPECT_EQ(value, it->second) << where;
    });
    EXPECT_EQ(visited, reference.size()) << where;
}

}  // namespace

TEST(FlatIdMapTest, HoldsWhatAReferenceMapHoldsAfterEveryStep) {
    // In the probe run row, 64 ids lie 1 << 20 apart and the erases step by 2 << 20, so every
    // second id goes and 32 stay, which the table still has to find. kMin is the empty mark, so
    // kMin + 1 is the lowest id used as a real one.
    const std::vector<Case> cases = {
            {"an empty table finds nothing", {}, {0, 1, -1, kMax, kMin}},
            {"ids one after another, as sessions are handed out", inserts(1, 40), {0, 41, 1000}},
            {"growth: past half full the table doubles and keeps every entry", inserts(1000, 300), {999, 1300}},
            {"ids that share their low bits", inserts(0, 64, 1 << 20), {1, 1 << 19}},
            {"zero, negative and the extreme ids",
             {{Op::Insert, 0, 1},
              {Op::Insert, -1, 2},
              {Op::Insert, kMax, 3},
              {Op::Insert, kMin + 1, 4},
              {Op::Erase, -1}},
             {1, -2, kMax - 1}},
            {"the empty mark is refused and never found",
             {{Op::Insert, kMin, 7}, {Op::Assign, kMin, 8}, {Op::Erase, kMin}, {Op::Insert, 5, 1}},
             {kMin}},
            {"a second insert of an id keeps the first value", {{Op::Insert, 9, 1}, {Op::Insert, 9, 2}}, {}},
            {"assign replaces the value or stores a new id",
             {{Op::Insert, 9, 1}, {Op::Assign, 9, 2}, {Op::Assign, 10, 3}},
             {}},
            {"erasing an id that was never there changes nothing", inserts(1, 5) + erases(6, 5), {}},
            {"erasing inside probe runs keeps the later members of the run found",
             inserts(0, 64, 1 << 20) + erases(0, 32, 2 << 20),
             {}},
            {"erase everything, then fill again", inserts(1, 100) + erases(1, 100) + inserts(50, 100), {0, 1}},
            {"erase and insert back the same id again and again",
             inserts(1, 20) + erases(7, 1) + inserts(7, 1) + erases(7, 1) + inserts(7, 1),
             {}},
            {"ids coming and going at random over a small range", churn(1, 2000, 200), {0, 201}},
            {"ids coming and going at random over a wide range", churn(2, 2000, 1 << 30), {}},
    };
    for (const Case& c : cases) {
        FlatIdMap<int> table;
        std::map<int64_t, int> reference;
        std::vector<int64_t> ids = c.probes;
        // Ids of later steps are included, so a full check also asks for ids that are not stored
        // yet.
        for (const Step& step : c.steps) ids.push_back(step.id);
        for (size_t n = 0; n < c.steps.size(); ++n) {
            const Step& step = c.steps[n];
            const std::string where = std::string(c.what) + ", step " + std::to_string(n);
            switch (step.op) {
                case Op::Insert: {
                    const auto [stored, added] = table.insert(step.id, step.value);
                    // A refused id is kept out of the reference as well. The break leaves only the
                    // switch, so the comparison below still runs.
                    if (step.id == FlatIdMap<int>::kEmpty) {
                        EXPECT_EQ(stored, nullptr) << where;
                        EXPECT_FALSE(added) << where;
                        break;
                    }
                    // emplace leaves an existing entry alone, which is the rule insert is held to:
                    // for a repeated id the stored value is the first one.
                    const bool fresh = reference.emplace(step.id, step.value).second;
                    EXPECT_EQ(added, fresh) << where;
                    ASSERT_NE(stored, nullptr) << where;
                    EXPECT_EQ(*stored, reference.at(step.id)) << where;
                    break;
                }
                case Op::Assign: {
                    int* stored = table.assign(step.id, step.value);
                    if (step.id == FlatIdMap<int>::kEmpty) {
                        EXPECT_EQ(stored, nullptr) << where;
                        break;
                    }
                    reference[step.id] = step.value;
                    ASSERT_NE(stored, nullptr) << where;
                    EXPECT_EQ(*stored, step.value) << where;
                    break;
                }
                case Op::Erase:
                    // The reference never holds the empty mark, so erasing it has to return false
                    // like any id that is not there.
                    EXPECT_EQ(table.erase(step.id), reference.erase(step.id) == 1) << where;
                    break;
            }
            // Every id now and then, the step's own id and the probes at every step.
            std::vector<int64_t> now = c.probes;
            now.push_back(step.id);
            // Steps 0, 32, 64 and so on get the full check. In a run of 2000 steps that is 63 full
            // checks instead of 2000, each over some 2000 ids.
            const bool whole = n % 32 == 0;
            checkSame(table, reference, whole ? ids : now, where, whole);
            if (::testing::Test::HasFatalFailure()) return;
        }
        // The last step seldom falls on a multiple of 32: 40 inserts end at step 39, so the whole
        // table is checked once more. For the row without steps this is the first check.
        checkSame(table, reference, ids, std::string(c.what) + ", at the end");
        table.clear();
        // Against an empty reference each id has to be gone, and the walk has to visit nothing.
        checkSame(table, {}, ids, std::string(c.what) + ", cleared");
    }
}
