#pragma once

#include <cassert>
#include <utility>

// How long work that the user may stop ended.
enum class WorkEnd {
    Done,     // all of it was done
    Stopped,  // the user stopped it; what it was to change is as it was
    Failed,   // it could not be done, for its cause
};

// What work answers when it makes nothing, or fails for one cause only.
struct Nothing {
    bool operator==(const Nothing&) const = default;
};

// What long work answers: load, save, paste, copy and print alike. How it
// ended, what it made when it was done, and why when it failed.
template <typename Value = Nothing, typename Cause = Nothing>
class WorkResult {
public:
    static WorkResult Done(Value value = {}) { return {WorkEnd::Done, std::move(value), {}}; }
    static WorkResult Stopped() { return {WorkEnd::Stopped, {}, {}}; }
    static WorkResult Failed(Cause cause = {}) { return {WorkEnd::Failed, {}, std::move(cause)}; }
    // The same end as `other`, work of another kind that was stopped or
    // failed for the same cause; not for work that was done.
    template <typename OtherValue>
    static WorkResult EndedAs(const WorkResult<OtherValue, Cause>& other) {
        assert(!other.IsDone());
        return {other.End(), {}, other.IsFailed() ? other.cause() : Cause{}};
    }

    WorkEnd End() const { return end_; }
    bool IsDone() const { return end_ == WorkEnd::Done; }
    bool IsStopped() const { return end_ == WorkEnd::Stopped; }
    bool IsFailed() const { return end_ == WorkEnd::Failed; }

    // What the work made; empty unless it was done.
    const Value& value() const& { return value_; }
    Value& value() & { return value_; }
    Value&& value() && { return std::move(value_); }
    // Why it failed; only when it did.
    const Cause& cause() const { return cause_; }
    bool FailedFor(const Cause& cause) const { return IsFailed() && cause_ == cause; }

    // Ends compared, with what was made and why it failed; for work whose
    // values can be compared.
    bool operator==(const WorkResult&) const = default;

private:
    WorkResult(WorkEnd end, Value value, Cause cause) : end_(end), value_(std::move(value)), cause_(std::move(cause)) {}

    WorkEnd end_;
    Value value_;
    Cause cause_;
};
