// DynamicResolution: the world's render scale chosen from how long frames take to draw, as phone
// games do it: lowered a step while frames run late, raised a step while they leave headroom.
//
//   DynamicResolution(budget) - the seconds a frame may take (one refresh of the display)
//   Update(seconds)           - one frame's drawing time; the scale to draw the next frame at
//   scale / SetBudget
//
// Frames are judged by their mean over kWindow frames, so one slow frame changes nothing. A lower
// scale is taken to gain nothing until it has shown otherwise: lowering is first tried after
// kRetryFrames of play, and a step down is kept only if it made frames faster. Where the cost is
// not in the world's pixels (a software GPU, or one slow at stretching the smaller picture) it is
// taken back and not tried again for twice as long as the last time, up to kLongestRetryFrames. A
// step up that made frames late holds raising off for kRetryFrames.
#pragma once

namespace gh {

class DynamicResolution {
  public:
    static constexpr float kMinScale = 0.5f, kStep = 0.125f;
    static constexpr int kWindow = 30, kRetryFrames = 600, kLongestRetryFrames = 64 * kRetryFrames;
    /// Frames faster than this share of the budget leave room for a finer picture.
    static constexpr float kHeadroom = 0.7f;

    explicit DynamicResolution(float budgetSeconds) : budget_(budgetSeconds) {}

    float Update(float drawSeconds);
    float scale() const { return scale_; }
    void SetBudget(float budgetSeconds) { budget_ = budgetSeconds; }

  private:
    enum class Trial { None, Lowered, Raised };
    void Step(float by, Trial trial, float mean);

    float budget_;
    float scale_ = 1;
    float sum_ = 0;
    int frames_ = 0;
    // The step being judged: its direction, and the mean frame time before it.
    Trial trial_ = Trial::None;
    float before_ = 0;
    int holdLower_ = kRetryFrames, holdRaise_ = 0;
    /// How long the next step down that gains nothing holds lowering off.
    int nextHoldLower_ = kRetryFrames;
};

} // namespace gh
