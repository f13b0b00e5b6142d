#include "content/FrontEndLook.h"

namespace frontlook {

gh::Image& FullScreenBackdrop(gh::Object& canvasObject, gh::Color color) {
    auto& image = canvasObject.AddComponent<gh::Image>(color);
    image.gradient = true;
    return image;
}

gh::FillImage& LoadingBar(gh::Object& parent, const std::string& fillerName, const gh::UILayout& layout,
                          float initial) {
    gh::Object& frame = parent.AddChild(fillerName + "Frame");
    frame.AddComponent<gh::UIRect>(layout);
    frame.AddComponent<gh::Image>(colors::BarFrame).rounded = true;
    gh::Object& filler = frame.AddChild(fillerName);
    filler.AddComponent<gh::UIRect>(gh::UILayout::Stretch(6, 6, 6, 6));
    auto& fill = filler.AddComponent<gh::FillImage>(colors::BarFill, initial);
    fill.rounded = true;
    fill.gradient = true;
    return fill;
}

} // namespace frontlook
