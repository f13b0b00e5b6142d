// The names the game's parts share: scenes, tags, the fighters' and the rig's animation
// vocabulary, the banner's triggers and events, the touch controls and keys, and the scene
// objects that more than one file finds by name. Each is spelled here once; code and tests use
// these constants, so a rename reaches every user (tests/NamesCheck.cmake holds it so). Each is a
// character array, so it serves where a C string, a std::string or a std::string_view is wanted.
//
// Header only and free of game includes: every game library and the tests may include it.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

/// Scenes, registered by content/ and loaded by name.
namespace SceneNames {
inline constexpr char MainMenu[] = "MainMenu";
inline constexpr char CharacterSelection[] = "CharacterSelection";
inline constexpr char Loading[] = "Loading";
inline constexpr char Battle[] = "Battle";
/// The practice yard, loaded by the main menu's startGame.
inline constexpr char CrazylevelScene[] = "CrazylevelScene";
/// The alternative rig on a yard of its own, a developer's scene (--scene).
inline constexpr char RigYard[] = "RigYard";
} // namespace SceneNames

/// Tags of the two fighters of a bout.
namespace Tags {
/// The human player's fighter (given to every spawned copy).
inline constexpr char Player1[] = "Player1";
/// Every opponent, set in the battle scene.
inline constexpr char Player2[] = "Player2";
} // namespace Tags

/// Parameters of every fighter's animation controller (case-sensitive).
namespace FighterParams {
inline constexpr char health[] = "health";
inline constexpr char OpponentHealth[] = "OpponentHealth";
inline constexpr char Dead[] = "Dead";
inline constexpr char Hurt[] = "Hurt";
inline constexpr char WalkForward[] = "WalkForward";
inline constexpr char WalkBack[] = "WalkBack";
inline constexpr char Defend[] = "Defend";
inline constexpr char Crouch[] = "Crouch";
inline constexpr char Jump[] = "Jump";
inline constexpr char Slash[] = "Slash";
inline constexpr char Launcher[] = "Launcher";
inline constexpr char Kick[] = "Kick";
inline constexpr char Special[] = "Special";
inline constexpr char Celeb[] = "Celeb";
/// A launcher's blow has reached the fighter: the stagger lifts it off its feet.
inline constexpr char Launched[] = "Launched";
/// A string of unanswered blows has ended: the fighter goes down and gets up again.
inline constexpr char Knockdown[] = "Knockdown";
/// The blow that reached the fighter is of the same kind as the one before it in the string:
/// the stagger is a short one that gives more ground.
inline constexpr char Worn[] = "Worn";
/// The special meter is full and no bolt of the fighter's is in flight.
inline constexpr char BoltReady[] = "BoltReady";
} // namespace FighterParams

/// States of the fighters' animation controller that code, the autoplayer or tests name.
namespace FighterPoses {
inline constexpr char Intro[] = "Intro";
inline constexpr char Idle[] = "Idle";
inline constexpr char WalkForward[] = "WalkForward";
inline constexpr char WalkBack[] = "WalkBack";
inline constexpr char Defend[] = "Defend";
inline constexpr char DefendHit[] = "DefendHit";
inline constexpr char Crouch[] = "Crouch";
inline constexpr char Kick[] = "Kick";
inline constexpr char Jump[] = "Jump";
inline constexpr char JumpForward[] = "JumpForward";
inline constexpr char JumpBack[] = "JumpBack";
/// The three states in which the slash effect plays.
inline constexpr char swordHorizontalSlash[] = "swordHorizontalSlash";
inline constexpr char swordVerticalSlash[] = "swordVerticalSlash";
inline constexpr char Launcher[] = "Launcher";
inline constexpr char Special[] = "Special";
inline constexpr char Hurt[] = "Hurt";
/// The stagger of a launcher's blow, in the air.
inline constexpr char Launched[] = "Launched";
/// The short stagger of a repeated blow.
inline constexpr char Glance[] = "Glance";
/// Knocked down at the end of a string, then back on the feet; blows take no health in either.
inline constexpr char Knockdown[] = "Knockdown";
inline constexpr char GetUp[] = "GetUp";
/// The moment after a slash or a launcher in which nothing new can start.
inline constexpr char Recover[] = "Recover";
inline constexpr char Die[] = "Die";
inline constexpr char Dead[] = "Dead";
inline constexpr char Win[] = "Win";
} // namespace FighterPoses

