/*
 * Answers the game from a queue of recorded answers, taken strictly from the front. Before fills
 * the queue ahead of a frame, the game's own calls and TellEnded drain it, and After empties it
 * once the frame is done. The first mismatch is kept in `strayed_` and later ones do not overwrite
 * it. Calls about the screen go to `outer_`, or do nothing and return neutral values when there is
 * none.
 */
#include "app/AnsweringTheatre.h"

AnsweringTheatre::AnsweringTheatre(ReplayTheatre* outer) : outer_(outer) {
    ReplayTheatre::Install(this);
}

AnsweringTheatre::~AnsweringTheatre() {
    // Puts the outer theatre back only if this one is still installed, so a theatre installed
    // since is not displaced.
    if (ReplayTheatre::Current() == this) ReplayTheatre::Install(outer_);
}

void AnsweringTheatre::Before(const std::vector<TheatreAnswer>& answers) {
    answers_.insert(answers_.end(), answers.begin(), answers.end());
    TellEnded();
}

void AnsweringTheatre::TellEnded() {
    while (!answers_.empty() && answers_.front().kind == TheatreAnswer::Kind::Ended) {
        const WatchEnd how = answers_.front().ended;
        answers_.pop_front();
        watching_ = false;
        // `ended_` is emptied before the call because the callback may start another watch, which
        // stores a new one. With Ended, Watch, Ended queued, a callback that calls Watch takes the
        // second answer, and the loop then delivers the third to the new callback.
        if (auto ended = std::exchange(ended_, nullptr)) ended(how);
    }
}

void AnsweringTheatre::After() {
    if (!answers_.empty() && !strayed_)
        strayed_ = "the game asked the replay theatre less than the recorded run did";
    // Leftovers are dropped so that the next frame's questions meet that frame's answers.
    answers_.clear();
}

std::optional<TheatreAnswer> AnsweringTheatre::Next(TheatreAnswer::Kind kind, const char* asked) {
    if (answers_.empty() || answers_.front().kind != kind) {
        if (!strayed_)
            strayed_ =
                std::string("the game asked the replay theatre ") + asked + " where the recorded run did not";
        // The answer that did not fit stays at the front, where a later question of its kind can
        // still take it.
        return std::nullopt;
    }
    TheatreAnswer answer = std::move(answers_.front());
    answers_.pop_front();
    return answer;
}

std::vector<KeptReplay> AnsweringTheatre::Kept() {
    auto answer = Next(TheatreAnswer::Kind::Kept, "for the kept bouts");
    return answer ? std::move(answer->kept) : std::vector<KeptReplay>{};
}

gh::Status AnsweringTheatre::Watch(const KeptReplay&, std::function<void(WatchEnd)> ended) {
    const auto answer = Next(TheatreAnswer::Kind::Watch, "to watch a replay");
    // A watch that failed in the recorded run fails here too, and its callback is not kept.
    if (!answer || !answer->started) return gh::Status::Fail("the recorded run could not watch this replay");
    watching_ = true;
    ended_ = std::move(ended);
    return gh::Status::Ok();
}

void AnsweringTheatre::Leave() {
    if (outer_) outer_->Leave();
}

void AnsweringTheatre::SetPaused(bool paused) {
    if (outer_) outer_->SetPaused(paused);
}

bool AnsweringTheatre::paused() const {
    return outer_ && outer_->paused();
}

void AnsweringTheatre::SetSpeed(int framesPerFrame) {
    if (outer_) outer_->SetSpeed(framesPerFrame);
}

int AnsweringTheatre::speed() const {
    return outer_ ? outer_->speed() : 1;
}

std::optional<KeptReplay> AnsweringTheatre::current() const {
    return outer_ ? outer_->current() : std::nullopt;
}

void AnsweringTheatre::SetDecorator(std::function<void(gh::Scene&)> decorate) {
    if (outer_) outer_->SetDecorator(std::move(decorate));
}

const gh::Input* AnsweringTheatre::liveInput() const {
    return outer_ ? outer_->liveInput() : nullptr;
}

void AnsweringTheatre::SetEachShownFrame(std::function<void()> each) {
    if (outer_) outer_->SetEachShownFrame(std::move(each));
}
