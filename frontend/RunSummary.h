// The end-of-run summary on the character selection: when a run has just passed every stage,
// the screen opens with how it went (the fighter, stages cleared and skipped, bouts won and lost)
// until the player closes it or picks a fighter.
#pragma once

#include "frontend/RunRecord.h"
#include "platform/core/Behaviour.h"
#include "platform/ui/UI.h"

class RunSummary : public gh::Behaviour {
  public:
    /// The panel, inactive unless there is a run to sum up.
    gh::Ref<gh::Object> runSummary;
    gh::Ref<gh::Text> fighterText;
    gh::Ref<gh::Text> stagesClearedText;
    gh::Ref<gh::Text> stagesSkippedText;
    gh::Ref<gh::Text> boutsWonText;
    gh::Ref<gh::Text> boutsLostText;

    void CloseSummary();
    /// Fills the labels from `run` and shows the panel.
    void Show(const RunRecord& run);

    void OnCreate() override;
};
