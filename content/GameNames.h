// The names the game's parts share: scenes, tags, the fighters' and the rig's animation
// vocabulary, the banner's triggers and events, the touch controls and keys, and the scene
// objects that more than one file finds by name. Each is spelled here once; code and tests use
// these constants, so a rename reaches every user (tests/NamesCheck.cmake holds it so).
//
// Header only and free of game includes: every game library and the tests may include it.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

/// Scenes, registered by content/ and loaded by name.
namespace SceneNames {
inline constexpr std::string_view MainMenu = "MainMenu";
inline constexpr std::string_view CharacterSelection = "CharacterSelection";
inline constexpr std::string_view Loading = "Loading";
inline constexpr std::string_view Battle = "Battle";
/// The alternative rig's scene, loaded by the main menu's startGame.
inline constexpr std::string_view CrazylevelScene = "CrazylevelScene";
} // namespace SceneNames

/// Tags of the two fighters of a bout.
namespace Tags {
/// The human player's fighter (given to every spawned copy).
inline constexpr std::string_view Player1 = "Player1";
/// Every opponent, set in the battle scene.
inline constexpr std::string_view Player2 = "Player2";
} // namespace Tags

/// Parameters of every fighter's animation controller (case-sensitive).
namespace FighterParams {
inline constexpr std::string_view health = "health";
inline constexpr std::string_view OpponentHealth = "OpponentHealth";
inline constexpr std::string_view Dead = "Dead";
inline constexpr std::string_view Hurt = "Hurt";
inline constexpr std::string_view WalkForward = "WalkForward";
inline constexpr std::string_view WalkBack = "WalkBack";
inline constexpr std::string_view Defend = "Defend";
inline constexpr std::string_view Crouch = "Crouch";
inline constexpr std::string_view Jump = "Jump";
inline constexpr std::string_view Slash = "Slash";
inline constexpr std::string_view Launcher = "Launcher";
inline constexpr std::string_view Kick = "Kick";
inline constexpr std::string_view Special = "Special";
inline constexpr std::string_view Celeb = "Celeb";
/// A launcher's blow has reached the fighter: the stagger lifts it off its feet.
inline constexpr std::string_view Launched = "Launched";
} // namespace FighterParams

/// States of the fighters' animation controller that code, the autoplayer or tests name.
namespace FighterPoses {
inline constexpr std::string_view Intro = "Intro";
inline constexpr std::string_view Idle = "Idle";
inline constexpr std::string_view WalkForward = "WalkForward";
inline constexpr std::string_view WalkBack = "WalkBack";
inline constexpr std::string_view Defend = "Defend";
inline constexpr std::string_view DefendHit = "DefendHit";
inline constexpr std::string_view Crouch = "Crouch";
inline constexpr std::string_view Kick = "Kick";
inline constexpr std::string_view Jump = "Jump";
inline constexpr std::string_view JumpForward = "JumpForward";
inline constexpr std::string_view JumpBack = "JumpBack";
/// The three states in which the slash effect plays.
inline constexpr std::string_view swordHorizontalSlash = "swordHorizontalSlash";
inline constexpr std::string_view swordVerticalSlash = "swordVerticalSlash";
inline constexpr std::string_view Launcher = "Launcher";
inline constexpr std::string_view Special = "Special";
inline constexpr std::string_view Hurt = "Hurt";
/// The stagger of a launcher's blow, in the air.
inline constexpr std::string_view Launched = "Launched";
inline constexpr std::string_view Die = "Die";
inline constexpr std::string_view Dead = "Dead";
inline constexpr std::string_view Win = "Win";
} // namespace FighterPoses

/// The alternative rig's animation vocabulary: its parameters and the states its hook tests.
namespace RigParams {
/// The rising cut is pending.
inline constexpr std::string_view a = "a";
/// The fireball is pending.
inline constexpr std::string_view b = "b";
inline constexpr std::string_view move = "move";
inline constexpr std::string_view movevalue = "movevalue";
} // namespace RigParams
namespace RigPoses {
inline constexpr std::string_view Launcher = "Launcher";
inline constexpr std::string_view Fireball = "Fireball";
inline constexpr std::string_view MoveForward = "MoveForward";
} // namespace RigPoses

