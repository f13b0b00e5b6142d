// How the run being fought has gone so far: the battle counts bouts and stages, the character
// selection sums the run up once every stage is passed. Process-wide and in memory only: a new
// launch knows nothing of earlier runs.
#pragma once

#include <optional>
#include <string>

struct RunRecord {
    std::string fighter;
    int stagesCleared = 0;
    int stagesSkipped = 0;
    int boutsWon = 0;
    int boutsLost = 0;

    /// Starts a run with `fighterName` from nothing; a summary still due is dropped.
    static void Begin(std::string fighterName);
    /// What a bout or a stage of the run in progress came to. Once the run has ended nothing
    /// counts: the battle sets up one more bout after the last stage, which is not played.
    static void BoutWon();
    static void BoutLost();
    static void StageCleared();
    static void StageSkipped();
    /// The run has passed every stage: its summary is due.
    static void End();
    /// The run that has ended and not been summed up yet, handed out once.
    static std::optional<RunRecord> TakeEnded();
    /// No run begun and no summary due, as a new process starts.
    static void Forget();

    /// The record as it stands, to be put back after a run of another game in the same process
    /// (a replay watched in the running game).
    struct Saved;
    static Saved Save();
    static void Restore(const Saved& saved);
};

struct RunRecord::Saved {
    RunRecord current;
    bool ended = false;
    bool summaryDue = false;
};