/// The alternative rig's animation vocabulary: its parameters and the states its hook tests.
namespace RigParams {
/// The rising cut is pending.
inline constexpr char a[] = "a";
/// The fireball is pending.
inline constexpr char b[] = "b";
inline constexpr char move[] = "move";
inline constexpr char movevalue[] = "movevalue";
} // namespace RigParams
namespace RigPoses {
inline constexpr char Idle[] = "Idle";
inline constexpr char Launcher[] = "Launcher";
inline constexpr char Fireball[] = "Fireball";
inline constexpr char MoveForward[] = "MoveForward";
} // namespace RigPoses

/// The battle banner's animation triggers, the events its clips call, and its states.
namespace BannerNames {
inline constexpr char ShowFight[] = "ShowFight";
inline constexpr char ShowWin[] = "ShowWin";
inline constexpr char ShowLoose[] = "ShowLoose";
inline constexpr char animationEnded[] = "animationEnded";
inline constexpr char PlayVoice[] = "PlayVoice";
/// A musical cue beside the voice, played over whatever else the banner's player sounds.
inline constexpr char PlaySting[] = "PlaySting";
/// Its states: hidden between banners, and one for each word it shows.
inline constexpr char Hidden[] = "Hidden";
inline constexpr char Fight[] = "Fight";
inline constexpr char Win[] = "Win";
inline constexpr char Loose[] = "Loose";
} // namespace BannerNames

/// Touch-control kit: axes and buttons by name, and the keyboard keys that stand in for them.
namespace Controls {
inline constexpr char Horizontal[] = "Horizontal";
inline constexpr char Vertical[] = "Vertical";
inline constexpr char Defend[] = "Defend";
inline constexpr char Slash[] = "Slash";
inline constexpr char Launcher[] = "Launcher";
inline constexpr char Kick[] = "Kick";
/// The alternative rig's two buttons.
inline constexpr char Fire1[] = "Fire1";
inline constexpr char Jump[] = "Jump";
} // namespace Controls
namespace ControlKeys {
inline constexpr char Jump = 'w';
inline constexpr char Defend = 'e';
inline constexpr char Slash = 'f';
inline constexpr char Launcher = 'l';
inline constexpr char Kick = 'k';
/// Held, counts as a cleared stage for the advert schedule: a developer shortcut, on only with
/// --dev-keys, since it is the launcher key too.
inline constexpr char StageClear = 'l';
} // namespace ControlKeys

/// The practice yard's dummy modes, as its buttons are named (by TrainingDummy::Mode).
namespace DummyModeNames {
inline constexpr char Stands[] = "Stands";
inline constexpr char Guards[] = "Guards";
inline constexpr char WalksIn[] = "WalksIn";
inline constexpr char Attacks[] = "Attacks";
} // namespace DummyModeNames

