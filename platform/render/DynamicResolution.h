// DynamicResolution: the world's render scale chosen from how long frames take to draw, as phone
// games do it: lowered a step while frames run late, raised a step while they leave headroom.
//
//   DynamicResolution(budget) - the seconds a frame may take (one refresh of the display)
//   Update(seconds)           - one frame's drawing time; the scale to draw the next frame at
//   scale / SetBudget
//
// Frames are judged by their mean over kWindow frames, so one slow frame changes nothing. A step
// down is kept only if it made frames faster: where the cost is not in the world's pixels (or the
// GPU is slow at stretching the smaller picture) it is taken back, and lowering is not tried
// again for kRetryFrames. Likewise a step up that made frames late holds raising off for as long.
#pragma once

namespace gh {

class DynamicResolution {
  public:
    static constexpr float kMinScale = 0.5f, kStep = 0.125f;
    static constexpr int kWindow = 30, kRetryFrames = 600;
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
    int holdLower_ = 0, holdRaise_ = 0;
};

} // namespace gh
