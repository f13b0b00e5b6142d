/*
 * One process-wide record is steered by two flags: runEnded freezes the counts, and summaryDue
 * lets the summary out once. After End, counting resumes only when Begin, Forget or a Restore of
 * an unfinished run clears runEnded.
 */
#include "frontend/RunRecord.h"

#include <utility>

namespace {

RunRecord current;
bool runEnded = false;
bool summaryDue = false;

void Add(int RunRecord::*figure) {
    if (!runEnded) ++(current.*figure);
}

} // namespace

void RunRecord::Begin(std::string fighterName) {
    current = RunRecord{.fighter = std::move(fighterName)};
    runEnded = false;
    summaryDue = false;
}

void RunRecord::BoutWon() {
    Add(&RunRecord::boutsWon);
}

void RunRecord::BoutLost() {
    Add(&RunRecord::boutsLost);
}

void RunRecord::StageCleared() {
    Add(&RunRecord::stagesCleared);
}

void RunRecord::StageSkipped() {
    Add(&RunRecord::stagesSkipped);
}

void RunRecord::End() {
    // The exchange yields the old flag, so a repeated End does not make a summary due again after
    // TakeEnded has handed it out.
    if (!std::exchange(runEnded, true)) summaryDue = true;
}

std::optional<RunRecord> RunRecord::TakeEnded() {
    if (!std::exchange(summaryDue, false)) return std::nullopt;
    return current;
}

void RunRecord::Forget() {
    current = RunRecord{};
    runEnded = false;
    summaryDue = false;
}

RunRecord::Saved RunRecord::Save() {
    return {current, runEnded, summaryDue};
}

void RunRecord::Restore(const Saved& saved) {
    current = saved.current;
    runEnded = saved.ended;
    summaryDue = saved.summaryDue;
}