/// The battle banner's animation triggers and the events its clips call.
namespace BannerNames {
inline constexpr std::string_view ShowFight = "ShowFight";
inline constexpr std::string_view ShowWin = "ShowWin";
inline constexpr std::string_view ShowLoose = "ShowLoose";
inline constexpr std::string_view animationEnded = "animationEnded";
inline constexpr std::string_view PlayVoice = "PlayVoice";
} // namespace BannerNames

/// Touch-control kit: axes and buttons by name, and the keyboard keys that stand in for them.
namespace Controls {
inline constexpr std::string_view Horizontal = "Horizontal";
inline constexpr std::string_view Vertical = "Vertical";
inline constexpr std::string_view Defend = "Defend";
inline constexpr std::string_view Slash = "Slash";
inline constexpr std::string_view Launcher = "Launcher";
inline constexpr std::string_view Kick = "Kick";
/// The alternative rig's two buttons.
inline constexpr std::string_view Fire1 = "Fire1";
inline constexpr std::string_view Jump = "Jump";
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

/// Scene objects that more than one file finds by name. A panel, canvas or screen is named
/// after its field, a button after its handler; a button is a child of its panel.
namespace ObjectNames {
// The battle scene.
/// The child of a fighter that marks where its slash effects appear.
inline constexpr std::string_view SlashAnchor = "Slash";
/// A bolt in flight (the fighters' projectile template).
inline constexpr std::string_view SpecialProjectile = "SpecialProjectile";
inline constexpr std::string_view banner = "banner";
inline constexpr std::string_view cfpp = "cfpp";
inline constexpr std::string_view LeftBar = "LeftBar";
inline constexpr std::string_view RightBar = "RightBar";
inline constexpr std::string_view timerText = "timerText";
inline constexpr std::string_view Player1Text = "Player1Text";
inline constexpr std::string_view instructionPannel = "instructionPannel";
inline constexpr std::string_view pausePannel = "pausePannel";
inline constexpr std::string_view successPannel = "successPannel";
inline constexpr std::string_view failPannel = "failPannel";
inline constexpr std::string_view skipPannel = "skipPannel";
inline constexpr std::string_view RateusCanvas = "RateusCanvas";
inline constexpr std::string_view tutorialPanel = "tutorialPanel";
inline constexpr std::string_view StartOk = "StartOk";
inline constexpr std::string_view resume = "resume";
inline constexpr std::string_view gmRestart = "gmRestart";
inline constexpr std::string_view restart = "restart";
inline constexpr std::string_view home = "home";
inline constexpr std::string_view skipLevel = "skipLevel";
inline constexpr std::string_view skipNo = "skipNo";
inline constexpr std::string_view tutorialOk = "tutorialOk";
inline constexpr std::string_view Rateus = "Rateus";
inline constexpr std::string_view HideRateus = "HideRateus";
// The front end.
inline constexpr std::string_view StartScreens = "StartScreens";
inline constexpr std::string_view IntroCamera = "IntroCamera";
inline constexpr std::string_view loadingBarFiller = "loadingBarFiller";
inline constexpr std::string_view LoadingCanvas = "LoadingCanvas";
inline constexpr std::string_view PrivacyPolicy = "PrivacyPolicy";
inline constexpr std::string_view AcceptPolicy = "AcceptPolicy";
inline constexpr std::string_view Exit = "Exit";
inline constexpr std::string_view mainCanvas = "mainCanvas";
inline constexpr std::string_view PlayLevel = "PlayLevel";
inline constexpr std::string_view Reset = "Reset";
inline constexpr std::string_view Exiitscreen = "Exiitscreen";
inline constexpr std::string_view ExitCanvas = "ExitCanvas";
inline constexpr std::string_view exitScreen = "exitScreen";
inline constexpr std::string_view noexit = "noexit";
/// The character buttons (a list: `btns[0]` to `btns[3]`).
inline constexpr std::string_view btns = "btns";
inline constexpr std::string_view LoadLevel = "LoadLevel";
/// The end-of-run summary on the character selection, and its button.
inline constexpr std::string_view runSummary = "runSummary";
inline constexpr std::string_view CloseSummary = "CloseSummary";
/// The settings panel (the main menu and the battle), the buttons that open it and its own close button.
inline constexpr std::string_view settingsPanel = "settingsPanel";
inline constexpr std::string_view OpenSettings = "OpenSettings";
inline constexpr std::string_view CloseSettings = "CloseSettings";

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
