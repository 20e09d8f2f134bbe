#include "support/QtPrinters.h"

#include "data/RecordStates.h"

#include <gtest/gtest.h>

#include <string>

using namespace RecordStates;

namespace {

// A stored text, the state it reads as, and what that state is written back as; nullptr where
// the text is none of this program's own and reads as other programs mean it.
template <typename State> struct Row
{
    const char* stored;
    State state;
    const char* written;
};

template <typename State, size_t N, typename Read, typename Write>
void check(const char* column, const Row<State> (&rows)[N], Read read, Write write)
{
    for (const Row<State>& r : rows) {
        SCOPED_TRACE(std::string(column) + " \"" + r.stored + "\"");
        const State state = read(QString::fromUtf8(r.stored));
        EXPECT_EQ(int(state), int(r.state));
        if (r.written) {
            EXPECT_EQ(write(state), QString::fromUtf8(r.written));
        }
    }
}

} // namespace

// Other workstations and older data share these columns: whatever this program reads it must
// write back in the same text, and texts it never writes keep the meaning they have today.
TEST(RecordStatesTest, stored_texts_read_as_their_states_and_write_back_unchanged)
{
    using M = TraceMode;
    const Row<M> modes[] = {
        {"1", M::SuperiorsTraced, "1"},   {"2", M::Untraced, "2"},
        {"3", M::Private, "3"},           {"4", M::AllTraced, "4"},
        {"5", M::SuperiorsUntraced, "5"}, {"6", M::TracedAfterCorrection, "6"},
        {"7", M::SubmitForReview, "7"},   {"", M::None, ""},
        {" 7 ", M::SubmitForReview, "7"}, {"0", M::Unknown, nullptr},
        {"8", M::Unknown, nullptr},       {"17", M::Unknown, nullptr},
        {"留痕", M::Unknown, nullptr},
    };
    check(
        "Traces", modes, [](const QString& t) { return traceMode(t); },
        [](M m) { return text(m); });

    using S = Submission;
    const Row<S> submissions[] = {
        {"1", S::Submitted, "1"}, {"0", S::NotSubmitted, "0"}, {"", S::Unset, ""},
        {"2", S::Unset, nullptr}, {"是", S::Unset, nullptr},
    };
    check(
        "Submit", submissions, [](const QString& t) { return submission(t); },
        [](S s) { return text(s); });

    using L = TimeLock;
    const Row<L> locks[] = {
        {"R", L::Locked, "R"},     {"", L::Unlocked, ""},     {"W", L::Exempt, "W"},
        {"r", L::Exempt, nullptr}, {"X", L::Exempt, nullptr},
    };
    check(
        "RW", locks, [](const QString& t) { return timeLock(t); }, [](L l) { return text(l); });

    const Row<bool> limits[] = {
        {"1", true, "1"}, {"0", false, "0"}, {"", false, nullptr}, {"是", false, nullptr}};
    check(
        "Limit", limits, [](const QString& t) { return limited(t); },
        [](bool on) { return limitText(on); });

    const Row<bool> saveFlags[] = {
        {"已保存", true, "已保存"}, {"未保存", false, "未保存"}, {"", false, nullptr}};
    check(
        "SaveFlag", saveFlags, [](const QString& t) { return saved(t); },
        [](bool on) { return saveFlagText(on); });
}
