// The rate-us dialog: the player taps one of a row of stars (each worth half a star); the stars
// up to the tapped one light up, and a high rating offers the store page while a low one offers
// an e-mail to the makers.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"

class RateUsStarManager : public gh::Behaviour {
  public:
    /// The rating (in stars) from which the store button is offered.
    float numberOfStarsToAcceptReview = 2.5f;
    /// The star images from the lowest; an image's alpha shows it lit (1) or dark (0).
    std::vector<gh::Ref<gh::Object>> stars;
    /// Bound to Rateus.
    gh::Ref<gh::Object> buttonRateUs;
    /// Bound to SendEmail.
    gh::Ref<gh::Object> buttonWriteUs;
    /// The makers' address, the subject and the body: they go into the e-mail link as written,
    /// so they must not hold '?', '&' or '#'.
    std::string mailto;
    std::string subject;
    std::string body;

    /// Darkens every star and hides both buttons.
    void OnCreate() override;

    /// The handler of star `num` (0 for the first): lights the stars up to it and offers one button.
    void OnClicked(int num);
    /// Opens the game's page in the app store.
    void Rateus();
    /// Opens an e-mail to the makers.
    void SendEmail();
    /// Sets the alpha (0..1) of the image on `obj`, keeping its colour.
    void SetColorAlpha(const gh::Ref<gh::Object>& obj, float alpha);
};