/// Scene objects that more than one file finds by name. A panel, canvas or screen is named
/// after its field, a button after its handler; a button is a child of its panel.
namespace ObjectNames {
// The battle scene.
/// The child of a fighter that marks where its slash effects appear.
inline constexpr char SlashAnchor[] = "Slash";
/// A bolt in flight (the fighters' projectile template).
inline constexpr char SpecialProjectile[] = "SpecialProjectile";
inline constexpr char HUD[] = "HUD";
inline constexpr char Panels[] = "Panels";
inline constexpr char BannerCanvas[] = "BannerCanvas";
inline constexpr char banner[] = "banner";
inline constexpr char cfpp[] = "cfpp";
inline constexpr char LeftBar[] = "LeftBar";
inline constexpr char RightBar[] = "RightBar";
inline constexpr char timerText[] = "timerText";
/// The special meters under the health bars and the combo counters under them.
inline constexpr char LeftMeter[] = "LeftMeter";
inline constexpr char RightMeter[] = "RightMeter";
inline constexpr char LeftCombo[] = "LeftCombo";
inline constexpr char RightCombo[] = "RightCombo";
inline constexpr char Player1Text[] = "Player1Text";
inline constexpr char instructionPannel[] = "instructionPannel";
inline constexpr char pausePannel[] = "pausePannel";
inline constexpr char successPannel[] = "successPannel";
inline constexpr char failPannel[] = "failPannel";
inline constexpr char skipPannel[] = "skipPannel";
inline constexpr char RateusCanvas[] = "RateusCanvas";
/// The run's last stage cleared: the champion's panel, with the run's summary, and its way on.
inline constexpr char championPannel[] = "championPannel";
inline constexpr char chooseFighter[] = "chooseFighter";
/// The HUD's count of the wins the stage still needs, put away once the run is won.
inline constexpr char winsNeeded[] = "winsNeeded";
inline constexpr char tutorialPanel[] = "tutorialPanel";
inline constexpr char StartOk[] = "StartOk";
inline constexpr char resume[] = "resume";
inline constexpr char gmRestart[] = "gmRestart";
inline constexpr char restart[] = "restart";
inline constexpr char home[] = "home";
inline constexpr char skipLevel[] = "skipLevel";
inline constexpr char skipNo[] = "skipNo";
inline constexpr char tutorialOk[] = "tutorialOk";
inline constexpr char Rateus[] = "Rateus";
inline constexpr char HideRateus[] = "HideRateus";
// The rate-us dialog (the main menu's and the battle's): its stars (a list: `stars[0]` on) and
// its e-mail button; its store button is named after Rateus.
inline constexpr char stars[] = "stars";
inline constexpr char SendEmail[] = "SendEmail";
// The front end.
inline constexpr char StartScreens[] = "StartScreens";
/// The intro that plays before the menu on a process's first visit, and the camera it flies.
inline constexpr char Intro[] = "Intro";
inline constexpr char IntroCamera[] = "IntroCamera";
/// The logo screen's loading bar and the box that holds it.
inline constexpr char logoLoading[] = "Loading";
inline constexpr char loadingBarFiller[] = "loadingBarFiller";
inline constexpr char LoadingCanvas[] = "LoadingCanvas";
inline constexpr char PrivacyPolicy[] = "PrivacyPolicy";
inline constexpr char AcceptPolicy[] = "AcceptPolicy";
inline constexpr char Exit[] = "Exit";
inline constexpr char mainCanvas[] = "mainCanvas";
inline constexpr char PlayLevel[] = "PlayLevel";
inline constexpr char Reset[] = "Reset";
inline constexpr char Exiitscreen[] = "Exiitscreen";
inline constexpr char ExitCanvas[] = "ExitCanvas";
inline constexpr char exitScreen[] = "exitScreen";
inline constexpr char noexit[] = "noexit";
/// The character buttons (a list: `btns[0]` to `btns[3]`).
inline constexpr char btns[] = "btns";
inline constexpr char LoadLevel[] = "LoadLevel";
/// The character selection's difficulty button.
inline constexpr char NextDifficulty[] = "NextDifficulty";
/// The end-of-run summary on the character selection, and its button.
inline constexpr char runSummary[] = "runSummary";
inline constexpr char CloseSummary[] = "CloseSummary";
/// A kept bout watched again (the won and lost panels, the run's summary) or shared, and the buttons of
/// the banner over the replay (ReplayTheatre::kBannerRoot).
inline constexpr char watchReplay[] = "watchReplay";
inline constexpr char shareReplay[] = "shareReplay";
inline constexpr char replayNote[] = "replayNote";
inline constexpr char TogglePause[] = "TogglePause";
inline constexpr char ToggleSpeed[] = "ToggleSpeed";
inline constexpr char LeaveReplay[] = "LeaveReplay";
/// The settings panel (the main menu and the battle), the buttons that open it and its own close button.
inline constexpr char settingsPanel[] = "settingsPanel";
inline constexpr char OpenSettings[] = "OpenSettings";
inline constexpr char CloseSettings[] = "CloseSettings";
/// The licences panel that the settings panel opens, its buttons and its page.
inline constexpr char licencesPanel[] = "licencesPanel";
inline constexpr char OpenLicences[] = "OpenLicences";
inline constexpr char CloseLicences[] = "CloseLicences";
inline constexpr char PreviousPage[] = "PreviousPage";
inline constexpr char NextPage[] = "NextPage";
inline constexpr char LicencesPage[] = "LicencesPage";
inline constexpr char LicencesPageNumber[] = "LicencesPageNumber";
/// The move list (the battle's pause and the practice yard), the buttons that open it and its close button.
inline constexpr char movesPanel[] = "movesPanel";
inline constexpr char OpenMoves[] = "OpenMoves";
inline constexpr char CloseMoves[] = "CloseMoves";

// The practice yard.
/// The row of buttons that choose what the dummy does, and its readout of the player's blows.
inline constexpr char DummyModes[] = "DummyModes";
inline constexpr char lastBlowText[] = "lastBlowText";
inline constexpr char stringText[] = "stringText";
/// The yard's button that trains the next fighter instead.
inline constexpr char NextFighter[] = "NextFighter";

/// Names joined into an object path, root side first: `Path({failPannel, gmRestart})`.
inline std::string Path(std::initializer_list<std::string_view> names) {
    std::string path;
    for (std::string_view name : names) {
        if (!path.empty()) path += '/';
        path += name;
    }
    return path;
}
/// The object of entry `index` of a list field: `Entry(btns, 2)` is "btns[2]".
inline std::string Entry(std::string_view field, int index) {
    return std::string(field) + '[' + std::to_string(index) + ']';
}
} // namespace ObjectNames
