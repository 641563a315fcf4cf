#pragma once

#include <string>

namespace engine {
class GameObject;
}
class TutorialWindow;

// The words and controls of the full-screen pages: the story, the
// epilogues and the tutorial, in the house look (words on a glass plate in
// the lower third, page dots, "Next" the primary button at the bottom right).
namespace StoryScene {
// The words of one page of `count` on a plate, and the dots that show which page it is.
void Words(engine::GameObject* page, const std::string& key, int index, int count);
// A small text button at the top right; its parent is the button.
engine::GameObject* SkipButton(engine::GameObject* parent);
// The tutorial's pages and its two buttons, filled into the window.
void BuildTutorial(TutorialWindow& window);
}  // namespace StoryScene
