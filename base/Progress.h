#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>

#include "base/WorkResult.h"

// Long work under way: a box with its progress and a "中止" button, shown
// once the work has taken longer than a moment. While it is up the window
// keeps painting and takes no other command.
class Progress {
public:
    virtual ~Progress() = default;
    // `done` of `total` steps are done; false once the user asked to stop,
    // and from then on.
    virtual bool Step(long long done, long long total) = 0;
    // From here on the work cannot be stopped (a file is being written in
    // place, and stopping would leave it half new): the box says so and
    // offers no 中止, and Step's answer no longer counts.
    virtual void GoesOnToTheEnd() {}
};

// How many bytes long work handles between two steps of its progress: a
// megabyte takes a few milliseconds, so the window answers between two.
inline constexpr std::size_t StepBytes = std::size_t{1} << 20;

// The arithmetic every piece loop of long work shares: counts the bytes
// handled and steps the progress (when there is one) each time a megabyte
// more than at its last step has gone by, from `first` on.
class PieceSteps {
public:
    PieceSteps(Progress* progress, long long total, long long first = static_cast<long long>(StepBytes))
        : progress_(progress), total_(total), next_(first) {}
    // `done` bytes are handled: false once the user asked to stop.
    bool At(long long done) {
        if (progress_ == nullptr || done < next_) return true;
        next_ = done + static_cast<long long>(StepBytes);
        return progress_->Step(done, total_);
    }

private:
    Progress* progress_;
    long long total_;
    long long next_;
};

// One of the parts of long work, each as long on the box's bar as another.
class ProgressPart : public Progress {
public:
    ProgressPart(Progress& whole, int part, int parts) : whole_(whole), part_(part), parts_(parts) {}
    bool Step(long long done, long long total) override { return whole_.Step(part_ * total + done, parts_ * total); }
    void GoesOnToTheEnd() override { whole_.GoesOnToTheEnd(); }

private:
    Progress& whole_;
    long long part_, parts_;
};

// Goes over the `size` bytes (or units) of one text a piece at a time.
// Before each piece, `steps` hears that `before` and `from` more bytes of
// the work are done; then `piece(from, to)` handles the piece from `from`
// to about `to` (at most StepBytes on) and answers where it ended, after a
// whole character and past `from`. The next piece begins there.
template <typename Piece>
WorkResult<> EachPiece(std::size_t size, PieceSteps& steps, long long before, Piece&& piece) {
    for (std::size_t from = 0; from < size;) {
        if (!steps.At(before + static_cast<long long>(from))) return WorkResult<>::Stopped();
        from = piece(from, std::min(size, from + StepBytes));
    }
    return WorkResult<>::Done();
}

// The same for a text that is the whole work: a step of `progress` before
// each piece.
template <typename Piece>
WorkResult<> EachPiece(std::size_t size, Progress& progress, Piece&& piece) {
    PieceSteps steps(&progress, static_cast<long long>(size), 0);
    return EachPiece(size, steps, 0, std::forward<Piece>(piece));
}
