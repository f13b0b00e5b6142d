#include "frontend/RunSummary.h"

#include <string>

#include "frontend/RunRecord.h"

namespace {
void SetSummaryLabel(const gh::Ref<gh::Text>& label, std::string text) {
    if (label) label->SetText(std::move(text));
}
} // namespace

void RunSummary::OnCreate() {
    // At creation rather than on the first frame, so that the very first picture of the screen
    // already carries it.
    if (!runSummary) return;
    if (const auto run = RunRecord::TakeEnded()) Show(*run);
}

void RunSummary::Show(const RunRecord& run) {
    SetSummaryLabel(fighterText, run.fighter);
    SetSummaryLabel(stagesClearedText, std::to_string(run.stagesCleared));
    SetSummaryLabel(stagesSkippedText, std::to_string(run.stagesSkipped));
    SetSummaryLabel(boutsWonText, std::to_string(run.boutsWon));
    SetSummaryLabel(boutsLostText, std::to_string(run.boutsLost));
    if (runSummary) runSummary->SetActive(true);
}

void RunSummary::CloseSummary() {
    if (runSummary) runSummary->SetActive(false);
}
