#include "frontend/RunSummary.h"

#include <string>

#include "frontend/RunRecord.h"

namespace {
void Show(const gh::Ref<gh::Text>& label, std::string text) {
    if (label) label->SetText(std::move(text));
}
} // namespace

void RunSummary::OnCreate() {
    // At creation rather than on the first frame, so that the very first picture of the screen
    // already carries it.
    const auto ended = RunRecord::TakeEnded();
    if (!ended || !runSummary) return;
    Show(fighterText, ended->fighter);
    Show(stagesClearedText, std::to_string(ended->stagesCleared));
    Show(stagesSkippedText, std::to_string(ended->stagesSkipped));
    Show(boutsWonText, std::to_string(ended->boutsWon));
    Show(boutsLostText, std::to_string(ended->boutsLost));
    runSummary->SetActive(true);
}

void RunSummary::CloseSummary() {
    if (runSummary) runSummary->SetActive(false);
}
